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
    <message>
        <source>Privacy protetta</source>
        <translation>Privacy protected</translation>
    </message>
    <message>
        <source>Nessun elemento spostato: verifica di aver chiuso i browser interessati</source>
        <translation>Nothing was moved: make sure the browsers concerned are closed</translation>
    </message>
    <message>
        <source>Safari e Chrome</source>
        <translation>Safari and Chrome</translation>
    </message>
    <message>
        <source>Safari, Chrome e Firefox</source>
        <translation>Safari, Chrome and Firefox</translation>
    </message>
    <message>
        <source>Per singola app</source>
        <translation>For each app</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Privacy</translation>
    </message>
    <message>
        <source>Cronologia, cookie e elementi recenti — tutto disattivato di default</source>
        <translation>History, cookies and recent items — all off by default</translation>
    </message>
    <message>
        <source>Nessun dato di navigazione trovato al momento, o i browser interessati non sono installati.</source>
        <translation>No browsing data found right now, or the browsers concerned are not installed.</translation>
    </message>
    <message numerus="yes">
        <source>%n elementi spostati nel Cestino</source>
        <translation>
            <numerusform>%n item moved to the Trash</numerusform>
            <numerusform>%n items moved to the Trash</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi verranno spostati nel Cestino. Chiudi prima i browser interessati, altrimenti alcuni file potrebbero non essere spostabili.</source>
        <translation>
            <numerusform>%n item will be moved to the Trash. Close the browsers concerned first, or some files may not be movable.</numerusform>
            <numerusform>%n items will be moved to the Trash. Close the browsers concerned first, or some files may not be movable.</numerusform>
        </translation>
    </message>
</context>
</TS>