<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>Kovrane_v2_0</name>
    <message>
        <source>Kovrane v2.0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lo&amp;ad ROM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loa&amp;d BIOS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No ROM loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;utostart ROM file after loading it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Using default BIOS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kovrane GUI V2.0
Written by the Kovrane developers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a ROM file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error launching </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load a ROM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROM files (*.rom *.bin);;All files (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load a BIOS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BIOS files (*.rom *.bin);;All files (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no vexlun2 in %1: start the launcher from the folder that holds the emulator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vexlun2 in %1 is not a program the launcher may run: it must be the emulator itself, with permission to execute it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system did not start the vexlun2 in %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>Load ROM</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+D</source>
        <comment>Load BIOS</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+S</source>
        <comment>Start</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>About</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+U</source>
        <comment>Autostart</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+X</source>
        <comment>Exit</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
