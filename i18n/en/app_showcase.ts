<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Tidora Ridar</source>
        <translation>Tidora Ridar</translation>
    </message>
    <message>
        <source>Pannello della barra dei menu</source>
        <translation>Menu bar panel</translation>
    </message>
    <message>
        <source>Questa sezione non è ancora disponibile in questa versione.</source>
        <translation>This section is not available yet in this version.</translation>
    </message>
</context>
</TS>