<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Non più presente sull'App Store o non trovata</source>
        <translation>No longer on the App Store, or not found</translation>
    </message>
    <message>
        <source>Feed di aggiornamento non raggiungibile</source>
        <translation>Update feed unreachable</translation>
    </message>
    <message>
        <source>API del produttore non raggiungibile</source>
        <translation>Vendor's service unreachable</translation>
    </message>
    <message>
        <source>Nel catalogo pubblico ma senza versione tracciata</source>
        <translation>In the public catalogue, but without a tracked version</translation>
    </message>
    <message>
        <source>App Apple: si aggiorna da Aggiornamento Software nelle Impostazioni di Sistema</source>
        <translation>Apple app: it updates through Software Update in System Settings</translation>
    </message>
    <message>
        <source>Catalogo pubblico non raggiungibile: riprova con la rete</source>
        <translation>Public catalogue unreachable: try again when online</translation>
    </message>
    <message>
        <source>App Store non raggiungibile: riprova con la rete</source>
        <translation>App Store unreachable: try again when online</translation>
    </message>
    <message>
        <source>Non è nell'App Store, non usa Sparkle e non è nel catalogo pubblico: controlla dal menu dell'app</source>
        <translation>Not on the App Store, does not use Sparkle and is not in the public catalogue: check from the app's own menu</translation>
    </message>
    <message>
        <source>nessuna architettura riconosciuta</source>
        <translation>no recognised architecture</translation>
    </message>
    <message>
        <source>%1 e %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>Il controllo non è terminato entro il tempo massimo.</source>
        <translation>The check did not finish within the time limit.</translation>
    </message>
    <message>
        <source>Non disponibile su questo sistema: mancano gli strumenti di macOS che verificano firme e notarizzazione.</source>
        <translation>Not available on this system: the macOS tools that check signatures and notarization are missing.</translation>
    </message>
    <message>
        <source>Confronto l'impronta dell'archivio…</source>
        <translation>Comparing the archive's checksum…</translation>
    </message>
    <message>
        <source>Verifico la firma dell'archivio…</source>
        <translation>Checking the archive's signature…</translation>
    </message>
    <message>
        <source>Controllo la firma del pacchetto…</source>
        <translation>Checking the package's signature…</translation>
    </message>
    <message>
        <source>Chiedo a macOS se il pacchetto è notarizzato…</source>
        <translation>Asking macOS whether the package is notarized…</translation>
    </message>
    <message>
        <source>Controllo che sia la stessa app…</source>
        <translation>Checking that it is the same app…</translation>
    </message>
    <message>
        <source>Verifico la firma dell'applicazione…</source>
        <translation>Checking the app's signature…</translation>
    </message>
    <message>
        <source>Controllo che sia lo stesso sviluppatore…</source>
        <translation>Checking that it comes from the same developer…</translation>
    </message>
    <message>
        <source>Chiedo a macOS se l'app è notarizzata…</source>
        <translation>Asking macOS whether the app is notarized…</translation>
    </message>
    <message>
        <source>Controllo che giri su questo Mac…</source>
        <translation>Checking that it runs on this Mac…</translation>
    </message>
    <message>
        <source>L'archivio non viaggia su una connessione sicura (%1): non lo scarichiamo.</source>
        <translation>The archive is not served over a secure connection (%1): it will not be downloaded.</translation>
    </message>
    <message>
        <source>Il download è stato dirottato su una connessione non sicura (%1): interrotto.</source>
        <translation>The download was redirected to an insecure connection (%1): stopped.</translation>
    </message>
    <message>
        <source>Scaricamento non riuscito: %1</source>
        <translation>Download failed: %1</translation>
    </message>
    <message>
        <source>L'archivio scaricato non ha la dimensione dichiarata dallo sviluppatore (attesi %1 byte, ricevuti %2). Non lo installiamo.</source>
        <translation>The downloaded archive does not have the size the developer published (expected %1 bytes, received %2). It will not be installed.</translation>
    </message>
    <message>
        <source>L'archivio contiene la versione per %1, mentre questo Mac è %2: l'app non si avvierebbe. Scaricala dal sito del produttore scegliendo la variante giusta.</source>
        <translation>The archive contains the version for %1, while this Mac is %2: the app would not start. Download it from the developer's website, choosing the right variant.</translation>
    </message>
    <message>
        <source>L'archivio contiene solo la versione per %1, mentre l'app installata gira già in modo nativo su questo Mac. Installarla sarebbe un passo indietro: interrotto.</source>
        <translation>The archive only contains the version for %1, while the installed app already runs natively on this Mac. Installing it would be a step back: stopped.</translation>
    </message>
    <message>
        <source>Formato dell'archivio non gestito (%1).</source>
        <translation>Unsupported archive format (%1).</translation>
    </message>
    <message>
        <source>L'archivio contiene un'app diversa da quella da aggiornare (atteso %1, trovato %2).</source>
        <translation>The archive contains a different app from the one to update (expected %1, found %2).</translation>
    </message>
    <message>
        <source>La firma dell'app scaricata non è integra: %1</source>
        <translation>The downloaded app's signature is not intact: %1</translation>
    </message>
    <message>
        <source>L'app scaricata è firmata da uno sviluppatore diverso (installata: %1, scaricata: %2). Non la installiamo.</source>
        <translation>The downloaded app is signed by a different developer (installed: %1, downloaded: %2). It will not be installed.</translation>
    </message>
    <message>
        <source>macOS non considera sicura l'app scaricata: non risulta notarizzata da Apple. %1</source>
        <translation>macOS does not consider the downloaded app safe: it is not notarized by Apple. %1</translation>
    </message>
    <message>
        <source>L'archivio contiene la versione %1, non più recente di quella installata (%2).</source>
        <translation>The archive contains version %1, which is not newer than the installed one (%2).</translation>
    </message>
    <message>
        <source>%1 è ancora in esecuzione e non si è chiusa. Chiudila e riprova.</source>
        <translation>%1 is still running and did not quit. Quit it and try again.</translation>
    </message>
    <message>
        <source>Installazione non riuscita: %1</source>
        <translation>Installation failed: %1</translation>
    </message>
    <message>
        <source>Installazione non riuscita (%1). La versione precedente è stata rimessa al suo posto.</source>
        <translation>Installation failed (%1). The previous version has been put back in place.</translation>
    </message>
    <message>
        <source>La firma dell'archivio non corrisponde alla chiave pubblica dell'app installata. L'archivio è stato alterato o non proviene dallo sviluppatore: interrotto.</source>
        <translation>The archive's signature does not match the installed app's public key. The archive has been tampered with or does not come from the developer: stopped.</translation>
    </message>
    <message>
        <source>L'archivio scaricato non corrisponde all'impronta pubblicata dal catalogo: potrebbe essere stato alterato, oppure il catalogo è disallineato rispetto al produttore. Non lo installiamo.</source>
        <translation>The downloaded archive does not match the checksum published by the catalogue: it may have been tampered with, or the catalogue is out of step with the developer. It will not be installed.</translation>
    </message>
    <message>
        <source>Nell'archivio scaricato non c'è nessuna applicazione.</source>
        <translation>There is no application in the downloaded archive.</translation>
    </message>
    <message>
        <source>L'app installata non ha una firma con Team ID: non possiamo verificare che l'aggiornamento venga dallo stesso sviluppatore, quindi non lo installiamo.</source>
        <translation>The installed app has no signature with a Team ID: there is no way to check that the update comes from the same developer, so it will not be installed.</translation>
    </message>
    <message>
        <source>Tidora Ridar non può sostituire sé stessa da qui: usa «Controlla aggiornamenti…» nel menu dell'app.</source>
        <translation>Tidora Ridar cannot replace itself from here: use “Check for Updates…” in the app menu.</translation>
    </message>
    <message>
        <source>Su questo sistema non si possono verificare la firma e la notarizzazione dell'app scaricata: l'aggiornamento non viene installato.</source>
        <translation>On this system the downloaded app's signature and notarization cannot be checked: the update will not be installed.</translation>
    </message>
    <message>
        <source>Scaricamento non riuscito.</source>
        <translation>Download failed.</translation>
    </message>
    <message>
        <source>La firma dell'app scaricata non è integra: non la installiamo.</source>
        <translation>The downloaded app's signature is not intact: it will not be installed.</translation>
    </message>
    <message>
        <source>macOS non considera sicura l'app scaricata: non risulta notarizzata da Apple.</source>
        <translation>macOS does not consider the downloaded app safe: it is not notarized by Apple.</translation>
    </message>
    <message>
        <source>Installazione non riuscita.</source>
        <translation>Installation failed.</translation>
    </message>
    <message>
        <source>Installazione non riuscita. La versione precedente è stata rimessa al suo posto.</source>
        <translation>Installation failed. The previous version has been put back in place.</translation>
    </message>
    <message>
        <source>Aggiornamenti app</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Confronta le versioni installate con quelle disponibili e, dove lo sviluppatore pubblica un archivio firmato, aggiorna l'app qui dentro.</source>
        <translation>Compares the installed versions with the ones available and, where the developer publishes a signed archive, updates the app right here.</translation>
    </message>
    <message>
        <source>Controlla aggiornamenti</source>
        <translation>Check for Updates</translation>
    </message>
    <message>
        <source>Da aggiornare</source>
        <translation>To update</translation>
    </message>
    <message>
        <source>Scarica, verifica e installa le app che pubblicano un archivio firmato, una dopo l'altra.</source>
        <translation>Downloads, verifies and installs the apps that publish a signed archive, one after another.</translation>
    </message>
    <message>
        <source>Apri Aggiornamenti dell'App Store</source>
        <translation>Open App Store Updates</translation>
    </message>
    <message>
        <source>«Catalogo» indica solo da dove abbiamo letto il numero di versione — il catalogo pubblico di Homebrew, che elenca le versioni correnti di migliaia di app. Non vuol dire che l'app sia stata installata con Homebrew.</source>
        <translation>“Catalogue” only tells where we read the version number — Homebrew's public catalogue, which lists the current versions of thousands of apps. It does not mean the app was installed with Homebrew.</translation>
    </message>
    <message>
        <source>Tutte le app verificabili sono aggiornate.</source>
        <translation>Every app that can be checked is up to date.</translation>
    </message>
    <message>
        <source>feed di aggiornamento</source>
        <translation>update feeds</translation>
    </message>
    <message>
        <source>API dei produttori</source>
        <translation>vendors' services</translation>
    </message>
    <message>
        <source>catalogo pubblico</source>
        <translation>public catalogue</translation>
    </message>
    <message>
        <source>Il controllo non ha raggiunto: %1. Le app che ne dipendono restano tra le non verificabili; riprova con la rete.</source>
        <translation>The check could not reach: %1. The apps that depend on them stay among the unverifiable ones; try again when online.</translation>
    </message>
    <message>
        <source>Su questo sistema mancano gli strumenti di macOS che verificano firme e notarizzazione: qui nessuna app si aggiorna direttamente. Apri la pagina della fonte per scaricare la nuova versione.</source>
        <translation>This system lacks the macOS tools that check signatures and notarization: no app is updated directly from here. Open the source's page to download the new version.</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Nuova versione, ma richiede un macOS più recente</source>
        <translation>New version, but it needs a newer macOS</translation>
    </message>
    <message>
        <source>Hai macOS %1</source>
        <translation>You have macOS %1</translation>
    </message>
    <message>
        <source>L'App Store non le mostra tra gli aggiornamenti: per averle serve aggiornare macOS.</source>
        <translation>The App Store does not list them among the updates: to get them, update macOS.</translation>
    </message>
    <message>
        <source>Aggiornate</source>
        <translation>Up to date</translation>
    </message>
    <message>
        <source>Non verificabili da qui</source>
        <translation>Cannot be checked from here</translation>
    </message>
    <message>
        <source>Aggiorna</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Verranno scaricate e verificate una alla volta. Le app aperte tra queste verranno chiuse, e ogni versione precedente finisce nel Cestino. Se una verifica non passa, quella app viene saltata e le altre proseguono.</source>
        <translation>They are downloaded and verified one at a time. Those of them that are open will be quit, and each previous version goes to the Trash. If a check fails, that app is skipped and the others go on.</translation>
    </message>
    <message>
        <source>Aggiorna tutte</source>
        <translation>Update All</translation>
    </message>
    <message>
        <source>Dettagli tecnici</source>
        <translation>Technical details</translation>
    </message>
    <message>
        <source>Copia</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Chiudi</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Dettagli</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Scarica l'archivio firmato dallo sviluppatore, ne verifica firma e notarizzazione, poi sostituisce l'app. La versione precedente finisce nel Cestino.</source>
        <translation>Downloads the archive signed by the developer, verifies its signature and notarization, then replaces the app. The previous version goes to the Trash.</translation>
    </message>
    <message>
        <source>Cerco le app installate…</source>
        <translation>Looking for installed apps…</translation>
    </message>
    <message>
        <source>Scopri quali app hanno una versione più recente</source>
        <translation>Find out which apps have a newer version</translation>
    </message>
    <message>
        <source>Ultimo controllo: %1</source>
        <translation>Last check: %1</translation>
    </message>
    <message>
        <source>Controllo in corso…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>Controlla di nuovo</source>
        <translation>Check Again</translation>
    </message>
    <message>
        <source>App dell'App Store</source>
        <translation>App Store apps</translation>
    </message>
    <message>
        <source>Versione corrente letta dal catalogo pubblico di Apple</source>
        <translation>Current version read from Apple's public catalogue</translation>
    </message>
    <message>
        <source>Aggiornamento diretto</source>
        <translation>Direct update</translation>
    </message>
    <message>
        <source>Archivio firmato dallo sviluppatore: scaricato, verificato e installato da qui</source>
        <translation>Archive signed by the developer: downloaded, verified and installed from here</translation>
    </message>
    <message>
        <source>Catalogo pubblico e API dei produttori</source>
        <translation>Public catalogue and vendors' services</translation>
    </message>
    <message>
        <source>Versioni correnti di migliaia di app fuori dall'App Store, anche senza Homebrew installato</source>
        <translation>Current versions of thousands of apps outside the App Store, even without Homebrew installed</translation>
    </message>
    <message>
        <source>Verifica prima di installare</source>
        <translation>Verified before installing</translation>
    </message>
    <message>
        <source>Stesso sviluppatore e notarizzazione Apple, altrimenti non si installa</source>
        <translation>Same developer and Apple notarization, or it is not installed</translation>
    </message>
    <message>
        <source>da aggiornare</source>
        <translation>to update</translation>
    </message>
    <message>
        <source>aggiornate</source>
        <translation>up to date</translation>
    </message>
    <message>
        <source>non verificabili</source>
        <translation>cannot be checked</translation>
    </message>
    <message>
        <source>richiedono macOS più recente</source>
        <translation>need a newer macOS</translation>
    </message>
    <message>
        <source>Produttore</source>
        <translation>Vendor</translation>
    </message>
    <message>
        <source>Catalogo</source>
        <translation>Catalogue</translation>
    </message>
    <message>
        <source>Altro</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Versione letta dal catalogo pubblico dell'App Store di Apple.</source>
        <translation>Version read from Apple's public App Store catalogue.</translation>
    </message>
    <message>
        <source>Versione letta dal feed di aggiornamento pubblicato dallo sviluppatore.</source>
        <translation>Version read from the update feed the developer publishes.</translation>
    </message>
    <message>
        <source>Versione letta dall'API ufficiale del produttore.</source>
        <translation>Version read from the vendor's official service.</translation>
    </message>
    <message>
        <source>Versione letta dal catalogo pubblico di Homebrew, usato qui solo come elenco di riferimento delle versioni. Non significa che l'app sia stata installata con Homebrew.</source>
        <translation>Version read from Homebrew's public catalogue, used here only as a reference list of versions. It does not mean the app was installed with Homebrew.</translation>
    </message>
    <message>
        <source>Nessuna fonte pubblica da interrogare per questa app.</source>
        <translation>No public source to ask about this app.</translation>
    </message>
    <message>
        <source>Apri nell'App Store</source>
        <translation>Open in App Store</translation>
    </message>
    <message>
        <source>Apri l'app</source>
        <translation>Open the App</translation>
    </message>
    <message>
        <source>Apri la pagina dell'aggiornamento</source>
        <translation>Open the update page</translation>
    </message>
    <message>
        <source>Apre la pagina dell'aggiornamento pubblicata dallo sviluppatore.</source>
        <translation>Opens the update page the developer publishes.</translation>
    </message>
    <message>
        <source>Sito del produttore</source>
        <translation>Developer's Website</translation>
    </message>
    <message>
        <source>Apre la pagina dell'app nell'App Store, dove si installa.</source>
        <translation>Opens the app's page in the App Store, where it is installed.</translation>
    </message>
    <message>
        <source>Apre l'app: con Sparkle propone lei l'aggiornamento, verificato con la firma dello sviluppatore.</source>
        <translation>Opens the app: with Sparkle it offers the update itself, verified with the developer's signature.</translation>
    </message>
    <message>
        <source>Versione secondo il catalogo pubblico di Homebrew, che può restare indietro di qualche giorno rispetto al produttore. Scarica dal sito ufficiale.</source>
        <translation>Version according to Homebrew's public catalogue, which can lag a few days behind the developer. Download from the official website.</translation>
    </message>
    <message>
        <source>Controlla dal menu dell'app.</source>
        <translation>Check from the app's own menu.</translation>
    </message>
    <message>
        <source>stesso sviluppatore (%1)</source>
        <translation>same developer (%1)</translation>
    </message>
    <message>
        <source>notarizzata da Apple</source>
        <translation>notarized by Apple</translation>
    </message>
    <message>
        <source>firma dell'archivio valida</source>
        <translation>archive signature valid</translation>
    </message>
    <message>
        <source>versione precedente nel Cestino</source>
        <translation>previous version in the Trash</translation>
    </message>
    <message>
        <source>App universale: se l'App Store non la propone, richiede un macOS più recente del tuo (%1).</source>
        <translation>Universal app: if the App Store does not offer it, it needs a newer macOS than yours (%1).</translation>
    </message>
    <message>
        <source>%1 → %2 · richiede macOS %3</source>
        <translation>%1 → %2 · needs macOS %3</translation>
    </message>
    <message>
        <source>Aggiornata alla %1</source>
        <translation>Updated to %1</translation>
    </message>
    <message>
        <source>Il produttore annunciava la %1, ma oggi distribuisce questa.</source>
        <translation>The developer announced %1, but ships this one today.</translation>
    </message>
    <message>
        <source>Aggiorna tutte (%1)</source>
        <translation>Update All (%1)</translation>
    </message>
    <message>
        <source>Aggiornare %1?</source>
        <translation>Update %1?</translation>
    </message>
    <message>
        <source>Tidora Ridar scarica l'archivio pubblicato dallo sviluppatore, ne verifica la firma, controlla che sia firmato dallo stesso sviluppatore dell'app installata e notarizzato da Apple.</source>
        <translation>Tidora Ridar downloads the archive the developer publishes, verifies its signature, and checks that it is signed by the same developer as the installed app and notarized by Apple.</translation>
    </message>
    <message>
        <source>Tidora Ridar scarica l'archivio pubblicato dallo sviluppatore, controlla che sia firmato dallo stesso sviluppatore dell'app installata e notarizzato da Apple.</source>
        <translation>Tidora Ridar downloads the archive the developer publishes and checks that it is signed by the same developer as the installed app and notarized by Apple.</translation>
    </message>
    <message>
        <source>Questa app si aggiorna con un pacchetto installer del produttore: verrà eseguito con privilegi di amministratore e ti sarà chiesta la password.</source>
        <translation>This app updates with the developer's installer package: it runs with administrator privileges and you will be asked for your password.</translation>
    </message>
    <message>
        <source>Se %1 è aperta verrà chiusa, e la versione %2 finirà nel Cestino: da lì puoi rimetterla al suo posto se qualcosa non va.</source>
        <translation>If %1 is open it will be quit, and version %2 goes to the Trash: from there you can put it back if something goes wrong.</translation>
    </message>
    <message>
        <source>Non disponibile su questo sistema</source>
        <translation>Not available on this system</translation>
    </message>
    <message>
        <source>Leggo le versioni installate…</source>
        <translation>Reading the installed versions…</translation>
    </message>
    <message>
        <source>Chiedo all'App Store le versioni correnti…</source>
        <translation>Asking the App Store for the current versions…</translation>
    </message>
    <message>
        <source>Leggo i feed di aggiornamento delle app…</source>
        <translation>Reading the apps' update feeds…</translation>
    </message>
    <message>
        <source>Chiedo ai produttori le versioni correnti…</source>
        <translation>Asking the vendors for the current versions…</translation>
    </message>
    <message>
        <source>Consulto il catalogo pubblico delle versioni…</source>
        <translation>Looking up the public catalogue of versions…</translation>
    </message>
    <message>
        <source>Controllo completato</source>
        <translation>Check complete</translation>
    </message>
    <message>
        <source> (firma verificata: team %1)</source>
        <translation> (signature verified: team %1)</translation>
    </message>
    <message>
        <source>In attesa…</source>
        <translation>Waiting…</translation>
    </message>
    <message>
        <source>Scarico…</source>
        <translation>Downloading…</translation>
    </message>
    <message>
        <source>Scarico… %1 di %2</source>
        <translation>Downloading… %1 of %2</translation>
    </message>
    <message>
        <source>Preparo l'aggiornamento…</source>
        <translation>Preparing the update…</translation>
    </message>
    <message>
        <source>Estraggo l'archivio…</source>
        <translation>Extracting the archive…</translation>
    </message>
    <message>
        <source>Installo…</source>
        <translation>Installing…</translation>
    </message>
    <message>
        <source>Fatto.</source>
        <translation>Done.</translation>
    </message>
    <message>
        <source>indirizzo sconosciuto</source>
        <translation>unknown address</translation>
    </message>
    <message>
        <source>il server ha risposto %1</source>
        <translation>the server answered %1</translation>
    </message>
    <message>
        <source>Impossibile creare la cartella %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>l'archivio contiene troppi elementi</source>
        <translation>the archive holds too many items</translation>
    </message>
    <message>
        <source>l'archivio contiene un percorso non ammesso: %1</source>
        <translation>the archive holds a path that is not allowed: %1</translation>
    </message>
    <message>
        <source>l'archivio è più grande di quanto ammesso</source>
        <translation>the archive is larger than allowed</translation>
    </message>
    <message>
        <source>estrazione dello zip non riuscita</source>
        <translation>unpacking the zip failed</translation>
    </message>
    <message>
        <source>estrazione dell'archivio non riuscita</source>
        <translation>unpacking the archive failed</translation>
    </message>
    <message>
        <source>non è stato possibile montare l'immagine disco</source>
        <translation>the disk image could not be mounted</translation>
    </message>
    <message>
        <source>copia non riuscita</source>
        <translation>copy failed</translation>
    </message>
    <message>
        <source>copia dall'immagine disco non riuscita</source>
        <translation>copying from the disk image failed</translation>
    </message>
    <message>
        <source>autorizzazione negata</source>
        <translation>authorization denied</translation>
    </message>
    <message>
        <source>%1. La versione precedente non è tornata al suo posto: è in %2</source>
        <translation>%1. The previous version did not go back in its place: it is in %2</translation>
    </message>
    <message>
        <source>impossibile spostare %1 in %2</source>
        <translation>cannot move %1 to %2</translation>
    </message>
    <message>
        <source>la cartella %1 non è scrivibile</source>
        <translation>the folder %1 is not writable</translation>
    </message>
    <message>
        <source>%1. La versione precedente non è tornata al suo posto: è nel Cestino, in %2</source>
        <translation>%1. The previous version did not go back in place: it is in the Trash, at %2</translation>
    </message>
    <message>
        <source>nessuna firma</source>
        <translation>no signature</translation>
    </message>
    <message>
        <source>il pacchetto non è firmato</source>
        <translation>the package is not signed</translation>
    </message>
    <message>
        <source>l'installer del produttore ha segnalato un errore</source>
        <translation>the developer's installer reported an error</translation>
    </message>
    <message>
        <source>Aggiornamento interrotto: l'app installata non è stata modificata.</source>
        <translation>Update stopped: the installed app was not changed.</translation>
    </message>
    <message>
        <source>l'archivio supera la dimensione massima ammessa (%1)</source>
        <translation>the archive is larger than the maximum allowed (%1)</translation>
    </message>
    <message>
        <source>il download non si è concluso entro il tempo massimo</source>
        <translation>the download did not finish within the time allowed</translation>
    </message>
    <message>
        <source>Interrompo…</source>
        <translation>Stopping…</translation>
    </message>
    <message>
        <source>Interrompi</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>il nome dell'app o del suo eseguibile contiene caratteri di controllo</source>
        <translation>the name of the app or of its executable contains control characters</translation>
    </message>
    <message>
        <source>il nome del pacchetto contiene caratteri di controllo</source>
        <translation>the package's name contains control characters</translation>
    </message>
    <message>
        <source>il pacchetto non è un file singolo e non può essere installato</source>
        <translation>the package is not a single file and cannot be installed</translation>
    </message>
    <message>
        <source>il pacchetto è cambiato dopo i controlli: non lo installiamo</source>
        <translation>the package changed after it was checked: we are not installing it</translation>
    </message>
    <message>
        <source>Team ID non riconosciuto: %1</source>
        <translation>Unrecognised Team ID: %1</translation>
    </message>
    <message>
        <source>Confronta le versioni installate con quelle disponibili e, dove c'è una versione nuova, apre la pagina da cui scaricarla.</source>
        <translation>Compares the installed versions with the ones available and, where there is a new version, opens the page to download it from.</translation>
    </message>
    <message>
        <source>Pagina dell'aggiornamento</source>
        <translation>Update page</translation>
    </message>
    <message>
        <source>Dove lo sviluppatore pubblica un archivio, si apre la sua pagina per scaricarlo</source>
        <translation>Where the developer publishes an archive, its page opens so you can download it</translation>
    </message>
    <message>
        <source>Nessuna installazione da qui</source>
        <translation>No installing from here</translation>
    </message>
    <message>
        <source>Su questo sistema mancano i controlli di firma di macOS: l'app non viene sostituita</source>
        <translation>This system lacks the macOS signature checks: the app is not replaced</translation>
    </message>
    <message numerus="yes">
        <source>%1 da aggiornare su %n app</source>
        <translation>
            <numerusform>%1 to update out of %n app</numerusform>
            <numerusform>%1 to update out of %n apps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Aggiornare %n app?</source>
        <translation>
            <numerusform>Update %n app?</numerusform>
            <numerusform>Update %n apps?</numerusform>
        </translation>
    </message>
    <message>
        <source>troppi reindirizzamenti</source>
        <translation>too many redirects</translation>
    </message>
    <message>
        <source>il server ha smesso di rispondere (tempo di attesa scaduto)</source>
        <translation>the server stopped answering (timed out)</translation>
    </message>
    <message>
        <source>il server ha rifiutato la connessione</source>
        <translation>the server refused the connection</translation>
    </message>
    <message>
        <source>il server ha chiuso la connessione prima della fine</source>
        <translation>the server closed the connection before the end</translation>
    </message>
    <message>
        <source>server non trovato</source>
        <translation>server not found</translation>
    </message>
    <message>
        <source>connessione sicura non riuscita: il certificato del server non è stato accettato</source>
        <translation>secure connection failed: the server's certificate was not accepted</translation>
    </message>
    <message>
        <source>la rete non è disponibile</source>
        <translation>the network is not available</translation>
    </message>
    <message>
        <source>il proxy di rete non ha lasciato passare la richiesta</source>
        <translation>the network proxy did not let the request through</translation>
    </message>
    <message>
        <source>il server ha dato una risposta non valida</source>
        <translation>the server gave an invalid answer</translation>
    </message>
    <message>
        <source>errore di rete</source>
        <translation>network error</translation>
    </message>
    <message>
        <source>l'archivio contiene cartelle annidate troppo in profondità</source>
        <translation>the archive holds folders nested too deep</translation>
    </message>
    <message>
        <source>l'archivio contiene cartelle che non si possono leggere</source>
        <translation>the archive holds folders that cannot be read</translation>
    </message>
    <message>
        <source>[… il testo continua: «Copia» lo copia intero …]</source>
        <translation>[… the text goes on: “Copy” copies all of it …]</translation>
    </message>
    <message>
        <source>l'estrazione dell'archivio ha richiesto troppo tempo</source>
        <translation>unpacking the archive took too long</translation>
    </message>
    <message>
        <source>%1 non è andata nel Cestino (%2)</source>
        <translation>%1 did not go to the Trash (%2)</translation>
    </message>
</context>
</TS>