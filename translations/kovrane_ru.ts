<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>Kovrane_v2_0</name>
    <message>
        <source>Kovrane v2.0</source>
        <translation>Kovrane v2.0</translation>
    </message>
    <message>
        <source>Lo&amp;ad ROM</source>
        <translation>Файл &amp;ROM</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>Load ROM</comment>
        <translation>Alt+R</translation>
    </message>
    <message>
        <source>Loa&amp;d BIOS</source>
        <translation>Файл &amp;BIOS</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <comment>Load BIOS</comment>
        <translation>Alt+B</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Пуск</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <comment>Start</comment>
        <translation>Alt+П</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;О Kovrane</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>About</comment>
        <translation>Alt+О</translation>
    </message>
    <message>
        <source>No ROM loaded</source>
        <translation>ROM не загружен</translation>
    </message>
    <message>
        <source>A&amp;utostart ROM file after loading it</source>
        <translation>&amp;Автозапуск после открытия</translation>
    </message>
    <message>
        <source>Alt+U</source>
        <comment>Autostart</comment>
        <translation>Alt+А</translation>
    </message>
    <message>
        <source>Using default BIOS</source>
        <translation>Используется BIOS по умолчанию</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Выход</translation>
    </message>
    <message>
        <source>Alt+X</source>
        <comment>Exit</comment>
        <translation>Alt+В</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Kovrane GUI V2.0
Written by the Kovrane developers.</source>
        <translation>Kovrane GUI V2.0
Написано разработчиками Kovrane.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Please select a ROM file</source>
        <translation>Выберите файл ROM</translation>
    </message>
    <message>
        <source>Error launching </source>
        <translation>Ошибка запуска </translation>
    </message>
    <message>
        <source>Load a ROM</source>
        <translation>Открытие ROM</translation>
    </message>
    <message>
        <source>ROM files (*.rom *.bin);;All files (*.*)</source>
        <translation>Файлы ROM (*.rom *.bin);;Все файлы (*.*)</translation>
    </message>
    <message>
        <source>Load a BIOS</source>
        <translation>Открытие BIOS</translation>
    </message>
    <message>
        <source>BIOS files (*.rom *.bin);;All files (*.*)</source>
        <translation>Файлы BIOS (*.rom *.bin);;Все файлы (*.*)</translation>
    </message>
    <message>
        <source>There is no vexlun2 in %1: start the launcher from the folder that holds the emulator.</source>
        <translation>В папке %1 нет vexlun2: запустите Kovrane из папки, в которой находится эмулятор.</translation>
    </message>
    <message>
        <source>The vexlun2 in %1 is not a program the launcher may run: it must be the emulator itself, with permission to execute it.</source>
        <translation>vexlun2 в папке %1 — не программа, которую Kovrane может запустить: это должен быть сам эмулятор с правом на выполнение.</translation>
    </message>
    <message>
        <source>The system did not start the vexlun2 in %1: %2.</source>
        <translation>Системе не удалось запустить vexlun2 в папке %1: %2.</translation>
    </message>
</context>
</TS>
