<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Scansione Smart</source>
        <translation>Smart Scan</translation>
    </message>
    <message>
        <source>Trova cache, log e file temporanei sicuri da eliminare in pochi secondi.</source>
        <translation>Find caches, logs and temporary files that are safe to delete, in seconds.</translation>
    </message>
    <message>
        <source>Scansiona</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Trova cache, log e file temporanei sicuri da eliminare</source>
        <translation>Find caches, logs and temporary files that are safe to delete</translation>
    </message>
    <message>
        <source>Spostare nel Cestino?</source>
        <translation>Move to the Trash?</translation>
    </message>
    <message>
        <source>Sposta nel Cestino</source>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Svuota Cestino</source>
        <translation>Empty Trash</translation>
    </message>
    <message>
        <source>Elimina in modo definitivo il contenuto del Cestino di macOS</source>
        <translation>Permanently delete the contents of the macOS Trash</translation>
    </message>
    <message>
        <source>Controllo il Cestino…</source>
        <translation>Checking the Trash…</translation>
    </message>
    <message>
        <source>Questa operazione è definitiva: gli elementi eliminati da qui non potranno più essere recuperati.</source>
        <translation>This cannot be undone: items deleted here can never be recovered.</translation>
    </message>
    <message>
        <source>Cestino già vuoto</source>
        <translation>Trash already empty</translation>
    </message>
    <message>
        <source>Non c'è nulla da eliminare al momento.</source>
        <translation>There is nothing to delete right now.</translation>
    </message>
    <message>
        <source>Aggiorna</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Svuotare il Cestino?</source>
        <translation>Empty the Trash?</translation>
    </message>
    <message>
        <source>Svuota definitivamente</source>
        <translation>Delete permanently</translation>
    </message>
    <message numerus="yes">
        <source>%n categorie ripulite · %1 spostati nel Cestino (si liberano svuotandolo)</source>
        <translation>
            <numerusform>%n category cleaned · %1 moved to the Trash (freed when you empty it)</numerusform>
            <numerusform>%n categories cleaned · %1 moved to the Trash (freed when you empty it)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 verranno spostati nel Cestino. Potrai recuperarli in qualsiasi momento finché non svuoti il Cestino (dal modulo "Svuota Cestino").</source>
        <translation>%1 will be moved to the Trash. You can get them back at any time until you empty the Trash (from the "Empty Trash" module).</translation>
    </message>
    <message>
        <source>Scansione in corso…</source>
        <translation>Scanning…</translation>
    </message>
    <message>
        <source>Avvia scansione</source>
        <translation>Start scan</translation>
    </message>
    <message>
        <source>Pulizia in corso…</source>
        <translation>Cleaning…</translation>
    </message>
    <message>
        <source>Pulisci selezionati</source>
        <translation>Clean selected</translation>
    </message>
    <message>
        <source>Spazio selezionato: %1</source>
        <translation>Selected space: %1</translation>
    </message>
    <message>
        <source>Scansione rapida</source>
        <translation>Quick scan</translation>
    </message>
    <message>
        <source>Cache utente, log e file temporanei</source>
        <translation>User caches, logs and temporary files</translation>
    </message>
    <message>
        <source>File di sistema</source>
        <translation>System files</translation>
    </message>
    <message>
        <source>DerivedData, archivi e simulatori</source>
        <translation>DerivedData, archives and simulators</translation>
    </message>
    <message>
        <source>Download e Cestino</source>
        <translation>Downloads and Trash</translation>
    </message>
    <message>
        <source>Spazio recuperabile senza rischi</source>
        <translation>Space you can recover safely</translation>
    </message>
    <message>
        <source>Cache utente</source>
        <translation>User caches</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Logs</translation>
    </message>
    <message>
        <source>DerivedData Xcode</source>
        <translation>Xcode DerivedData</translation>
    </message>
    <message>
        <source>Archivi Xcode</source>
        <translation>Xcode archives</translation>
    </message>
    <message>
        <source>Contiene gli archivi (.xcarchive) usati per pubblicare le app: verifica prima di eliminare.</source>
        <translation>Holds the archives (.xcarchive) used to publish apps: check before deleting.</translation>
    </message>
    <message>
        <source>Simulatori e dispositivi vecchi</source>
        <translation>Old simulators and devices</translation>
    </message>
    <message>
        <source>Elimina i simulatori installati: dovrai riscaricarli se ti servono di nuovo.</source>
        <translation>Deletes the installed simulators: you will have to download them again if you need them.</translation>
    </message>
    <message>
        <source>Cache Gradle (Android)</source>
        <translation>Gradle cache (Android)</translation>
    </message>
    <message>
        <source>Librerie scaricate da Android Studio e Gradle: si riscaricano da sole alla prossima build, ma può volerci qualche minuto. Chiudi Android Studio prima di pulire.</source>
        <translation>Libraries downloaded by Android Studio and Gradle: they download again by themselves at the next build, though it may take a few minutes. Quit Android Studio before cleaning.</translation>
    </message>
    <message>
        <source>Download dei browser</source>
        <translation>Browser downloads</translation>
    </message>
    <message>
        <source>Può contenere file personali scaricati di recente: controlla prima di procedere.</source>
        <translation>May hold personal files downloaded recently: check before going ahead.</translation>
    </message>
    <message>
        <source>Controllo %1…</source>
        <translation>Checking %1…</translation>
    </message>
    <message>
        <source>Scansione completata</source>
        <translation>Scan complete</translation>
    </message>
    <message numerus="yes">
        <source>%n elementi eliminati · %1 liberati</source>
        <translation>
            <numerusform>%n item deleted · %1 freed</numerusform>
            <numerusform>%n items deleted · %1 freed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>. %n elementi non rimossi — se venivano da Scrivania o Documenti sincronizzati con iCloud, macOS potrebbe aver bisogno di qualche minuto per completare la cancellazione: riprova più tardi.</source>
        <translation>
            <numerusform>. %n item not removed — if it came from a Desktop or Documents folder synced with iCloud, macOS may need a few minutes to finish deleting it: try again later.</numerusform>
            <numerusform>. %n items not removed — if they came from a Desktop or Documents folder synced with iCloud, macOS may need a few minutes to finish deleting them: try again later.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi eliminati definitivamente</source>
        <translation>
            <numerusform>%n item deleted permanently</numerusform>
            <numerusform>%n items deleted permanently</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi (%1) verranno eliminati per sempre. A differenza degli altri moduli, qui non è recuperabile.</source>
        <translation>
            <numerusform>%n item (%1) will be deleted for good. Unlike the other modules, it cannot be recovered here.</numerusform>
            <numerusform>%n items (%1) will be deleted for good. Unlike the other modules, they cannot be recovered here.</numerusform>
        </translation>
    </message>
    <message>
        <source>Selezionati: %1 di %2 · %3</source>
        <translation>Selected: %1 of %2 · %3</translation>
    </message>
    <message>
        <source>Aggiorno…</source>
        <translation>Refreshing…</translation>
    </message>
    <message>
        <source>Svuotamento in corso…</source>
        <translation>Emptying…</translation>
    </message>
    <message>
        <source>Azione definitiva</source>
        <translation>Permanent action</translation>
    </message>
    <message>
        <source>A differenza degli altri moduli, qui non si torna indietro</source>
        <translation>Unlike the other modules, there is no going back here</translation>
    </message>
    <message>
        <source>Tutto selezionato di default</source>
        <translation>Everything selected by default</translation>
    </message>
    <message>
        <source>Sei già in un modulo dedicato solo a questo</source>
        <translation>You are already in a module made just for this</translation>
    </message>
    <message>
        <source>Tidora Ridar deve eliminare definitivamente dal Cestino elementi installati dall'amministratore.</source>
        <translation>Tidora Ridar needs to permanently delete items installed by the administrator from the Trash.</translation>
    </message>
    <message>
        <source>Elimina in modo definitivo il contenuto del Cestino</source>
        <translation>Permanently delete the contents of the Trash</translation>
    </message>
    <message numerus="yes">
        <source>%n elementi non eliminati: %1</source>
        <translation><numerusform>%n item not deleted: %1</numerusform><numerusform>%n items not deleted: %1</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n elementi eliminati solo in parte restano nel Cestino: %1</source>
        <translation><numerusform>%n item partly deleted stays in the Trash: %1</numerusform><numerusform>%n items partly deleted stay in the Trash: %1</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n categorie non ripulite restano nell'elenco: %1.</source>
        <translation>
            <numerusform>%n category was not cleaned and stays in the list: %1.</numerusform>
            <numerusform>%n categories were not cleaned and stay in the list: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n categorie erano già vuote: %1.</source>
        <translation>
            <numerusform>%n category was already empty: %1.</numerusform>
            <numerusform>%n categories were already empty: %1.</numerusform>
        </translation>
    </message>
</context>
</TS>