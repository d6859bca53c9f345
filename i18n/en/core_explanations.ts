<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Un modello di intelligenza artificiale scaricato con Ollama, per usarlo sul tuo Mac senza Internet.</source>
        <translation>An artificial intelligence model downloaded with Ollama, to use it on your Mac without the Internet.</translation>
    </message>
    <message>
        <source>Non lo puoi più usare in Ollama né nelle app che lo chiedono a Ollama. Le parti che ha in comune con altri modelli restano.</source>
        <translation>You can no longer use it in Ollama or in the apps that ask Ollama for it. The parts it shares with other models stay.</translation>
    </message>
    <message>
        <source>Nel Terminale: ollama pull seguito dal nome del modello. Può richiedere da qualche minuto a qualche ora.</source>
        <translation>In Terminal: ollama pull followed by the model's name. It can take from a few minutes to a few hours.</translation>
    </message>
    <message>
        <source>Un modello di intelligenza artificiale scaricato con LM Studio.</source>
        <translation>An artificial intelligence model downloaded with LM Studio.</translation>
    </message>
    <message>
        <source>Sparisce dall'elenco dei modelli di LM Studio.</source>
        <translation>It disappears from LM Studio's list of models.</translation>
    </message>
    <message>
        <source>Riscaricalo dalla sezione Discover di LM Studio. Può richiedere molto tempo.</source>
        <translation>Download it again from LM Studio's Discover section. It can take a long time.</translation>
    </message>
    <message>
        <source>Un modello o un insieme di dati scaricato da Hugging Face da un programma Python o da un'app AI.</source>
        <translation>A model or data set downloaded from Hugging Face by a Python program or an AI app.</translation>
    </message>
    <message>
        <source>Il programma che lo usava dovrà riscaricarlo la prossima volta.</source>
        <translation>The program that used it will have to download it again next time.</translation>
    </message>
    <message>
        <source>Si riscarica da solo quando un programma lo chiede di nuovo, se c'è Internet.</source>
        <translation>It downloads again by itself when a program asks for it, if there is an Internet connection.</translation>
    </message>
    <message>
        <source>I pacchetti JavaScript che il progetto ha scaricato con npm, pnpm o Yarn.</source>
        <translation>The JavaScript packages the project downloaded with npm, pnpm or Yarn.</translation>
    </message>
    <message>
        <source>Il progetto non parte e non si compila finché non li riscarichi. Il tuo codice resta com'è.</source>
        <translation>The project won't run or build until you download them again. Your code stays as it is.</translation>
    </message>
    <message>
        <source>Nella cartella del progetto: npm install (oppure pnpm install o yarn).</source>
        <translation>In the project folder: npm install (or pnpm install or yarn).</translation>
    </message>
    <message>
        <source>File di compilazione e cache di un sito fatto con Next.js, Nuxt, SvelteKit o simili.</source>
        <translation>Build files and cache of a website made with Next.js, Nuxt, SvelteKit or similar.</translation>
    </message>
    <message>
        <source>La prossima compilazione del sito sarà un po' più lenta. Il tuo codice resta com'è.</source>
        <translation>The site's next build will be a little slower. Your code stays as it is.</translation>
    </message>
    <message>
        <source>Si ricrea da sola con npm run dev o npm run build.</source>
        <translation>It is recreated by itself with npm run dev or npm run build.</translation>
    </message>
    <message>
        <source>I file di compilazione di un progetto Rust.</source>
        <translation>The build files of a Rust project.</translation>
    </message>
    <message>
        <source>La prossima compilazione riparte da zero e richiede più tempo. Il tuo codice resta com'è.</source>
        <translation>The next build starts from scratch and takes longer. Your code stays as it is.</translation>
    </message>
    <message>
        <source>Nella cartella del progetto: cargo build.</source>
        <translation>In the project folder: cargo build.</translation>
    </message>
    <message>
        <source>I file di compilazione e i pacchetti di un progetto Swift.</source>
        <translation>The build files and packages of a Swift project.</translation>
    </message>
    <message>
        <source>La prossima compilazione riparte da zero. Il tuo codice resta com'è.</source>
        <translation>The next build starts from scratch. Your code stays as it is.</translation>
    </message>
    <message>
        <source>Nella cartella del progetto: swift build, oppure aprilo in Xcode.</source>
        <translation>In the project folder: swift build, or open it in Xcode.</translation>
    </message>
    <message>
        <source>Le librerie che CocoaPods ha scaricato per un progetto iOS o Mac.</source>
        <translation>The libraries CocoaPods downloaded for an iOS or Mac project.</translation>
    </message>
    <message>
        <source>Il progetto non si compila finché non le riscarichi.</source>
        <translation>The project won't build until you download them again.</translation>
    </message>
    <message>
        <source>Nella cartella del progetto: pod install.</source>
        <translation>In the project folder: pod install.</translation>
    </message>
    <message>
        <source>I file di compilazione di un progetto Android o Java fatto con Gradle.</source>
        <translation>The build files of an Android or Java project made with Gradle.</translation>
    </message>
    <message>
        <source>Si ricreano compilando di nuovo, da Android Studio o con ./gradlew build.</source>
        <translation>They are recreated by building again, from Android Studio or with ./gradlew build.</translation>
    </message>
    <message>
        <source>Un ambiente Python: i pacchetti installati solo per questo progetto.</source>
        <translation>A Python environment: the packages installed for this project only.</translation>
    </message>
    <message>
        <source>Gli script del progetto non trovano più i loro pacchetti. Se avevi installato qualcosa a mano, va reinstallato.</source>
        <translation>The project's scripts no longer find their packages. Anything you installed by hand must be installed again.</translation>
    </message>
    <message>
        <source>Nella cartella del progetto: python3 -m venv .venv e poi pip install -r requirements.txt (o uv sync).</source>
        <translation>In the project folder: python3 -m venv .venv and then pip install -r requirements.txt (or uv sync).</translation>
    </message>
    <message>
        <source>L'indice dei tuoi progetti che un assistente AI (Continue, Aider) usa per rispondere più in fretta.</source>
        <translation>The index of your projects that an AI assistant (Continue, Aider) uses to answer faster.</translation>
    </message>
    <message>
        <source>La prima volta che riapri un progetto, l'assistente ci mette un po' a rileggerlo.</source>
        <translation>The first time you reopen a project, the assistant takes a while to read it again.</translation>
    </message>
    <message>
        <source>Si ricrea da solo.</source>
        <translation>It is recreated by itself.</translation>
    </message>
    <message>
        <source>Copie scaricate delle estensioni dell'editor, tenute dopo l'installazione.</source>
        <translation>Downloaded copies of the editor's extensions, kept after installation.</translation>
    </message>
    <message>
        <source>Niente: le estensioni installate restano e funzionano.</source>
        <translation>Nothing: the installed extensions stay and keep working.</translation>
    </message>
    <message>
        <source>Non serve rimetterle.</source>
        <translation>There is no need to put them back.</translation>
    </message>
    <message>
        <source>Registri di funzionamento (log): servono a chi sviluppa l'app per capire un errore.</source>
        <translation>Activity records (logs): they help the app's developers understand an error.</translation>
    </message>
    <message>
        <source>Niente di visibile.</source>
        <translation>Nothing you would notice.</translation>
    </message>
    <message>
        <source>L'app ne scrive di nuovi da sola.</source>
        <translation>The app writes new ones by itself.</translation>
    </message>
    <message>
        <source>I file che Xcode crea mentre compila i tuoi progetti.</source>
        <translation>The files Xcode creates while it builds your projects.</translation>
    </message>
    <message>
        <source>La prossima compilazione di ogni progetto riparte da zero e richiede più tempo.</source>
        <translation>The next build of every project starts from scratch and takes longer.</translation>
    </message>
    <message>
        <source>Xcode li ricrea alla prossima compilazione.</source>
        <translation>Xcode recreates them at the next build.</translation>
    </message>
    <message>
        <source>Una versione della tua app archiviata in Xcode per l'App Store o per la distribuzione.</source>
        <translation>A version of your app archived in Xcode for the App Store or for distribution.</translation>
    </message>
    <message>
        <source>Non puoi più ricaricare quella versione né usarne i simboli per leggere i crash degli utenti.</source>
        <translation>You can no longer upload that version or use its symbols to read your users' crash reports.</translation>
    </message>
    <message>
        <source>Non si ricrea da sola: andrebbe archiviata di nuovo dallo stesso codice.</source>
        <translation>It is not recreated by itself: it would have to be archived again from the same code.</translation>
    </message>
    <message>
        <source>File copiati da un iPhone, Apple Watch o Apple TV con quella versione di sistema: servono a Xcode per provare le app sul dispositivo.</source>
        <translation>Files copied from an iPhone, Apple Watch or Apple TV with that system version: Xcode needs them to test apps on the device.</translation>
    </message>
    <message>
        <source>Se ricolleghi un dispositivo con quella versione, Xcode deve ricopiarli: qualche minuto.</source>
        <translation>If you connect a device with that version again, Xcode has to copy them again: a few minutes.</translation>
    </message>
    <message>
        <source>Collega il dispositivo e apri Xcode: li ricopia da solo.</source>
        <translation>Connect the device and open Xcode: it copies them again by itself.</translation>
    </message>
    <message>
        <source>Un simulatore di iPhone, iPad o Watch creato da Xcode, con le app e i dati installati dentro.</source>
        <translation>An iPhone, iPad or Watch simulator created by Xcode, with the apps and data installed in it.</translation>
    </message>
    <message>
        <source>Sparisce il simulatore con tutto quello che conteneva.</source>
        <translation>The simulator disappears with everything it contained.</translation>
    </message>
    <message>
        <source>Xcode lo ricrea vuoto quando serve (Window › Devices and Simulators).</source>
        <translation>Xcode recreates it empty when needed (Window › Devices and Simulators).</translation>
    </message>
    <message>
        <source>Il sistema (iOS, watchOS…) che fa funzionare i simulatori di Xcode.</source>
        <translation>The system (iOS, watchOS…) that runs Xcode's simulators.</translation>
    </message>
    <message>
        <source>Non puoi avviare simulatori con quella versione.</source>
        <translation>You can't start simulators with that version.</translation>
    </message>
    <message>
        <source>Xcode › Impostazioni › Componenti: lo riscarichi da lì.</source>
        <translation>Xcode › Settings › Components: download it again from there.</translation>
    </message>
    <message>
        <source>Il pacchetto scaricato di un sistema per simulatori che non è più installato.</source>
        <translation>The downloaded package of a simulator system that is no longer installed.</translation>
    </message>
    <message>
        <source>Niente: non lo usa più nessuno, macOS si è solo dimenticato di cancellarlo.</source>
        <translation>Nothing: nobody uses it any more, macOS just forgot to delete it.</translation>
    </message>
    <message>
        <source>Non serve.</source>
        <translation>Not needed.</translation>
    </message>
    <message>
        <source>Una cache che velocizza l'avvio dei simulatori di Xcode.</source>
        <translation>A cache that speeds up the start of Xcode's simulators.</translation>
    </message>
    <message>
        <source>Il prossimo simulatore che avvii ci mette qualche minuto in più.</source>
        <translation>The next simulator you start takes a few more minutes.</translation>
    </message>
    <message>
        <source>Si ricrea da sola all'avvio di un simulatore.</source>
        <translation>It is recreated by itself when a simulator starts.</translation>
    </message>
    <message>
        <source>Un file che hai scaricato da Internet.</source>
        <translation>A file you downloaded from the Internet.</translation>
    </message>
    <message>
        <source>Finisce nel Cestino insieme agli altri file scelti.</source>
        <translation>It goes to the Trash along with the other chosen files.</translation>
    </message>
    <message>
        <source>Finché non svuoti il Cestino: aprilo, clic destro sul file e «Rimetti a posto».</source>
        <translation>Until you empty the Trash: open it, right-click the file and “Put Back”.</translation>
    </message>
    <message>
        <source>Una versione precedente di %1, rimasta dopo un aggiornamento.</source>
        <translation>An earlier version of %1, left behind after an update.</translation>
    </message>
    <message>
        <source>Niente: %1 usa sempre la versione più recente.</source>
        <translation>Nothing: %1 always uses the most recent version.</translation>
    </message>
    <message>
        <source>Non serve. Se mai ti servisse, %1 si riscarica da solo.</source>
        <translation>Not needed. Should you ever need it, %1 downloads it again by itself.</translation>
    </message>
    <message>
        <source>Pacchetti già scaricati da %1, tenuti per non doverli riscaricare a ogni progetto.</source>
        <translation>Packages already downloaded by %1, kept so they need not be downloaded again for every project.</translation>
    </message>
    <message>
        <source>La prossima installazione sarà più lenta, perché %1 li riscarica da Internet.</source>
        <translation>The next installation will be slower, because %1 downloads them again from the Internet.</translation>
    </message>
    <message>
        <source>Si riscaricano da soli quando servono.</source>
        <translation>They download again by themselves when needed.</translation>
    </message>
    <message>
        <source>Dati temporanei che %1 tiene per essere più veloce.</source>
        <translation>Temporary data that %1 keeps to be faster.</translation>
    </message>
    <message>
        <source>%1 li ricrea: la prima apertura può essere un po' più lenta. Se è aperta, meglio chiuderla prima.</source>
        <translation>%1 recreates them: the first launch may be a little slower. If it is open, better quit it first.</translation>
    </message>
    <message>
        <source>Si ricreano da soli.</source>
        <translation>They are recreated by themselves.</translation>
    </message>
    <message>
        <source>Dati che %1 ricava analizzando le tue foto, la musica o le mappe.</source>
        <translation>Data that %1 derives by analysing your photos, music or maps.</translation>
    </message>
    <message>
        <source>Il Mac li ricalcola da capo: per qualche ora può lavorare di più e scaldarsi.</source>
        <translation>The Mac recalculates them from scratch: for a few hours it may work harder and get warm.</translation>
    </message>
    <message>
        <source>Si ricreano da soli, ma con calma.</source>
        <translation>They are recreated by themselves, but slowly.</translation>
    </message>
</context>
</TS>