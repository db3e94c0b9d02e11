<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Kovrane_v2_0</name>
    <message>
        <source>Kovrane v2.0</source>
        <translation>Kovrane v2.0</translation>
    </message>
    <message>
        <source>Lo&amp;ad ROM</source>
        <translation>ROM読込(&amp;R)</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>Load ROM</comment>
        <translation>Alt+R</translation>
    </message>
    <message>
        <source>Loa&amp;d BIOS</source>
        <translation>BIOS読込(&amp;B)</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <comment>Load BIOS</comment>
        <translation>Alt+B</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>起動(&amp;S)</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <comment>Start</comment>
        <translation>Alt+S</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>情報(&amp;A)</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>About</comment>
        <translation>Alt+A</translation>
    </message>
    <message>
        <source>No ROM loaded</source>
        <translation>ROMが読み込まれていません</translation>
    </message>
    <message>
        <source>A&amp;utostart ROM file after loading it</source>
        <translation>読み込んだら自動的に起動(&amp;U)</translation>
    </message>
    <message>
        <source>Alt+U</source>
        <comment>Autostart</comment>
        <translation>Alt+U</translation>
    </message>
    <message>
        <source>Using default BIOS</source>
        <translation>既定のBIOSを使用</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>Alt+X</source>
        <comment>Exit</comment>
        <translation>Alt+X</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Kovrane GUI V2.0
Written by the Kovrane developers.</source>
        <translation>Kovrane GUI V2.0
Kovrane 開発者が作成しました。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Please select a ROM file</source>
        <translation>ROMファイルを選択してください</translation>
    </message>
    <message>
        <source>Error launching </source>
        <translation>起動エラー: </translation>
    </message>
    <message>
        <source>Load a ROM</source>
        <translation>ROMの読み込み</translation>
    </message>
    <message>
        <source>ROM files (*.rom *.bin);;All files (*.*)</source>
        <translation>ROMファイル (*.rom *.bin);;すべてのファイル (*.*)</translation>
    </message>
    <message>
        <source>Load a BIOS</source>
        <translation>BIOSの読み込み</translation>
    </message>
    <message>
        <source>BIOS files (*.rom *.bin);;All files (*.*)</source>
        <translation>BIOSファイル (*.rom *.bin);;すべてのファイル (*.*)</translation>
    </message>
    <message>
        <source>There is no vexlun2 in %1: start the launcher from the folder that holds the emulator.</source>
        <translation>%1 に vexlun2 がありません。エミュレーターのあるフォルダーから Kovrane を起動してください。</translation>
    </message>
    <message>
        <source>The vexlun2 in %1 is not a program the launcher may run: it must be the emulator itself, with permission to execute it.</source>
        <translation>%1 の vexlun2 は Kovrane が実行できるプログラムではありません。実行権限のあるエミュレーター本体である必要があります。</translation>
    </message>
    <message>
        <source>The system did not start the vexlun2 in %1: %2.</source>
        <translation>%1 の vexlun2 をシステムが起動できませんでした: %2。</translation>
    </message>
</context>
</TS>
