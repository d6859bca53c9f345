<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message numerus="yes">
        <source>%n elementi rimossi definitivamente · %1 liberati</source>
        <translation>
            <numerusform>%n elemento rimosso definitivamente · %1 liberati</numerusform>
            <numerusform>%n elementi rimossi definitivamente · %1 liberati</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi spostati nel Cestino · %1 (si liberano svuotando il Cestino)</source>
        <translation>
            <numerusform>%n elemento spostato nel Cestino · %1 (si liberano svuotando il Cestino)</numerusform>
            <numerusform>%n elementi spostati nel Cestino · %1 (si liberano svuotando il Cestino)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n elementi</source>
        <translation>
            <numerusform>%1: %n elemento</numerusform>
            <numerusform>%1: %n elementi</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi (%1) %2 %3</source>
        <translation>
            <numerusform>%n elemento (%1) %2 %3</numerusform>
            <numerusform>%n elementi (%1) %2 %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> e altri %n</source>
        <translation>
            <numerusform> e un altro</numerusform>
            <numerusform> e altri %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi non spostati restano nell&apos;elenco: %1.</source>
        <translation>
            <numerusform>%n elemento non è stato spostato e resta nell&apos;elenco: %1.</numerusform>
            <numerusform>%n elementi non sono stati spostati e restano nell&apos;elenco: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Altri %n elementi non spostati.</source>
        <translation>
            <numerusform>Un altro elemento non è stato spostato.</numerusform>
            <numerusform>Altri %n elementi non sono stati spostati.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi non spostati.</source>
        <translation>
            <numerusform>%n elemento non è stato spostato.</numerusform>
            <numerusform>%n elementi non sono stati spostati.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi non rimossi restano nell&apos;elenco: %1.</source>
        <translation>
            <numerusform>%n elemento non è stato rimosso e resta nell&apos;elenco: %1.</numerusform>
            <numerusform>%n elementi non sono stati rimossi e restano nell&apos;elenco: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Altri %n elementi non rimossi.</source>
        <translation>
            <numerusform>Un altro elemento non è stato rimosso.</numerusform>
            <numerusform>Altri %n elementi non sono stati rimossi.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi non rimossi.</source>
        <translation>
            <numerusform>%n elemento non è stato rimosso.</numerusform>
            <numerusform>%n elementi non sono stati rimossi.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi non spostati restano al loro posto: %1.</source>
        <translation>
            <numerusform>%n elemento non è stato spostato e resta al suo posto: %1.</numerusform>
            <numerusform>%n elementi non sono stati spostati e restano al loro posto: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Altri %n elementi non spostati restano al loro posto: %1.</source>
        <translation>
            <numerusform>Un altro elemento non è stato spostato e resta al suo posto: %1.</numerusform>
            <numerusform>Altri %n elementi non sono stati spostati e restano al loro posto: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi non rimossi restano al loro posto: %1.</source>
        <translation>
            <numerusform>%n elemento non è stato rimosso e resta al suo posto: %1.</numerusform>
            <numerusform>%n elementi non sono stati rimossi e restano al loro posto: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Altri %n elementi non rimossi restano al loro posto: %1.</source>
        <translation>
            <numerusform>Un altro elemento non è stato rimosso e resta al suo posto: %1.</numerusform>
            <numerusform>Altri %n elementi non sono stati rimossi e restano al loro posto: %1.</numerusform>
        </translation>
    </message>
</context>
</TS>
