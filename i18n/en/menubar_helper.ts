<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Esci dalla barra dei menu</source>
        <translation>Quit the menu bar item</translation>
    </message>
</context>
</TS>