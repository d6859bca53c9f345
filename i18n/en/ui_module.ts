<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Cos'è e cosa succede se lo togli</source>
        <translation>What it is and what happens if you remove it</translation>
    </message>
    <message>
        <source>Cos'è</source>
        <translation>What it is</translation>
    </message>
    <message>
        <source>Se lo togli</source>
        <translation>If you remove it</translation>
    </message>
    <message>
        <source>Come rimetterlo</source>
        <translation>How to get it back</translation>
    </message>
    <message>
        <source>Seleziona:</source>
        <translation>Select:</translation>
    </message>
    <message>
        <source>Aggiorna scansione</source>
        <translation>Scan again</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Controllo completato %1</source>
        <translation>Check completed %1</translation>
    </message>
    <message>
        <source>Scansione in corso…</source>
        <translation>Scanning…</translation>
    </message>
    <message>
        <source>· %1</source>
        <translation>· %1</translation>
    </message>
    <message>
        <source>In corso…</source>
        <translation>Running…</translation>
    </message>
    <message>
        <source>Solo cache</source>
        <translation>Caches only</translation>
    </message>
    <message>
        <source>Consigliato</source>
        <translation>Recommended</translation>
    </message>
    <message>
        <source>Avanzato</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>Scelta personalizzata: le caselle sono quelle che hai scelto tu o quelle proposte dalla scansione.</source>
        <translation>Custom choice: the boxes are the ones you ticked or the ones the scan suggested.</translation>
    </message>
    <message>
        <source>Solo cache e registri: si ricreano da soli e nessuno se ne accorge.</source>
        <translation>Only caches and logs: they come back by themselves and nobody notices.</translation>
    </message>
    <message>
        <source>Cache più tutto quello che si ricrea con un comando o un po' di attesa: pacchetti scaricati, file di compilazione, progetti fermi.</source>
        <translation>Caches plus everything that comes back with a command or a little waiting: downloaded packages, build files, idle projects.</translation>
    </message>
    <message>
        <source>Anche le voci da guardare prima: modelli AI, simulatori, ambienti Python. Controlla l'elenco prima di pulire.</source>
        <translation>Also the entries to look at first: AI models, simulators, Python environments. Check the list before cleaning.</translation>
    </message>
    <message>
        <source>Cache</source>
        <translation>Cache</translation>
    </message>
    <message>
        <source>Si ricrea</source>
        <translation>Rebuilds</translation>
    </message>
    <message>
        <source>Controlla prima</source>
        <translation>Check first</translation>
    </message>
    <message>
        <source>Scegli tu</source>
        <translation>You choose</translation>
    </message>
    <message numerus="yes">
        <source>%n elementi rimossi definitivamente · %1 liberati</source>
        <translation>
            <numerusform>%n item permanently removed · %1 freed</numerusform>
            <numerusform>%n items permanently removed · %1 freed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi spostati nel Cestino · %1 (si liberano svuotando il Cestino)</source>
        <translation>
            <numerusform>%n item moved to the Trash · %1 (freed when you empty the Trash)</numerusform>
            <numerusform>%n items moved to the Trash · %1 (freed when you empty the Trash)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n elementi</source>
        <translation>
            <numerusform>%1: %n item</numerusform>
            <numerusform>%1: %n items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi (%1) %2 %3</source>
        <translation>
            <numerusform>%n item (%1) %2 %3</numerusform>
            <numerusform>%n items (%1) %2 %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> e altri %n</source>
        <translation>
            <numerusform> and %n more</numerusform>
            <numerusform> and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>Ultima scansione alle %1: non ha trovato nulla da togliere.</source>
        <translation>Last scan at %1: nothing found to remove.</translation>
    </message>
    <message numerus="yes">
        <source>%n elementi non spostati restano nell&apos;elenco: %1.</source>
        <translation>
            <numerusform>%n item was not moved and stays in the list: %1.</numerusform>
            <numerusform>%n items were not moved and stay in the list: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi non spostati restano al loro posto: %1.</source>
        <translation>
            <numerusform>%n item was not moved and stays where it was: %1.</numerusform>
            <numerusform>%n items were not moved and stay where they were: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Altri %n elementi non spostati restano al loro posto: %1.</source>
        <translation>
            <numerusform>%n more item was not moved and stays where it was: %1.</numerusform>
            <numerusform>%n more items were not moved and stay where they were: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Altri %n elementi non spostati.</source>
        <translation>
            <numerusform>%n more item was not moved.</numerusform>
            <numerusform>%n more items were not moved.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi non spostati.</source>
        <translation>
            <numerusform>%n item was not moved.</numerusform>
            <numerusform>%n items were not moved.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi non rimossi restano nell&apos;elenco: %1.</source>
        <translation>
            <numerusform>%n item was not removed and stays in the list: %1.</numerusform>
            <numerusform>%n items were not removed and stay in the list: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi non rimossi restano al loro posto: %1.</source>
        <translation>
            <numerusform>%n item was not removed and stays where it was: %1.</numerusform>
            <numerusform>%n items were not removed and stay where they were: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Altri %n elementi non rimossi restano al loro posto: %1.</source>
        <translation>
            <numerusform>%n more item was not removed and stays where it was: %1.</numerusform>
            <numerusform>%n more items were not removed and stay where they were: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Altri %n elementi non rimossi.</source>
        <translation>
            <numerusform>%n more item was not removed.</numerusform>
            <numerusform>%n more items were not removed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi non rimossi.</source>
        <translation>
            <numerusform>%n item was not removed.</numerusform>
            <numerusform>%n items were not removed.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nessun elemento è stato spostato nel Cestino.</source>
        <translation>No item was moved to the Trash.</translation>
    </message>
    <message>
        <source>Nessun elemento è stato rimosso.</source>
        <translation>No item was removed.</translation>
    </message>
</context>
</TS>