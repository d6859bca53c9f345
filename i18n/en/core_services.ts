<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Impossibile avviare %1: %2</source>
        <translation>Could not start %1: %2</translation>
    </message>
    <message>
        <source>Il comando è stato interrotto perché non è terminato entro il tempo massimo.</source>
        <translation>The command was stopped because it did not finish within the time limit.</translation>
    </message>
    <message>
        <source>Comando non riuscito.</source>
        <translation>The command failed.</translation>
    </message>
    <message>
        <source>[… output troppo lungo: %1 byte tralasciati …]</source>
        <translation>[… output too long: %1 bytes left out …]</translation>
    </message>
    <message>
        <source>non hai il permesso di modificarlo</source>
        <translation>you do not have permission to change it</translation>
    </message>
    <message>
        <source>è su un disco di sola lettura</source>
        <translation>it is on a read-only disk</translation>
    </message>
    <message>
        <source>non c&apos;è spazio libero sul disco</source>
        <translation>there is no free space on the disk</translation>
    </message>
    <message>
        <source>è in uso</source>
        <translation>it is in use</translation>
    </message>
    <message>
        <source>non è più al suo posto</source>
        <translation>it is no longer in its place</translation>
    </message>
    <message>
        <source>il sistema ha segnalato un errore</source>
        <translation>the system reported an error</translation>
    </message>
    <message>
        <source>non hai il permesso di modificare la cartella %1</source>
        <translation>you do not have permission to change the folder %1</translation>
    </message>
    <message>
        <source>la cartella %1 è su un disco di sola lettura</source>
        <translation>the folder %1 is on a read-only disk</translation>
    </message>
    <message>
        <source>non c&apos;è spazio libero per scrivere nella cartella %1</source>
        <translation>there is no free space to write in the folder %1</translation>
    </message>
    <message>
        <source>la cartella %1 è in uso</source>
        <translation>the folder %1 is in use</translation>
    </message>
    <message>
        <source>la cartella %1 non c&apos;è più</source>
        <translation>the folder %1 is no longer there</translation>
    </message>
    <message>
        <source>la cartella %1 non si lascia modificare</source>
        <translation>the folder %1 cannot be changed</translation>
    </message>
    <message>
        <source>%1 non è una cartella</source>
        <translation>%1 is not a folder</translation>
    </message>
</context>
</TS>