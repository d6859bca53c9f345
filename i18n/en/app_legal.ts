<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Informativa sulla privacy</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>Termini e Condizioni</source>
        <translation>Terms and Conditions</translation>
    </message>
    <message>
        <source>Copia</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
</context>
</TS>