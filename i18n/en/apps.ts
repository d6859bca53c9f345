<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>App installate</source>
        <translation>Installed apps</translation>
    </message>
    <message>
        <source>Cerca…</source>
        <translation>Search…</translation>
    </message>
    <message>
        <source>Resti di app già disinstallate</source>
        <translation>Leftovers of removed apps</translation>
    </message>
    <message>
        <source>Dati rimasti in ~/Library</source>
        <translation>Data left in ~/Library</translation>
    </message>
    <message>
        <source>Cerco le app installate…</source>
        <translation>Looking for installed apps…</translation>
    </message>
    <message>
        <source>Applicazioni</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>Seleziona un'app a sinistra: vedrai la sua scheda e i file residui in ~/Library, pronti da spostare nel Cestino insieme a lei.</source>
        <translation>Select an app on the left: you will see its details and its leftover files in ~/Library, ready to move to the Trash along with it.</translation>
    </message>
    <message>
        <source>Installata dall'App Store</source>
        <translation>Installed from the App Store</translation>
    </message>
    <message>
        <source>App Store</source>
        <translation>App Store</translation>
    </message>
    <message>
        <source>Mostra nel Finder</source>
        <translation>Show in Finder</translation>
    </message>
    <message numerus="yes">
        <source>%n app</source>
        <translation>
            <numerusform>%n app</numerusform>
            <numerusform>%n apps</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>Calcolo le dimensioni… %1 di %2</source>
        <translation>Calculating sizes… %1 of %2</translation>
    </message>
    <message>
        <source>Aggiorno…</source>
        <translation>Refreshing…</translation>
    </message>
    <message>
        <source>Aggiorna elenco</source>
        <translation>Refresh list</translation>
    </message>
    <message>
        <source>Solo app utente</source>
        <translation>User apps only</translation>
    </message>
    <message>
        <source>/Applications e ~/Applications, mai di sistema</source>
        <translation>/Applications and ~/Applications, never system apps</translation>
    </message>
    <message>
        <source>File residui in ~/Library</source>
        <translation>Leftover files in ~/Library</translation>
    </message>
    <message>
        <source>Confrontati per bundle identifier</source>
        <translation>Matched by bundle identifier</translation>
    </message>
    <message>
        <source>Ordina per ultimo utilizzo</source>
        <translation>Sort by last use</translation>
    </message>
    <message>
        <source>Le app mai aperte sono le prime candidate</source>
        <translation>Apps never opened are the first candidates</translation>
    </message>
    <message>
        <source>versione n/d</source>
        <translation>version n/a</translation>
    </message>
    <message>
        <source>Cerco i file residui di %1…</source>
        <translation>Looking for leftover files of %1…</translation>
    </message>
    <message>
        <source>Disinstallazione in corso…</source>
        <translation>Uninstalling…</translation>
    </message>
    <message>
        <source>Disinstalla</source>
        <translation>Uninstall</translation>
    </message>
    <message>
        <source>Identificatore dell'app non disponibile: la ricerca dei residui è stata fatta solo per nome, meno precisa. Controlla bene la lista.</source>
        <translation>App identifier not available: leftovers were searched by name only, which is less precise. Check the list carefully.</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Dimensione</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Ultimo utilizzo</source>
        <translation>Last used</translation>
    </message>
</context>
</TS>