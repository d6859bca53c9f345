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
        <source>%1 elementi rimossi definitivamente · %2 liberati</source>
        <translation>%1 items permanently removed · %2 freed</translation>
    </message>
    <message>
        <source>%1 elementi spostati nel Cestino · %2 (si liberano svuotando il Cestino)</source>
        <translation>%1 items moved to the Trash · %2 (freed when you empty the Trash)</translation>
    </message>
    <message>
        <source>%1: %2 elementi</source>
        <translation>%1: %2 items</translation>
    </message>
    <message>
        <source>%1 elementi (%2) %3 %4</source>
        <translation>%1 items (%2) %3 %4</translation>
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
</context>
</TS>