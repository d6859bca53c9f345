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
    <message>
        <source>Mostra nella cartella</source>
        <translation>Show in Folder</translation>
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
        <source>Un'altra copia di quest'app nell'elenco ha lo stesso identificatore e usa gli stessi dati: non sono selezionati. Spuntali solo se togli anche l'altra copia.</source>
        <translation>Another copy of this app in the list has the same identifier and uses the same data: they are not selected. Tick them only if you remove the other copy too.</translation>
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
    <message>
        <source>Sposta nel Cestino</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Spostare nel Cestino i resti selezionati?</source>
        <translation>Move the selected leftovers to the Trash?</translation>
    </message>
    <message>
        <source>Dati in ~/Library di app che sul Mac non ci sono più, perché sono state tolte trascinandole nel Cestino. Le cartelle di macOS e delle app installate non compaiono mai.</source>
        <translation>Data in ~/Library of apps that are no longer on this Mac because they were dragged to the Trash. Folders of macOS and of installed apps never appear.</translation>
    </message>
    <message>
        <source>Nessun resto trovato: le app che hai tolto non hanno lasciato dati.</source>
        <translation>No leftovers found: the apps you removed left no data behind.</translation>
    </message>
    <message>
        <source>Disinstallare %1?</source>
        <translation>Uninstall %1?</translation>
    </message>
    <message numerus="yes">
        <source>%n elementi (%1) verranno spostati nel Cestino; l'app resta installata.</source>
        <translation><numerusform>%n item (%1) will be moved to the Trash; the app stays installed.</numerusform><numerusform>%n items (%1) will be moved to the Trash; the app stays installed.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n elementi (%1) verranno spostati nel Cestino, inclusa l'app stessa.</source>
        <translation><numerusform>%n item (%1) will be moved to the Trash: the app itself.</numerusform><numerusform>%n items (%1) will be moved to the Trash, the app itself included.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%1: %n elementi</source>
        <translation type="unfinished">
            <numerusform />
            <numerusform />
        </translation>
    </message>
    <message>
        <source>Niente è stato spostato nel Cestino: gli elementi non erano più al loro posto.</source>
        <translation>Nothing was moved to the Trash: the items were no longer in place.</translation>
    </message>
    <message>
        <source>%1 non è stata disinstallata: macOS non ha dato il permesso di spostarla. Riprova inserendo la password quando il Finder la chiede, oppure chiudi l'app se è aperta.</source>
        <translation>%1 was not uninstalled: macOS did not allow it to be moved. Try again and enter your password when the Finder asks, or quit the app if it is open.</translation>
    </message>
    <message>
        <source>Residui di %1 spostati nel Cestino · %2 (si liberano svuotandolo); l'app resta installata.</source>
        <translation>Leftovers of %1 moved to the Trash · %2 (freed when you empty it); the app stays installed.</translation>
    </message>
    <message>
        <source>%1 spostata nel Cestino con i suoi residui · %2 (si liberano svuotandolo)</source>
        <translation>%1 moved to the Trash with its leftovers · %2 (freed when you empty it)</translation>
    </message>
    <message>
        <source>Cerco i dati di app che non ci sono più…</source>
        <translation>Looking for data of apps that are gone…</translation>
    </message>
    <message>
        <source>Sposto nel Cestino…</source>
        <translation>Moving to the Trash…</translation>
    </message>
    <message numerus="yes">
        <source>%n elementi (%1) di app che non sono più installate. Finché non svuoti il Cestino puoi recuperarli.</source>
        <translation><numerusform>%n item (%1) of apps that are no longer installed. Until you empty the Trash you can get it back.</numerusform><numerusform>%n items (%1) of apps that are no longer installed. Until you empty the Trash you can get them back.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>Resti di app già disinstallate: %n elementi</source>
        <translation><numerusform>Leftovers of apps already uninstalled: %n item</numerusform><numerusform>Leftovers of apps already uninstalled: %n items</numerusform></translation>
    </message>
    <message>
        <source>Resti spostati nel Cestino · %1 (si liberano svuotandolo)</source>
        <translation>Leftovers moved to the Trash · %1 (freed when you empty it)</translation>
    </message>
    <message>
        <source>Non c'è una prova sicura che fossero di un'app: niente è selezionato, controlla prima di spostarli nel Cestino.</source>
        <translation>There is no sure proof that these belonged to an app: nothing is selected, check them before moving them to the Trash.</translation>
    </message>
    <message>
        <source>Spotlight non ha risposto: controlla che l'app non sia installata altrove</source>
        <translation>Spotlight did not answer: check that the app is not installed elsewhere</translation>
    </message>
    <message>
        <source>Le cartelle trovate solo per nome non sono selezionate: controlla che siano di quest'app.</source>
        <translation>Folders found only by name are not selected: check that they belong to this app.</translation>
    </message>
    <message>
        <source>Leggo le app installate…</source>
        <translation>Reading the installed apps…</translation>
    </message>
    <message>
        <source>Misuro i resti trovati…</source>
        <translation>Measuring the leftovers found…</translation>
    </message>
    <message>
        <source>Impossibile mostrare %1: su questo sistema nessun gestore di file ha risposto.</source>
        <translation>Cannot show %1: no file manager answered on this system.</translation>
    </message>
    <message>
        <source>%1 spostata nel Cestino · %2 (si liberano svuotandolo)</source>
        <translation>%1 moved to the Trash · %2 (freed when you empty it)</translation>
    </message>
    <message>
        <source>forse in uso</source>
        <translation>perhaps in use</translation>
    </message>
    <message numerus="yes">
        <source>%n residui non sono stati spostati: %1. Puoi rimuoverli dal Finder.</source>
        <translation><numerusform>%n leftover was not moved: %1. You can remove it in the Finder.</numerusform><numerusform>%n leftovers were not moved: %1. You can remove them in the Finder.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n residui non sono stati spostati: %1. Puoi rimuoverli dalla loro cartella.</source>
        <translation><numerusform>%n leftover was not moved: %1. You can remove it from its folder.</numerusform><numerusform>%n leftovers were not moved: %1. You can remove them from their folders.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n resti non sono stati spostati: %1. Puoi rimuoverli dal Finder.</source>
        <translation><numerusform>%n leftover was not moved: %1. You can remove it in the Finder.</numerusform><numerusform>%n leftovers were not moved: %1. You can remove them in the Finder.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n resti non sono stati spostati: %1. Puoi rimuoverli dalla loro cartella.</source>
        <translation><numerusform>%n leftover was not moved: %1. You can remove it from its folder.</numerusform><numerusform>%n leftovers were not moved: %1. You can remove them from their folders.</numerusform></translation>
    </message>
    <message>
        <source>Nessun residuo di %1 è stato spostato nel Cestino.</source>
        <translation>None of the leftovers of %1 was moved to the Trash.</translation>
    </message>
    <message>
        <source>%1 non è stata disinstallata (%2): l'app e i suoi residui restano al loro posto.</source>
        <translation>%1 was not uninstalled (%2): the app and its leftovers stay where they were.</translation>
    </message>
    <message numerus="yes">
        <source>%n residui di %1 spostati nel Cestino · %2.</source>
        <translation><numerusform>%n leftover of %1 moved to the Trash · %2.</numerusform><numerusform>%n leftovers of %1 moved to the Trash · %2.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%1 spostata nel Cestino con %n residui · %2.</source>
        <translation><numerusform>%1 moved to the Trash with %n leftover · %2.</numerusform><numerusform>%1 moved to the Trash with %n leftovers · %2.</numerusform></translation>
    </message>
    <message>
        <source>%1 spostata nel Cestino · %2.</source>
        <translation>%1 moved to the Trash · %2.</translation>
    </message>
    <message>
        <source>Nessun resto è stato spostato nel Cestino.</source>
        <translation>None of the leftovers was moved to the Trash.</translation>
    </message>
    <message numerus="yes">
        <source>%n resti spostati nel Cestino · %1.</source>
        <translation><numerusform>%n leftover moved to the Trash · %1.</numerusform><numerusform>%n leftovers moved to the Trash · %1.</numerusform></translation>
    </message>
</context>
</TS>