<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Profili di configurazione</source>
        <translation>Configuration profiles</translation>
    </message>
    <message>
        <source>Alcuni adware si installano come profilo invece che come voce di avvio. Controllali direttamente nel pannello di sistema.</source>
        <translation>Some adware installs itself as a profile rather than as a login item. Check them directly in the system pane.</translation>
    </message>
    <message>
        <source>Apri Impostazioni</source>
        <translation>Open Settings</translation>
    </message>
    <message>
        <source>Voci di avvio</source>
        <translation>Login items</translation>
    </message>
    <message>
        <source>Agenti in background</source>
        <translation>Background agents</translation>
    </message>
    <message>
        <source>App che si aprono da sole quando accendi il Mac</source>
        <translation>Apps that open by themselves when you start your Mac</translation>
    </message>
    <message>
        <source>Leggo le voci di avvio da System Events…</source>
        <translation>Reading the login items from System Events…</translation>
    </message>
    <message>
        <source>Elenco non disponibile qui</source>
        <translation>List not available here</translation>
    </message>
    <message>
        <source>macOS ha bloccato la lettura automatica delle voci di avvio da parte di app di terze parti. Puoi gestirle direttamente dalle Impostazioni di Sistema.</source>
        <translation>macOS blocks third-party apps from reading the login items. You can manage them directly in System Settings.</translation>
    </message>
    <message>
        <source>Nessuna voce di avvio trovata al momento.</source>
        <translation>No login items found right now.</translation>
    </message>
    <message>
        <source>Aggiorna elenco</source>
        <translation>Refresh list</translation>
    </message>
    <message>
        <source>Rimuovere dalle voci di avvio?</source>
        <translation>Remove from login items?</translation>
    </message>
    <message>
        <source>Rimuovi</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>LaunchAgents personali</source>
        <translation>Personal LaunchAgents</translation>
    </message>
    <message>
        <source>LaunchAgents di terze parti</source>
        <translation>Third-party LaunchAgents</translation>
    </message>
    <message>
        <source>Richiedono permessi admin</source>
        <translation>Require admin rights</translation>
    </message>
    <message>
        <source>Fermati prima di rimuoverli</source>
        <translation>Stopped before removal</translation>
    </message>
    <message>
        <source>launchctl unload, poi Cestino</source>
        <translation>launchctl unload, then Trash</translation>
    </message>
    <message>
        <source>Processi che le app avviano automaticamente insieme al sistema, senza comparire nel Dock</source>
        <translation>Processes that apps start automatically with the system, without showing in the Dock</translation>
    </message>
    <message>
        <source>Nessun agente di terze parti trovato</source>
        <translation>No third-party agents found</translation>
    </message>
    <message>
        <source>L'agente verrà prima fermato, poi spostato nel Cestino.</source>
        <translation>The agent will be stopped first, then moved to the Trash.</translation>
    </message>
    <message>
        <source>Gli agenti verranno prima fermati, poi spostati nel Cestino.</source>
        <translation>The agents will be stopped first, then moved to the Trash.</translation>
    </message>
    <message numerus="yes">
        <source>Esaminati %n agenti di avvio, esclusi quelli di sistema</source>
        <translation><numerusform>Examined %n login agent, system ones excluded</numerusform><numerusform>Examined %n login agents, system ones excluded</numerusform></translation>
    </message>
    <message>
        <source>Controllo i tuoi agenti…</source>
        <translation>Checking your agents…</translation>
    </message>
    <message>
        <source>Controllo gli agenti di terze parti…</source>
        <translation>Checking third-party agents…</translation>
    </message>
    <message>
        <source>I tuoi agenti</source>
        <translation>Your agents</translation>
    </message>
    <message>
        <source>Agenti di terze parti (tutti gli utenti)</source>
        <translation>Third-party agents (all users)</translation>
    </message>
    <message>
        <source>Richiedono i permessi di amministratore: se la rimozione non riesce, prova a ripetere l'operazione da un account admin.</source>
        <translation>They require administrator rights: if removal fails, try again from an admin account.</translation>
    </message>
    <message>
        <source>Pattern noti, non firme aggiornate</source>
        <translation>Known patterns, not updated signatures</translation>
    </message>
    <message>
        <source>Confronto su famiglie di adware documentate</source>
        <translation>Compared against documented adware families</translation>
    </message>
    <message>
        <source>Fermato prima di rimuoverlo</source>
        <translation>Stopped before removal</translation>
    </message>
    <message>
        <source>Non sostituisce un antivirus</source>
        <translation>Not a replacement for antivirus</translation>
    </message>
    <message>
        <source>Per una protezione completa serve un prodotto dedicato</source>
        <translation>Full protection needs a dedicated product</translation>
    </message>
    <message>
        <source>Controllo minacce</source>
        <translation>Threat Check</translation>
    </message>
    <message>
        <source>Cerca pattern noti di adware tra le voci di avvio automatico — non è un antivirus completo</source>
        <translation>Looks for known adware patterns among the startup items — not a full antivirus</translation>
    </message>
    <message>
        <source>Nessun pattern di adware noto trovato tra le voci di avvio automatico.</source>
        <translation>No known adware patterns found among the startup items.</translation>
    </message>
    <message>
        <source>L'elemento verrà prima fermato, poi spostato nel Cestino.</source>
        <translation>The item will be stopped first, then moved to the Trash.</translation>
    </message>
    <message>
        <source>Gli elementi verranno prima fermati, poi spostati nel Cestino.</source>
        <translation>The items will be stopped first, then moved to the Trash.</translation>
    </message>
    <message numerus="yes">
        <source>Esaminate %n voci di avvio in %1 cartelle</source>
        <translation><numerusform>Examined %n startup item in %1 folders</numerusform><numerusform>Examined %n startup items in %1 folders</numerusform></translation>
    </message>
    <message>
        <source>Controllo %1…</source>
        <translation>Checking %1…</translation>
    </message>
    <message>
        <source>Elementi sospetti trovati</source>
        <translation>Suspicious items found</translation>
    </message>
    <message>
        <source>Corrispondono a pattern di adware noti. Verifica comunque prima di rimuovere: nessun controllo automatico è infallibile al 100%.</source>
        <translation>They match known adware patterns. Check them before removing anyway: no automatic check is 100% reliable.</translation>
    </message>
    <message>
        <source>fermato ma non spostato nel Cestino: %1</source>
        <translation>stopped but not moved to the Trash: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n voci rimosse dall'avvio automatico</source>
        <translation><numerusform>%n item removed from login</numerusform><numerusform>%n items removed from login</numerusform></translation>
    </message>
    <message>
        <source>Nessuna voce rimossa: verifica il permesso di automazione verso System Events</source>
        <translation>No items removed: check the automation permission for System Events</translation>
    </message>
    <message>
        <source>Selezionate: %1 di %2</source>
        <translation>Selected: %1 of %2</translation>
    </message>
    <message numerus="yes">
        <source>%n app non si apriranno più da sole all'accensione. Le app in sé non vengono toccate.</source>
        <translation><numerusform>%n app will no longer open by itself at startup. The app itself is not touched.</numerusform><numerusform>%n apps will no longer open by themselves at startup. The apps themselves are not touched.</numerusform></translation>
    </message>
    <message>
        <source>Non è un permesso da concedere</source>
        <translation>Not a permission to grant</translation>
    </message>
    <message>
        <source>Nessun popup da approvare per questa funzione</source>
        <translation>No pop-up to approve for this feature</translation>
    </message>
    <message>
        <source>Stesso elenco, un tap più in là</source>
        <translation>Same list, one click away</translation>
    </message>
    <message>
        <source>Generali → Elementi di login</source>
        <translation>General → Login Items</translation>
    </message>
    <message>
        <source>Impostazioni di Sistema</source>
        <translation>System Settings</translation>
    </message>
    <message>
        <source>Stessa lista di Generali → Elementi di login</source>
        <translation>Same list as General → Login Items</translation>
    </message>
    <message>
        <source>Rimuove solo l'apertura automatica</source>
        <translation>Only stops it opening automatically</translation>
    </message>
    <message>
        <source>L'app in sé non viene toccata</source>
        <translation>The app itself is not touched</translation>
    </message>
    <message>
        <source>Aggiorno…</source>
        <translation>Refreshing…</translation>
    </message>
    <message>
        <source>Rimozione in corso…</source>
        <translation>Removing…</translation>
    </message>
    <message>
        <source>Rimuovi selezionate</source>
        <translation>Remove selected</translation>
    </message>
    <message>
        <source>%1 (voce illeggibile)</source>
        <translation>%1 (unreadable entry)</translation>
    </message>
    <message>
        <source>Alcuni adware si installano come profilo invece che come voce di avvio. Su questo sistema non ci sono profili di configurazione: il controllo guarda le voci di avvio.</source>
        <translation>Some adware installs itself as a profile rather than as a login item. This system has no configuration profiles: the check looks at the login items.</translation>
    </message>
    <message>
        <source>Spostato nel Cestino</source>
        <translation>Moved to Trash</translation>
    </message>
    <message>
        <source>Qui non c'è launchctl per fermarlo prima</source>
        <translation>No launchctl here to stop it first</translation>
    </message>
    <message>
        <source>Qui non c'è launchctl per fermarli prima</source>
        <translation>No launchctl here to stop them first</translation>
    </message>
    <message>
        <source>Nessuna voce rimossa: %1</source>
        <translation>No items removed: %1</translation>
    </message>
    <message>
        <source>«%1» non è una voce di avvio che si possa togliere da qui</source>
        <translation>“%1” is not a login item that can be removed from here</translation>
    </message>
    <message>
        <source>«%1» non si può disattivare perché la cartella %2 contiene già un altro elemento chiamato %3</source>
        <translation>“%1” cannot be turned off because the folder %2 already holds something else named %3</translation>
    </message>
    <message>
        <source>«%1» è cambiata dopo la lettura dell'elenco: aggiornalo e riprova</source>
        <translation>“%1” changed after the list was read: refresh the list and try again</translation>
    </message>
    <message>
        <source>«%1» risulta ancora attiva dopo la modifica</source>
        <translation>“%1” still starts after the change</translation>
    </message>
    <message>
        <source>«%1» non si lascia spostare nel Cestino</source>
        <translation>“%1” cannot be moved to the Trash</translation>
    </message>
    <message>
        <source>Su questo sistema non c&apos;è launchctl per fermarlo prima.</source>
        <translation>This system has no launchctl to stop it first.</translation>
    </message>
    <message>
        <source>Su questo sistema non c&apos;è launchctl per fermarli prima.</source>
        <translation>This system has no launchctl to stop them first.</translation>
    </message>
    <message>
        <source>Cartella autostart</source>
        <translation>Autostart folder</translation>
    </message>
    <message>
        <source>Stessa lista di %1</source>
        <translation>Same list as %1</translation>
    </message>
    <message>
        <source>App che si aprono da sole quando accedi al computer</source>
        <translation>Apps that open by themselves when you log in</translation>
    </message>
    <message>
        <source>Leggo le voci di avvio dalle cartelle autostart…</source>
        <translation>Reading the login items from the autostart folders…</translation>
    </message>
    <message numerus="yes">
        <source>%n app non si apriranno più da sole quando accedi. Le app in sé non vengono toccate.</source>
        <translation><numerusform>%n app will no longer open by itself when you log in. The app itself is not touched.</numerusform><numerusform>%n apps will no longer open by themselves when you log in. The apps themselves are not touched.</numerusform></translation>
    </message>
    <message>
        <source>«%1» non si lascia spostare nel Cestino: %2</source>
        <translation>“%1” cannot be moved to the Trash: %2</translation>
    </message>
    <message>
        <source>Il tuo file %1 è nel Cestino e al suo posto c'è una voce disattivata: per riaverlo, elimina prima questa voce, poi ripristinalo dal Cestino.</source>
        <translation>Your file %1 is in the Trash and a turned-off entry stands in its place: to get it back, first delete that entry, then restore the file from the Trash.</translation>
    </message>
    <message>
        <source>La cartella %1, che dice al sistema quali app aprire quando accedi, non si lascia leggere: %2. Puoi controllarla dalla cartella che la contiene.</source>
        <translation>The folder %1, which tells the system what to open when you log in, cannot be read: %2. You can check it in the folder that holds it.</translation>
    </message>
    <message>
        <source>non hai il permesso di leggerla</source>
        <translation>you do not have permission to read it</translation>
    </message>
    <message>
        <source>non è una cartella</source>
        <translation>it is not a folder</translation>
    </message>
    <message>
        <source>Poi aggiorna l'elenco</source>
        <translation>Then refresh the list</translation>
    </message>
    <message>
        <source>Torna quando la cartella si legge</source>
        <translation>It returns once the folder is readable</translation>
    </message>
</context>
</TS>