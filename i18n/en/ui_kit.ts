<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>1 elemento</source>
        <translation>1 item</translation>
    </message>
    <message>
        <source>%1 elementi</source>
        <translation>%1 items</translation>
    </message>
    <message>
        <source>1 selezionato · %1</source>
        <translation>1 selected · %1</translation>
    </message>
    <message>
        <source>%1 selezionati · %2</source>
        <translation>%1 selected · %2</translation>
    </message>
    <message>
        <source>Selezionato: 1 elemento · %1</source>
        <translation>Selected: 1 item · %1</translation>
    </message>
    <message>
        <source>Selezionati: %1 elementi · %2</source>
        <translation>Selected: %1 items · %2</translation>
    </message>
    <message>
        <source>Sposta nel Cestino</source>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>Spostare nel Cestino?</source>
        <translation>Move to the Trash?</translation>
    </message>
    <message>
        <source>verranno spostati nel Cestino.</source>
        <translation>will be moved to the Trash.</translation>
    </message>
    <message>
        <source>Rimuovere definitivamente?</source>
        <translation>Remove permanently?</translation>
    </message>
    <message>
        <source>verranno rimossi definitivamente: non passano dal Cestino e non si possono recuperare.</source>
        <translation>will be removed permanently: they do not go through the Trash and cannot be recovered.</translation>
    </message>
    <message>
        <source>verrà spostato nel Cestino.</source>
        <translation>will be moved to the Trash.</translation>
    </message>
    <message>
        <source>verrà rimosso definitivamente: non passa dal Cestino e non si può recuperare.</source>
        <translation>will be removed permanently: it does not go through the Trash and cannot be recovered.</translation>
    </message>
</context>
</TS>