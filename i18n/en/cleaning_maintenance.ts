<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Manutenzione</source>
        <translation>Maintenance</translation>
    </message>
    <message>
        <source>Operazioni di sistema una tantum: ognuna chiede la password di amministratore prima di procedere</source>
        <translation>One-off system tasks: each asks for the administrator password before going ahead</translation>
    </message>
    <message>
        <source>In corso…</source>
        <translation>Running…</translation>
    </message>
    <message>
        <source>Esegui</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Continua</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Svuota cache DNS</source>
        <translation>Flush DNS cache</translation>
    </message>
    <message>
        <source>Cancella gli indirizzi dei siti memorizzati temporaneamente: utile se un sito non si carica più correttamente dopo un cambio di server.</source>
        <translation>Clears the temporarily stored addresses of websites: useful when a site no longer loads properly after a server change.</translation>
    </message>
    <message>
        <source>Svuotare la cache DNS? Verrà chiesta la password di amministratore.</source>
        <translation>Flush the DNS cache? You will be asked for the administrator password.</translation>
    </message>
    <message>
        <source>Reindicizza Spotlight</source>
        <translation>Reindex Spotlight</translation>
    </message>
    <message>
        <source>Ricostruisce da zero l'indice di ricerca del Mac: utile se Spotlight non trova più file che esistono davvero.</source>
        <translation>Rebuilds the Mac's search index from scratch: useful when Spotlight no longer finds files that really exist.</translation>
    </message>
    <message>
        <source>Il Mac potrebbe rallentare per qualche ora mentre l'indice viene ricostruito in background.</source>
        <translation>The Mac may slow down for a few hours while the index is rebuilt in the background.</translation>
    </message>
    <message>
        <source>Ricostruire l'indice Spotlight del disco principale? Verrà chiesta la password di amministratore.</source>
        <translation>Rebuild the Spotlight index of the startup disk? You will be asked for the administrator password.</translation>
    </message>
    <message>
        <source>Elimina snapshot locali di Time Machine</source>
        <translation>Delete local Time Machine snapshots</translation>
    </message>
    <message>
        <source>Rimuove le copie di backup temporanee salvate sul disco interno (non i backup sul disco esterno o di rete), liberando spazio.</source>
        <translation>Removes the temporary backup copies saved on the internal disk (not the backups on an external or network disk), freeing up space.</translation>
    </message>
    <message>
        <source>Eliminare gli snapshot locali di Time Machine? Verrà chiesta la password di amministratore.</source>
        <translation>Delete the local Time Machine snapshots? You will be asked for the administrator password.</translation>
    </message>
    <message>
        <source>Operazione non riuscita.</source>
        <translation>Operation failed.</translation>
    </message>
    <message>
        <source>Cache DNS svuotata.</source>
        <translation>DNS cache flushed.</translation>
    </message>
    <message>
        <source>Ricostruzione dell'indice avviata (proseguirà in background).</source>
        <translation>Index rebuild started (it will continue in the background).</translation>
    </message>
    <message>
        <source>Snapshot locali rimossi (dove presenti).</source>
        <translation>Local snapshots removed (where present).</translation>
    </message>
    <message>
        <source>la richiesta della password di amministratore è stata annullata</source>
        <translation>the administrator password request was cancelled</translation>
    </message>
    <message>
        <source>non è stato possibile ottenere i permessi di amministratore</source>
        <translation>administrator rights could not be obtained</translation>
    </message>
    <message>
        <source>uno strumento che il comando usa non è presente su questo sistema</source>
        <translation>a tool the command uses is not present on this system</translation>
    </message>
    <message>
        <source>il sistema non ha concesso il permesso di eseguire il comando</source>
        <translation>the system did not grant permission to run the command</translation>
    </message>
    <message>
        <source>Operazione non riuscita: il sistema ha segnalato un errore (il testo è nel Registro attività).</source>
        <translation>The operation failed: the system reported an error (its text is in the Activity Log).</translation>
    </message>
    <message>
        <source>Operazione non riuscita: %1.</source>
        <translation>The operation failed: %1.</translation>
    </message>
    <message>
        <source>%1 Messaggio del sistema: %2</source>
        <translation>%1 System message: %2</translation>
    </message>
    <message>
        <source>Non disponibile su questo sistema (manca %1).</source>
        <translation>Not available on this system (%1 is missing).</translation>
    </message>
    <message>
        <source>Operazioni di sistema una tantum: quelle disponibili qui chiedono la password di amministratore prima di procedere</source>
        <translation>One-off system tasks: those available here ask for the administrator password before going ahead</translation>
    </message>
    <message>
        <source>Operazioni di sistema una tantum: su questo sistema nessuna è disponibile</source>
        <translation>One-off system tasks: none is available on this system</translation>
    </message>
</context>
</TS>