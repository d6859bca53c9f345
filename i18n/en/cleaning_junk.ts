<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>npm: pacchetti scaricati</source>
        <translation>npm: downloaded packages</translation>
    </message>
    <message>
        <source>npx: strumenti scaricati</source>
        <translation>npx: downloaded tools</translation>
    </message>
    <message>
        <source>uv: pacchetti Python scaricati</source>
        <translation>uv: downloaded Python packages</translation>
    </message>
    <message>
        <source>Bun: pacchetti scaricati</source>
        <translation>Bun: downloaded packages</translation>
    </message>
    <message>
        <source>Cargo (Rust): pacchetti scaricati</source>
        <translation>Cargo (Rust): downloaded packages</translation>
    </message>
    <message>
        <source>pnpm: pacchetti scaricati</source>
        <translation>pnpm: downloaded packages</translation>
    </message>
    <message>
        <source>Yarn: pacchetti scaricati</source>
        <translation>Yarn: downloaded packages</translation>
    </message>
    <message>
        <source>pip: pacchetti Python scaricati</source>
        <translation>pip: downloaded Python packages</translation>
    </message>
    <message>
        <source>Maven (Java): pacchetti scaricati</source>
        <translation>Maven (Java): downloaded packages</translation>
    </message>
    <message>
        <source>Puppeteer: browser scaricati</source>
        <translation>Puppeteer: downloaded browsers</translation>
    </message>
    <message>
        <source>%1 %2 (versione vecchia)</source>
        <translation>%1 %2 (old version)</translation>
    </message>
    <message>
        <source>Cache degli strumenti di sviluppo</source>
        <translation>Developer tool caches</translation>
    </message>
    <message>
        <source>Pacchetti che npm, pnpm, pip e gli altri strumenti riscaricano da soli quando servono, ma può volerci qualche minuto: per questo partono deselezionati. Le versioni vecchie di Claude Code e Cursor Agent non servono più: usano sempre la più recente.</source>
        <translation>Packages that npm, pnpm, pip and the other tools download again by themselves when needed, though it may take a few minutes: that is why they start unselected. Old versions of Claude Code and Cursor Agent are no longer needed: they always use the most recent one.</translation>
    </message>
    <message>
        <source>Cache delle app (Application Support)</source>
        <translation>App caches (Application Support)</translation>
    </message>
    <message>
        <source>Cache di app come Claude, Visual Studio Code, Discord e Slack: le ricreano da sole. Chiudi l'app prima di pulire: quelle delle app aperte partono deselezionate.</source>
        <translation>Caches of apps such as Claude, Visual Studio Code, Discord and Slack: they recreate them by themselves. Quit the app before cleaning: those of open apps start unselected.</translation>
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
        <source>Verrà rigenerata automaticamente alla prossima build di ogni progetto.</source>
        <translation>It will be regenerated automatically at each project's next build.</translation>
    </message>
    <message>
        <source>Archivi Xcode</source>
        <translation>Xcode archives</translation>
    </message>
    <message>
        <source>Contiene le build archiviate per la distribuzione: elimina solo quelle che non ti servono più.</source>
        <translation>Holds the builds archived for distribution: delete only those you no longer need.</translation>
    </message>
    <message>
        <source>Simulatori e dispositivi vecchi</source>
        <translation>Old simulators and devices</translation>
    </message>
    <message>
        <source>Elimina anche i dati installati nei simulatori scelti.</source>
        <translation>Also deletes the data installed in the chosen simulators.</translation>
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
        <source>Sono i tuoi file scaricati: controlla prima di eliminare, potrebbero servirti ancora.</source>
        <translation>These are your downloaded files: check before deleting, you may still need them.</translation>
    </message>
    <message>
        <source>Analizzo le cache delle app…</source>
        <translation>Examining app caches…</translation>
    </message>
    <message>
        <source>Analizzo %1…</source>
        <translation>Examining %1…</translation>
    </message>
    <message>
        <source>Scansione completata</source>
        <translation>Scan complete</translation>
    </message>
    <message>
        <source>Cache delle app (container)</source>
        <translation>App caches (containers)</translation>
    </message>
    <message>
        <source>Le app le rigenerano da sole. Quelle di analisi foto e media partono deselezionate: eliminarle non fa danni, ma il Mac dovrà rianalizzare la libreria, con ore di lavoro in background.</source>
        <translation>Apps regenerate them by themselves. Those of photo and media analysis start unselected: deleting them does no harm, but the Mac will have to analyse the library again, with hours of work in the background.</translation>
    </message>
    <message>
        <source>Versioni vecchie di Gradle</source>
        <translation>Old Gradle versions</translation>
    </message>
    <message>
        <source>Se un progetto usa ancora una di queste versioni, Android Studio la riscarica da solo alla prossima build. La più recente resta deselezionata.</source>
        <translation>If a project still uses one of these versions, Android Studio downloads it again by itself at the next build. The most recent one stays unselected.</translation>
    </message>
    <message>
        <source>Tutto pulito</source>
        <translation>All clean</translation>
    </message>
    <message>
        <source>Cache per app</source>
        <translation>Caches per app</translation>
    </message>
    <message>
        <source>Ogni cartella cache, selezionabile singolarmente</source>
        <translation>Every cache folder, selectable one by one</translation>
    </message>
    <message>
        <source>Un progetto alla volta</source>
        <translation>One project at a time</translation>
    </message>
    <message>
        <source>Archivi, Simulatori, Download</source>
        <translation>Archives, Simulators, Downloads</translation>
    </message>
    <message>
        <source>Con avviso sulle categorie più delicate</source>
        <translation>With a warning on the more delicate categories</translation>
    </message>
    <message>
        <source>Pulizia file inutili</source>
        <translation>Junk Cleanup</translation>
    </message>
    <message>
        <source>Cache, log e file temporanei — scelti uno per uno, mai eliminati per sempre</source>
        <translation>Caches, logs and temporary files — picked one by one, never deleted for good</translation>
    </message>
    <message>
        <source>Nessun file temporaneo o cache da eliminare al momento.</source>
        <translation>No temporary files or caches to remove right now.</translation>
    </message>
    <message numerus="yes">
        <source>%n elementi spostati nel Cestino · %1 (si liberano svuotandolo)</source>
        <translation>
            <numerusform>%n item moved to the Trash · %1 (freed when you empty it)</numerusform>
            <numerusform>%n items moved to the Trash · %1 (freed when you empty it)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementi (%1) verranno spostati nel Cestino. Potrai recuperarli da lì in qualsiasi momento.</source>
        <translation>
            <numerusform>%n item (%1) will be moved to the Trash. You can get it back from there at any time.</numerusform>
            <numerusform>%n items (%1) will be moved to the Trash. You can get them back from there at any time.</numerusform>
        </translation>
    </message>
</context>
</TS>