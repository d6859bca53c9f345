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
    <message numerus="yes">
        <source>Esaminati %n runtime installati</source>
        <translation><numerusform>Esaminato %n runtime installato</numerusform><numerusform>Esaminati %n runtime installati</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n pacchetti</source>
        <translation><numerusform>%n pacchetto</numerusform><numerusform>%n pacchetti</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n cache orfani</source>
        <translation><numerusform>%n cache orfani</numerusform><numerusform>%n cache orfani</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>Trovati %n modelli AI</source>
        <translation><numerusform>Trovato %n modello AI</numerusform><numerusform>Trovati %n modelli AI</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n cartelle in progetti fermi</source>
        <translation><numerusform>%n cartella in progetti fermi</numerusform><numerusform>%n cartelle in progetti fermi</numerusform></translation>
    </message>
</context>
</TS>
