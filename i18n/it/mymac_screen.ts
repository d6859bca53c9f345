<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message numerus="yes">
        <source>%1 · %n cicli</source>
        <translation>
            <numerusform>%1 · %n ciclo</numerusform>
            <numerusform>%1 · %n cicli</numerusform>
        </translation>
    </message>
</context>
</TS>
