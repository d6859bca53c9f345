<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message numerus="yes">
        <source>%n elementi spostati nel Cestino</source>
        <translation>
            <numerusform>%n elemento spostato nel Cestino</numerusform>
            <numerusform>%n elementi spostati nel Cestino</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi verranno spostati nel Cestino. Chiudi prima i browser interessati, altrimenti alcuni file potrebbero non essere spostabili.</source>
        <translation>
            <numerusform>%n elemento verrà spostato nel Cestino. Chiudi prima i browser interessati, altrimenti alcuni file potrebbero non essere spostabili.</numerusform>
            <numerusform>%n elementi verranno spostati nel Cestino. Chiudi prima i browser interessati, altrimenti alcuni file potrebbero non essere spostabili.</numerusform>
        </translation>
    </message>
</context>
</TS>
