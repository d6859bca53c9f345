<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message numerus="yes">
        <source>%n operazioni · %1 liberati · %2 spostati nel Cestino</source>
        <translation>
            <numerusform>%n operazione · %1 liberati · %2 spostati nel Cestino</numerusform>
            <numerusform>%n operazioni · %1 liberati · %2 spostati nel Cestino</numerusform>
        </translation>
    </message>
</context>
</TS>
