<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>Kovrane_v2_0</name>
    <message>
        <source>Kovrane v2.0</source>
        <translation>Kovrane v2.0</translation>
    </message>
    <message>
        <source>Lo&amp;ad ROM</source>
        <translation>&amp;Plik ROM</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>Load ROM</comment>
        <translation>Alt+P</translation>
    </message>
    <message>
        <source>Loa&amp;d BIOS</source>
        <translation>Plik &amp;BIOS</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <comment>Load BIOS</comment>
        <translation>Alt+B</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Uruchom</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <comment>Start</comment>
        <translation>Alt+U</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;O Kovrane</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>About</comment>
        <translation>Alt+O</translation>
    </message>
    <message>
        <source>No ROM loaded</source>
        <translation>Nie wczytano ROM-u</translation>
    </message>
    <message>
        <source>A&amp;utostart ROM file after loading it</source>
        <translation>Uruchamiaj od &amp;razu po otwarciu</translation>
    </message>
    <message>
        <source>Alt+U</source>
        <comment>Autostart</comment>
        <translation>Alt+R</translation>
    </message>
    <message>
        <source>Using default BIOS</source>
        <translation>Używany jest domyślny BIOS</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Zakończ</translation>
    </message>
    <message>
        <source>Alt+X</source>
        <comment>Exit</comment>
        <translation>Alt+Z</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>Kovrane GUI V2.0
Written by the Kovrane developers.</source>
        <translation>Kovrane GUI V2.0
Napisany przez twórców Kovrane.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message>
        <source>Please select a ROM file</source>
        <translation>Wybierz plik ROM</translation>
    </message>
    <message>
        <source>Error launching </source>
        <translation>Błąd podczas uruchamiania </translation>
    </message>
    <message>
        <source>Load a ROM</source>
        <translation>Otwórz ROM</translation>
    </message>
    <message>
        <source>ROM files (*.rom *.bin);;All files (*.*)</source>
        <translation>Pliki ROM (*.rom *.bin);;Wszystkie pliki (*.*)</translation>
    </message>
    <message>
        <source>Load a BIOS</source>
        <translation>Otwórz BIOS</translation>
    </message>
    <message>
        <source>BIOS files (*.rom *.bin);;All files (*.*)</source>
        <translation>Pliki BIOS (*.rom *.bin);;Wszystkie pliki (*.*)</translation>
    </message>
    <message>
        <source>There is no vexlun2 in %1: start the launcher from the folder that holds the emulator.</source>
        <translation>W folderze %1 nie ma programu vexlun2: uruchom Kovrane z folderu, w którym znajduje się emulator.</translation>
    </message>
    <message>
        <source>The vexlun2 in %1 is not a program the launcher may run: it must be the emulator itself, with permission to execute it.</source>
        <translation>Plik vexlun2 w folderze %1 nie jest programem, który Kovrane może uruchomić: musi to być sam emulator z uprawnieniem do wykonywania.</translation>
    </message>
    <message>
        <source>The system did not start the vexlun2 in %1: %2.</source>
        <translation>System nie uruchomił programu vexlun2 w folderze %1: %2.</translation>
    </message>
</context>
</TS>
