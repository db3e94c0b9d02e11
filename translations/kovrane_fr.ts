<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Kovrane_v2_0</name>
    <message>
        <source>Kovrane v2.0</source>
        <translation>Kovrane v2.0</translation>
    </message>
    <message>
        <source>Lo&amp;ad ROM</source>
        <translation>&amp;Ouvrir ROM</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>Load ROM</comment>
        <translation>Alt+O</translation>
    </message>
    <message>
        <source>Loa&amp;d BIOS</source>
        <translation>Ouvrir &amp;BIOS</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <comment>Load BIOS</comment>
        <translation>Alt+B</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Démarrer</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <comment>Start</comment>
        <translation>Alt+D</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <comment>About</comment>
        <translation>Alt+P</translation>
    </message>
    <message>
        <source>No ROM loaded</source>
        <translation>Aucune ROM chargée</translation>
    </message>
    <message>
        <source>A&amp;utostart ROM file after loading it</source>
        <translation>&amp;Lancer la ROM dès son ouverture</translation>
    </message>
    <message>
        <source>Alt+U</source>
        <comment>Autostart</comment>
        <translation>Alt+L</translation>
    </message>
    <message>
        <source>Using default BIOS</source>
        <translation>BIOS par défaut utilisé</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Alt+X</source>
        <comment>Exit</comment>
        <translation>Alt+Q</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Kovrane GUI V2.0
Written by the Kovrane developers.</source>
        <translation>Kovrane GUI V2.0
Écrit par les développeurs de Kovrane.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Please select a ROM file</source>
        <translation>Veuillez sélectionner un fichier ROM</translation>
    </message>
    <message>
        <source>Error launching </source>
        <translation>Erreur lors du lancement de </translation>
    </message>
    <message>
        <source>Load a ROM</source>
        <translation>Ouvrir une ROM</translation>
    </message>
    <message>
        <source>ROM files (*.rom *.bin);;All files (*.*)</source>
        <translation>Fichiers ROM (*.rom *.bin);;Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>Load a BIOS</source>
        <translation>Ouvrir un BIOS</translation>
    </message>
    <message>
        <source>BIOS files (*.rom *.bin);;All files (*.*)</source>
        <translation>Fichiers BIOS (*.rom *.bin);;Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>There is no vexlun2 in %1: start the launcher from the folder that holds the emulator.</source>
        <translation>Il n’y a pas de vexlun2 dans %1&#xa0;: lancez Kovrane depuis le dossier qui contient l’émulateur.</translation>
    </message>
    <message>
        <source>The vexlun2 in %1 is not a program the launcher may run: it must be the emulator itself, with permission to execute it.</source>
        <translation>Le vexlun2 de %1 n’est pas un programme que Kovrane peut exécuter&#xa0;: ce doit être l’émulateur lui-même, avec la permission de l’exécuter.</translation>
    </message>
    <message>
        <source>The system did not start the vexlun2 in %1: %2.</source>
        <translation>Le système n’a pas démarré le vexlun2 de %1&#xa0;: %2.</translation>
    </message>
</context>
</TS>
