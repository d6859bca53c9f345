<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message numerus="yes">
        <source>%1: spostato nel Cestino solo l&apos;elenco dei file del modello. I file restano al loro posto perché %n altri elenchi di modelli Ollama non si possono leggere e potrebbero usarli (%2).</source>
        <translation>
            <numerusform>%1: spostato nel Cestino solo l&apos;elenco dei file del modello. I file restano al loro posto perché %n altro elenco di modelli Ollama non si può leggere e potrebbe usarli (%2).</numerusform>
            <numerusform>%1: spostato nel Cestino solo l&apos;elenco dei file del modello. I file restano al loro posto perché %n altri elenchi di modelli Ollama non si possono leggere e potrebbero usarli (%2).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Attenzione: %n cartelle selezionate sono di progetti con lavoro che esiste solo su questo computer:</source>
        <translation>
            <numerusform>Attenzione: %n cartella selezionata è di un progetto con lavoro che esiste solo su questo computer:</numerusform>
            <numerusform>Attenzione: %n cartelle selezionate sono di progetti con lavoro che esiste solo su questo computer:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: spostato nel Cestino solo l&apos;elenco dei file del modello. I file restano al loro posto perché %n cartelle o elenchi di modelli Ollama non si possono leggere e potrebbero usarli (%2).</source>
        <translation>
            <numerusform>%1: spostato nel Cestino solo l&apos;elenco dei file del modello. I file restano al loro posto perché %n cartella o elenco di modelli Ollama non si può leggere e potrebbe usarli (%2).</numerusform>
            <numerusform>%1: spostato nel Cestino solo l&apos;elenco dei file del modello. I file restano al loro posto perché %n cartelle o elenchi di modelli Ollama non si possono leggere e potrebbero usarli (%2).</numerusform>
        </translation>
    </message>
</context>
</TS>
