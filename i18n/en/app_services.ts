<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Cache utente</source>
        <translation>User caches</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Logs</translation>
    </message>
    <message>
        <source>DerivedData Xcode</source>
        <translation>Xcode DerivedData</translation>
    </message>
    <message>
        <source>Verrà rigenerata automaticamente alla prossima build di ogni progetto.</source>
        <translation>It will be regenerated automatically at each project's next build.</translation>
    </message>
    <message>
        <source>Cronologia</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Cookie</source>
        <translation>Cookies</translation>
    </message>
    <message>
        <source>Cache di navigazione</source>
        <translation>Browsing cache</translation>
    </message>
    <message>
        <source>Google Chrome</source>
        <translation>Google Chrome</translation>
    </message>
    <message>
        <source>File grandi</source>
        <translation>Large files</translation>
    </message>
</context>
</TS>