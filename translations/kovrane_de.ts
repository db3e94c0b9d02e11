<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Kovrane_v2_0</name>
    <message>
        <source>Kovrane v2.0</source>
        <translation>Kovrane v2.0</translation>
    </message>
    <message>
        <source>Lo&amp;ad ROM</source>
        <translation>&amp;ROM laden</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>Load ROM</comment>
        <translation>Alt+R</translation>
    </message>
    <message>
        <source>Loa&amp;d BIOS</source>
        <translation>B&amp;IOS laden</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <comment>Load BIOS</comment>
        <translation>Alt+I</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Starten</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <comment>Start</comment>
        <translation>Alt+S</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>About</comment>
        <translation>Alt+B</translation>
    </message>
    <message>
        <source>No ROM loaded</source>
        <translation>Kein ROM geladen</translation>
    </message>
    <message>
        <source>A&amp;utostart ROM file after loading it</source>
        <translation>ROM-&amp;Autostart nach dem Laden</translation>
    </message>
    <message>
        <source>Alt+U</source>
        <comment>Autostart</comment>
        <translation>Alt+A</translation>
    </message>
    <message>
        <source>Using default BIOS</source>
        <translation>Standard-BIOS wird verwendet</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>B&amp;eenden</translation>
    </message>
    <message>
        <source>Alt+X</source>
        <comment>Exit</comment>
        <translation>Alt+E</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Kovrane GUI V2.0
Written by the Kovrane developers.</source>
        <translation>Kovrane GUI V2.0
Geschrieben von den Kovrane-Entwicklern.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Please select a ROM file</source>
        <translation>Bitte wählen Sie eine ROM-Datei aus</translation>
    </message>
    <message>
        <source>Error launching </source>
        <translation>Fehler beim Starten von </translation>
    </message>
    <message>
        <source>Load a ROM</source>
        <translation>ROM laden</translation>
    </message>
    <message>
        <source>ROM files (*.rom *.bin);;All files (*.*)</source>
        <translation>ROM-Dateien (*.rom *.bin);;Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Load a BIOS</source>
        <translation>BIOS laden</translation>
    </message>
    <message>
        <source>BIOS files (*.rom *.bin);;All files (*.*)</source>
        <translation>BIOS-Dateien (*.rom *.bin);;Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>There is no vexlun2 in %1: start the launcher from the folder that holds the emulator.</source>
        <translation>In %1 gibt es kein vexlun2: Starten Sie Kovrane aus dem Ordner, in dem der Emulator liegt.</translation>
    </message>
    <message>
        <source>The vexlun2 in %1 is not a program the launcher may run: it must be the emulator itself, with permission to execute it.</source>
        <translation>Das vexlun2 in %1 ist kein Programm, das Kovrane ausführen darf: Es muss der Emulator selbst sein, mit der Berechtigung, ihn auszuführen.</translation>
    </message>
    <message>
        <source>The system did not start the vexlun2 in %1: %2.</source>
        <translation>Das System hat das vexlun2 in %1 nicht gestartet: %2.</translation>
    </message>
</context>
</TS>
