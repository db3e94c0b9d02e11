<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Kovrane_v2_0</name>
    <message>
        <source>Kovrane v2.0</source>
        <translation>Kovrane v2.0</translation>
    </message>
    <message>
        <source>Lo&amp;ad ROM</source>
        <translation>&amp;Abrir ROM</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>Load ROM</comment>
        <translation>Alt+A</translation>
    </message>
    <message>
        <source>Loa&amp;d BIOS</source>
        <translation>Abrir &amp;BIOS</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <comment>Load BIOS</comment>
        <translation>Alt+B</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Iniciar</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <comment>Start</comment>
        <translation>Alt+I</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Acerca &amp;de</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>About</comment>
        <translation>Alt+D</translation>
    </message>
    <message>
        <source>No ROM loaded</source>
        <translation>Ninguna ROM cargada</translation>
    </message>
    <message>
        <source>A&amp;utostart ROM file after loading it</source>
        <translation>Iniciar a&amp;utomáticamente al abrir</translation>
    </message>
    <message>
        <source>Alt+U</source>
        <comment>Autostart</comment>
        <translation>Alt+U</translation>
    </message>
    <message>
        <source>Using default BIOS</source>
        <translation>Usando la BIOS predeterminada</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Alt+X</source>
        <comment>Exit</comment>
        <translation>Alt+S</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Kovrane GUI V2.0
Written by the Kovrane developers.</source>
        <translation>Kovrane GUI V2.0
Escrito por los desarrolladores de Kovrane.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Please select a ROM file</source>
        <translation>Seleccione un archivo ROM</translation>
    </message>
    <message>
        <source>Error launching </source>
        <translation>Error al iniciar </translation>
    </message>
    <message>
        <source>Load a ROM</source>
        <translation>Abrir una ROM</translation>
    </message>
    <message>
        <source>ROM files (*.rom *.bin);;All files (*.*)</source>
        <translation>Archivos ROM (*.rom *.bin);;Todos los archivos (*.*)</translation>
    </message>
    <message>
        <source>Load a BIOS</source>
        <translation>Abrir una BIOS</translation>
    </message>
    <message>
        <source>BIOS files (*.rom *.bin);;All files (*.*)</source>
        <translation>Archivos BIOS (*.rom *.bin);;Todos los archivos (*.*)</translation>
    </message>
    <message>
        <source>There is no vexlun2 in %1: start the launcher from the folder that holds the emulator.</source>
        <translation>No hay ningún vexlun2 en %1: inicie Kovrane desde la carpeta que contiene el emulador.</translation>
    </message>
    <message>
        <source>The vexlun2 in %1 is not a program the launcher may run: it must be the emulator itself, with permission to execute it.</source>
        <translation>El vexlun2 de %1 no es un programa que Kovrane pueda ejecutar: debe ser el propio emulador, con permiso de ejecución.</translation>
    </message>
    <message>
        <source>The system did not start the vexlun2 in %1: %2.</source>
        <translation>El sistema no inició el vexlun2 de %1: %2.</translation>
    </message>
</context>
</TS>
