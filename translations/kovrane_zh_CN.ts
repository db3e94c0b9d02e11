<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Kovrane_v2_0</name>
    <message>
        <source>Kovrane v2.0</source>
        <translation>Kovrane v2.0</translation>
    </message>
    <message>
        <source>Lo&amp;ad ROM</source>
        <translation>加载ROM(&amp;R)</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>Load ROM</comment>
        <translation>Alt+R</translation>
    </message>
    <message>
        <source>Loa&amp;d BIOS</source>
        <translation>加载BIOS(&amp;B)</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <comment>Load BIOS</comment>
        <translation>Alt+B</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>启动(&amp;S)</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <comment>Start</comment>
        <translation>Alt+S</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>About</comment>
        <translation>Alt+A</translation>
    </message>
    <message>
        <source>No ROM loaded</source>
        <translation>未加载ROM</translation>
    </message>
    <message>
        <source>A&amp;utostart ROM file after loading it</source>
        <translation>加载后自动启动(&amp;U)</translation>
    </message>
    <message>
        <source>Alt+U</source>
        <comment>Autostart</comment>
        <translation>Alt+U</translation>
    </message>
    <message>
        <source>Using default BIOS</source>
        <translation>使用默认BIOS</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>Alt+X</source>
        <comment>Exit</comment>
        <translation>Alt+X</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Kovrane GUI V2.0
Written by the Kovrane developers.</source>
        <translation>Kovrane GUI V2.0
由 Kovrane 开发者编写。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Please select a ROM file</source>
        <translation>请选择ROM文件</translation>
    </message>
    <message>
        <source>Error launching </source>
        <translation>无法启动 </translation>
    </message>
    <message>
        <source>Load a ROM</source>
        <translation>加载ROM</translation>
    </message>
    <message>
        <source>ROM files (*.rom *.bin);;All files (*.*)</source>
        <translation>ROM文件 (*.rom *.bin);;所有文件 (*.*)</translation>
    </message>
    <message>
        <source>Load a BIOS</source>
        <translation>加载BIOS</translation>
    </message>
    <message>
        <source>BIOS files (*.rom *.bin);;All files (*.*)</source>
        <translation>BIOS文件 (*.rom *.bin);;所有文件 (*.*)</translation>
    </message>
    <message>
        <source>There is no vexlun2 in %1: start the launcher from the folder that holds the emulator.</source>
        <translation>%1 中没有 vexlun2：请从模拟器所在的文件夹启动 Kovrane。</translation>
    </message>
    <message>
        <source>The vexlun2 in %1 is not a program the launcher may run: it must be the emulator itself, with permission to execute it.</source>
        <translation>%1 中的 vexlun2 不是 Kovrane 可以运行的程序：它必须是模拟器本身，并且具有执行权限。</translation>
    </message>
    <message>
        <source>The system did not start the vexlun2 in %1: %2.</source>
        <translation>系统未能启动 %1 中的 vexlun2：%2。</translation>
    </message>
</context>
</TS>
