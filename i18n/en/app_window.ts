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
        <source>Questa sezione non è ancora disponibile in questa versione.</source>
        <translation>This section is not available yet in this version.</translation>
    </message>
    <message>
        <source>Registro attività</source>
        <translation>Activity Log</translation>
    </message>
    <message>
        <source>Impostazioni…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>Esci da Tidora Ridar</source>
        <translation>Quit Tidora Ridar</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Chiudi finestra</source>
        <translation>Close Window</translation>
    </message>
</context>
</TS>
