<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Chiudi Safari prima di procedere, altrimenti la cancellazione potrebbe non riuscire.</source>
        <translation>Quit Safari before continuing, otherwise the removal may not succeed.</translation>
    </message>
    <message>
        <source>Chiudi Chrome prima di procedere, altrimenti la cancellazione potrebbe non riuscire.</source>
        <translation>Quit Chrome before continuing, otherwise the removal may not succeed.</translation>
    </message>
    <message>
        <source>Cronologia non inclusa (condivide il file con i segnalibri). Chiudi Firefox prima di procedere.</source>
        <translation>History not included (it shares its file with the bookmarks). Quit Firefox before continuing.</translation>
    </message>
    <message>
        <source>Cancella la lista "aperti di recente" di ogni app: comodità, non spazio su disco.</source>
        <translation>Clears each app's "recently opened" list: convenience, not disk space.</translation>
    </message>
    <message>
        <source>Controllo dati di navigazione…</source>
        <translation>Checking browsing data…</translation>
    </message>
    <message>
        <source>Scansione completata</source>
        <translation>Scan complete</translation>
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
        <source>Elementi recenti</source>
        <translation>Recent items</translation>
    </message>
</context>
</TS>