<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>%1 (Ollama) · %2</source>
        <translation>%1 (Ollama) · %2</translation>
    </message>
    <message>
        <source>%1/%2 (LM Studio) · %3</source>
        <translation>%1/%2 (LM Studio) · %3</translation>
    </message>
    <message>
        <source>Hugging Face</source>
        <translation>Hugging Face</translation>
    </message>
    <message>
        <source>Hugging Face, dati</source>
        <translation>Hugging Face, datasets</translation>
    </message>
    <message>
        <source>%1 (%2) · %3</source>
        <translation>%1 (%2) · %3</translation>
    </message>
    <message>
        <source>Cache di %1</source>
        <translation>%1 cache</translation>
    </message>
    <message>
        <source>Cache dyld %1</source>
        <translation>%1 dyld cache</translation>
    </message>
    <message>
        <source>Leggo i runtime installati da Xcode…</source>
        <translation>Reading the runtimes installed by Xcode…</translation>
    </message>
    <message>
        <source>Impossibile leggere i runtime installati da Xcode: per sicurezza non propongo nulla</source>
        <translation>Could not read the runtimes installed by Xcode: to be safe, nothing is proposed</translation>
    </message>
    <message>
        <source>Cerco pacchetti runtime orfani…</source>
        <translation>Looking for orphaned runtime packages…</translation>
    </message>
    <message>
        <source>Cerco le cache dei simulatori…</source>
        <translation>Looking for simulator caches…</translation>
    </message>
    <message>
        <source>Runtime simulatori installati</source>
        <translation>Installed simulator runtimes</translation>
    </message>
    <message>
        <source>Servono solo per sviluppare app iOS, iPadOS, watchOS, tvOS o visionOS. Xcode li riscarica quando servono. Rimozione definitiva.</source>
        <translation>Only needed to develop iOS, iPadOS, watchOS, tvOS or visionOS apps. Xcode downloads them again when needed. Permanent removal.</translation>
    </message>
    <message>
        <source>Pacchetti runtime orfani</source>
        <translation>Orphaned runtime packages</translation>
    </message>
    <message>
        <source>Pacchetti scaricati per runtime che non sono più installati: macOS non li elimina mai da solo. Rimozione definitiva, richiede la password di amministratore.</source>
        <translation>Packages downloaded for runtimes that are no longer installed: macOS never deletes them by itself. Permanent removal, requires the administrator password.</translation>
    </message>
    <message>
        <source>Cache dyld orfane</source>
        <translation>Orphaned dyld caches</translation>
    </message>
    <message>
        <source>Cache di runtime che non sono più installati. Rimozione definitiva, richiede la password di amministratore.</source>
        <translation>Caches of runtimes that are no longer installed. Permanent removal, requires the administrator password.</translation>
    </message>
    <message>
        <source>Cache dei simulatori</source>
        <translation>Simulator caches</translation>
    </message>
    <message>
        <source>Servono solo per avviare un simulatore: si ricreano da sole la prossima volta che ne apri uno, in qualche minuto. Per compilare le app non servono. Richiede la password di amministratore.</source>
        <translation>Only needed to start a simulator: they are recreated by themselves the next time you open one, within a few minutes. They are not needed to build apps. Requires the administrator password.</translation>
    </message>
    <message>
        <source>Runtime %1</source>
        <translation>Runtime %1</translation>
    </message>
    <message>
        <source>Pacchetto runtime %1</source>
        <translation>Runtime package %1</translation>
    </message>
    <message>
        <source>⚠️ modifiche non salvate in Git</source>
        <translation>⚠️ changes not saved in Git</translation>
    </message>
    <message>
        <source>⚠️ lavoro non inviato al server</source>
        <translation>⚠️ work not sent to the server</translation>
    </message>
    <message>
        <source>⚠️ Git non controllabile</source>
        <translation>⚠️ Git cannot be checked</translation>
    </message>
    <message numerus="yes">
        <source>%1: spostato nel Cestino solo l&apos;elenco dei file del modello. I file restano al loro posto perché %n altri elenchi di modelli Ollama non si possono leggere e potrebbero usarli (%2).</source>
        <translation>
            <numerusform>%1: only the model&apos;s list of files was moved to the Trash. Its files stay where they are because %n other Ollama model list cannot be read and may use them (%2).</numerusform>
            <numerusform>%1: only the model&apos;s list of files was moved to the Trash. Its files stay where they are because %n other Ollama model lists cannot be read and may use them (%2).</numerusform>
        </translation>
    </message>
    <message>
        <source>il progetto ha modifiche non salvate in Git</source>
        <translation>the project has changes not saved in Git</translation>
    </message>
    <message>
        <source>il progetto ha lavoro non inviato al server</source>
        <translation>the project has work not sent to the server</translation>
    </message>
    <message>
        <source>Git non ha potuto controllare il progetto</source>
        <translation>Git could not check the project</translation>
    </message>
    <message numerus="yes">
        <source>Attenzione: %n cartelle selezionate sono di progetti con lavoro che esiste solo su questo computer:</source>
        <translation>
            <numerusform>Warning: %n selected folder belongs to a project with work that exists only on this computer:</numerusform>
            <numerusform>Warning: %n selected folders belong to projects with work that exists only on this computer:</numerusform>
        </translation>
    </message>
    <message>
        <source>Xcode (simctl) non è riuscito a rimuoverlo</source>
        <translation>Xcode (simctl) could not remove it</translation>
    </message>
    <message>
        <source>non è una cartella dei runtime o delle cache dei simulatori</source>
        <translation>not a folder of the simulator runtimes or caches</translation>
    </message>
    <message>
        <source>è ancora al suo posto dopo la rimozione</source>
        <translation>still in place after the removal</translation>
    </message>
    <message>
        <source>la rimozione con la password di amministratore non è stata autorizzata o non è riuscita</source>
        <translation>the removal with the administrator password was not authorised or did not succeed</translation>
    </message>
    <message numerus="yes">
        <source>%1: spostato nel Cestino solo l&apos;elenco dei file del modello. I file restano al loro posto perché %n cartelle o elenchi di modelli Ollama non si possono leggere e potrebbero usarli (%2).</source>
        <translation>
            <numerusform>%1: only the model&apos;s list of files was moved to the Trash. Its files stay where they are because %n Ollama model folder or list cannot be read and may use them (%2).</numerusform>
            <numerusform>%1: only the model&apos;s list of files was moved to the Trash. Its files stay where they are because %n Ollama model folders or lists cannot be read and may use them (%2).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Esaminati %n runtime installati</source>
        <translation><numerusform>Examined %n installed runtime</numerusform><numerusform>Examined %n installed runtimes</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n pacchetti</source>
        <translation><numerusform>%n orphan package</numerusform><numerusform>%n orphan packages</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n cache orfani</source>
        <translation><numerusform>%n orphan cache</numerusform><numerusform>%n orphan caches</numerusform></translation>
    </message>
    <message>
        <source>%1, %2 e %3</source>
        <translation>%1, %2 and %3</translation>
    </message>
</context>
</TS>