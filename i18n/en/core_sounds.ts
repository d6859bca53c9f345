<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>All'apertura dell'app</source>
        <translation>When the app opens</translation>
    </message>
    <message>
        <source>All'avvio di una scansione</source>
        <translation>When a scan starts</translation>
    </message>
    <message>
        <source>Al termine di un'operazione</source>
        <translation>When an operation ends</translation>
    </message>
    <message>
        <source>Quando si eliminano file</source>
        <translation>When files are removed</translation>
    </message>
</context>
</TS>