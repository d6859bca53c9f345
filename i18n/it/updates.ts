<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message numerus="yes">
        <source>%1 da aggiornare su %n app</source>
        <translation>
            <numerusform>%1 da aggiornare su %n app</numerusform>
            <numerusform>%1 da aggiornare su %n app</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Aggiornare %n app?</source>
        <translation>
            <numerusform>Aggiornare %n app?</numerusform>
            <numerusform>Aggiornare %n app?</numerusform>
        </translation>
    </message>
</context>
</TS>
