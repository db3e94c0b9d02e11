<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>Kovrane_v2_0</name>
    <message>
        <source>Kovrane v2.0</source>
        <translation>Kovrane v2.0</translation>
    </message>
    <message>
        <source>Lo&amp;ad ROM</source>
        <translation>&amp;Carica ROM</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>Load ROM</comment>
        <translation>Alt+C</translation>
    </message>
    <message>
        <source>Loa&amp;d BIOS</source>
        <translation>Carica &amp;BIOS</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <comment>Load BIOS</comment>
        <translation>Alt+B</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Avvia</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <comment>Start</comment>
        <translation>Alt+A</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>About</comment>
        <translation>Alt+I</translation>
    </message>
    <message>
        <source>No ROM loaded</source>
        <translation>Nessuna ROM caricata</translation>
    </message>
    <message>
        <source>A&amp;utostart ROM file after loading it</source>
        <translation>Avvia la ROM &amp;dopo il caricamento</translation>
    </message>
    <message>
        <source>Alt+U</source>
        <comment>Autostart</comment>
        <translation>Alt+D</translation>
    </message>
    <message>
        <source>Using default BIOS</source>
        <translation>BIOS predefinito in uso</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Esci</translation>
    </message>
    <message>
        <source>Alt+X</source>
        <comment>Exit</comment>
        <translation>Alt+E</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Kovrane GUI V2.0
Written by the Kovrane developers.</source>
        <translation>Kovrane GUI V2.0
Scritto dagli sviluppatori di Kovrane.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Please select a ROM file</source>
        <translation>Seleziona un file ROM</translation>
    </message>
    <message>
        <source>Error launching </source>
        <translation>Errore durante l&apos;avvio di </translation>
    </message>
    <message>
        <source>Load a ROM</source>
        <translation>Carica una ROM</translation>
    </message>
    <message>
        <source>ROM files (*.rom *.bin);;All files (*.*)</source>
        <translation>File ROM (*.rom *.bin);;Tutti i file (*.*)</translation>
    </message>
    <message>
        <source>Load a BIOS</source>
        <translation>Carica un BIOS</translation>
    </message>
    <message>
        <source>BIOS files (*.rom *.bin);;All files (*.*)</source>
        <translation>File BIOS (*.rom *.bin);;Tutti i file (*.*)</translation>
    </message>
    <message>
        <source>There is no vexlun2 in %1: start the launcher from the folder that holds the emulator.</source>
        <translation>Non c&apos;è nessun vexlun2 in %1: avvia Kovrane dalla cartella che contiene l&apos;emulatore.</translation>
    </message>
    <message>
        <source>The vexlun2 in %1 is not a program the launcher may run: it must be the emulator itself, with permission to execute it.</source>
        <translation>Il vexlun2 in %1 non è un programma che Kovrane può eseguire: deve essere l&apos;emulatore stesso, con il permesso di esecuzione.</translation>
    </message>
    <message>
        <source>The system did not start the vexlun2 in %1: %2.</source>
        <translation>Il sistema non ha avviato il vexlun2 in %1: %2.</translation>
    </message>
</context>
</TS>
