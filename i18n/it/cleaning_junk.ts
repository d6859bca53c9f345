<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message numerus="yes">
        <source>%n elementi spostati nel Cestino · %1 (si liberano svuotandolo)</source>
        <translation>
            <numerusform>%n elemento spostato nel Cestino · %1 (si liberano svuotandolo)</numerusform>
            <numerusform>%n elementi spostati nel Cestino · %1 (si liberano svuotandolo)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi (%1) verranno spostati nel Cestino. Potrai recuperarli da lì in qualsiasi momento.</source>
        <translation>
            <numerusform>%n elemento (%1) verrà spostato nel Cestino. Potrai recuperarlo da lì in qualsiasi momento.</numerusform>
            <numerusform>%n elementi (%1) verranno spostati nel Cestino. Potrai recuperarli da lì in qualsiasi momento.</numerusform>
        </translation>
    </message>
</context>
</TS>
