<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>%1 di %2 · fermo dal %3</source>
        <translation>%1 of %2 · idle since %3</translation>
    </message>
    <message>
        <source>Continue: indice dei progetti</source>
        <translation>Continue: project index</translation>
    </message>
    <message>
        <source>Aider: cache</source>
        <translation>Aider: cache</translation>
    </message>
    <message>
        <source>%1 %2 · ultimo uso %3</source>
        <translation>%1 %2 · last used %3</translation>
    </message>
    <message>
        <source>%1: pacchetti scaricati</source>
        <translation>%1: downloaded packages</translation>
    </message>
    <message>
        <source>Cerco i modelli AI scaricati…</source>
        <translation>Looking for downloaded AI models…</translation>
    </message>
    <message>
        <source>Cerco i progetti fermi da più di 3 mesi…</source>
        <translation>Looking for projects idle for more than 3 months…</translation>
    </message>
    <message>
        <source>Cerco le cache degli editor…</source>
        <translation>Looking for editor caches…</translation>
    </message>
    <message>
        <source>Cerco i file di supporto dei dispositivi di Xcode…</source>
        <translation>Looking for Xcode's device support files…</translation>
    </message>
    <message>
        <source>Cerco le cache degli strumenti di sviluppo…</source>
        <translation>Looking for development tool caches…</translation>
    </message>
    <message>
        <source>Modelli AI locali</source>
        <translation>Local AI models</translation>
    </message>
    <message>
        <source>Modelli scaricati con Ollama, LM Studio o Hugging Face. Se ti servono ancora, riscaricarli può richiedere molto tempo: per questo nessuno è selezionato. Accanto al nome c'è il giorno in cui è stato scaricato.</source>
        <translation>Models downloaded with Ollama, LM Studio or Hugging Face. If you still need them, downloading them again can take a long time: that is why none is selected. Next to the name is the day it was downloaded.</translation>
    </message>
    <message>
        <source>Progetti fermi da più di 3 mesi</source>
        <translation>Projects idle for more than 3 months</translation>
    </message>
    <message>
        <source>Pacchetti e file di compilazione di progetti che non modifichi da almeno 3 mesi. Il tuo codice non viene toccato: queste cartelle si ricreano con npm install, cargo build, swift build o pod install. Gli ambienti Python (.venv) partono deselezionati perché a volte contengono installazioni fatte a mano.</source>
        <translation>Packages and build files of projects you have not changed for at least 3 months. Your code is not touched: these folders are recreated with npm install, cargo build, swift build or pod install. Python environments (.venv) start unselected because they sometimes hold hand-made installs.</translation>
    </message>
    <message>
        <source>Cache di editor e app AI</source>
        <translation>Caches of editors and AI apps</translation>
    </message>
    <message>
        <source>Cache di VS Code, Cursor, Claude e degli altri editor e assistenti AI: si ricreano da sole. Quelle delle app aperte partono deselezionate. Impostazioni, estensioni installate, conversazioni e progetti non vengono toccati.</source>
        <translation>Caches of VS Code, Cursor, Claude and the other editors and AI assistants: they rebuild by themselves. Those of open apps start unselected. Settings, installed extensions, conversations and projects are not touched.</translation>
    </message>
    <message>
        <source>Supporto dispositivi di Xcode</source>
        <translation>Xcode device support</translation>
    </message>
    <message>
        <source>File che Xcode copia da ogni versione di iOS, watchOS o tvOS dei dispositivi che colleghi. Sono selezionati quelli non usati da 3 mesi: se ricolleghi un dispositivo con quella versione, Xcode li ricopia da solo.</source>
        <translation>Files Xcode copies from every iOS, watchOS or tvOS version of the devices you connect. Those unused for 3 months are selected: if you connect a device with that version again, Xcode copies them again by itself.</translation>
    </message>
    <message>
        <source>Cache dei gestori di pacchetti</source>
        <translation>Package manager caches</translation>
    </message>
    <message>
        <source>Pacchetti scaricati da Homebrew, pip, CocoaPods e dagli altri gestori. Si riscaricano da soli quando servono, ma con un po' di attesa: per questo partono deselezionati.</source>
        <translation>Packages downloaded by Homebrew, pip, CocoaPods and the other managers. They download again by themselves when needed, after some waiting: that is why they start unselected.</translation>
    </message>
    <message>
        <source>Il progetto ha lavoro non salvato in Git</source>
        <translation>The project has work not saved in Git</translation>
    </message>
    <message>
        <source>Ollama, LM Studio, Hugging Face: spesso decine di GB</source>
        <translation>Ollama, LM Studio, Hugging Face: often tens of GB</translation>
    </message>
    <message>
        <source>Progetti fermi</source>
        <translation>Idle projects</translation>
    </message>
    <message>
        <source>node_modules e cartelle di compilazione ferme da 3 mesi</source>
        <translation>node_modules and build folders untouched for 3 months</translation>
    </message>
    <message>
        <source>Editor e strumenti</source>
        <translation>Editors and tools</translation>
    </message>
    <message>
        <source>Cache di VS Code, Cursor, npm, uv, Claude Code</source>
        <translation>Caches of VS Code, Cursor, npm, uv, Claude Code</translation>
    </message>
    <message>
        <source>Runtime simulatori</source>
        <translation>Simulator runtimes</translation>
    </message>
    <message>
        <source>iOS, watchOS, tvOS, visionOS — decine di GB ciascuno</source>
        <translation>iOS, watchOS, tvOS, visionOS — tens of GB each</translation>
    </message>
    <message>
        <source>Pacchetti orfani</source>
        <translation>Orphaned packages</translation>
    </message>
    <message>
        <source>Restano dopo una disinstallazione: macOS non li tocca mai</source>
        <translation>Left behind after an uninstall: macOS never touches them</translation>
    </message>
    <message>
        <source>Nessun rischio</source>
        <translation>No risk</translation>
    </message>
    <message>
        <source>Xcode li riscarica quando servono davvero</source>
        <translation>Xcode downloads them again when they are really needed</translation>
    </message>
    <message>
        <source>Modelli AI e progetti</source>
        <translation>AI models and projects</translation>
    </message>
    <message>
        <source>Modelli AI scaricati, pacchetti di progetti fermi, cache degli editor e degli strumenti</source>
        <translation>Downloaded AI models, packages of idle projects, caches of editors and tools</translation>
    </message>
    <message>
        <source>Nessun modello AI, progetto fermo o cache trovati</source>
        <translation>No AI models, idle projects or caches found</translation>
    </message>
    <message>
        <source>Il tuo codice non viene toccato. Finché non svuoti il Cestino puoi rimettere tutto a posto.</source>
        <translation>Your code is not touched. Until you empty the Trash you can put everything back.</translation>
    </message>
    <message>
        <source>Xcode e simulatori</source>
        <translation>Xcode and simulators</translation>
    </message>
    <message>
        <source>Runtime e cache dei simulatori Xcode, e residui che macOS non elimina da solo</source>
        <translation>Runtimes and caches of the Xcode simulators, and leftovers that macOS does not remove by itself</translation>
    </message>
    <message>
        <source>Nessun runtime né residuo trovato</source>
        <translation>No runtimes or leftovers found</translation>
    </message>
    <message>
        <source>I runtime vengono rimossi tramite Xcode (simctl); pacchetti e cache richiedono la password di amministratore. Se un giorno ti serviranno, Xcode li riscarica e le cache si ricreano da sole.</source>
        <translation>Runtimes are removed through Xcode (simctl); packages and caches need the administrator password. Should you need them one day, Xcode downloads them again and the caches rebuild by themselves.</translation>
    </message>
    <message numerus="yes">
        <source>Trovati %n modelli AI</source>
        <translation><numerusform>Found %n AI model</numerusform><numerusform>Found %n AI models</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n cartelle in progetti fermi</source>
        <translation><numerusform>%n folder in idle projects</numerusform><numerusform>%n folders in idle projects</numerusform></translation>
    </message>
</context>
</TS>