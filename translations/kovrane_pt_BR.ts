<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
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
        <translation>S&amp;obre</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>About</comment>
        <translation>Alt+O</translation>
    </message>
    <message>
        <source>No ROM loaded</source>
        <translation>Nenhuma ROM carregada</translation>
    </message>
    <message>
        <source>A&amp;utostart ROM file after loading it</source>
        <translation>Iniciar a&amp;utomaticamente ao abrir</translation>
    </message>
    <message>
        <source>Alt+U</source>
        <comment>Autostart</comment>
        <translation>Alt+U</translation>
    </message>
    <message>
        <source>Using default BIOS</source>
        <translation>Usando o BIOS padrão</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Sair</translation>
    </message>
    <message>
        <source>Alt+X</source>
        <comment>Exit</comment>
        <translation>Alt+S</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Kovrane GUI V2.0
Written by the Kovrane developers.</source>
        <translation>Kovrane GUI V2.0
Escrito pelos desenvolvedores do Kovrane.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Please select a ROM file</source>
        <translation>Selecione um arquivo de ROM</translation>
    </message>
    <message>
        <source>Error launching </source>
        <translation>Erro ao iniciar </translation>
    </message>
    <message>
        <source>Load a ROM</source>
        <translation>Abrir uma ROM</translation>
    </message>
    <message>
        <source>ROM files (*.rom *.bin);;All files (*.*)</source>
        <translation>Arquivos de ROM (*.rom *.bin);;Todos os arquivos (*.*)</translation>
    </message>
    <message>
        <source>Load a BIOS</source>
        <translation>Abrir um BIOS</translation>
    </message>
    <message>
        <source>BIOS files (*.rom *.bin);;All files (*.*)</source>
        <translation>Arquivos de BIOS (*.rom *.bin);;Todos os arquivos (*.*)</translation>
    </message>
    <message>
        <source>There is no vexlun2 in %1: start the launcher from the folder that holds the emulator.</source>
        <translation>Não há nenhum vexlun2 em %1: inicie o Kovrane a partir da pasta que contém o emulador.</translation>
    </message>
    <message>
        <source>The vexlun2 in %1 is not a program the launcher may run: it must be the emulator itself, with permission to execute it.</source>
        <translation>O vexlun2 em %1 não é um programa que o Kovrane possa executar: ele deve ser o próprio emulador, com permissão de execução.</translation>
    </message>
    <message>
        <source>The system did not start the vexlun2 in %1: %2.</source>
        <translation>O sistema não iniciou o vexlun2 em %1: %2.</translation>
    </message>
</context>
</TS>
