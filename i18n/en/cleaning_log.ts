<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Indietro</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Torna a «Il mio Mac» (anche con Esc)</source>
        <translation>Back to “My Mac” (also with Esc)</translation>
    </message>
    <message>
        <source>Registro attività</source>
        <translation>Activity Log</translation>
    </message>
    <message>
        <source>Aggiorna</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Cancella registro</source>
        <translation>Clear Log</translation>
    </message>
    <message>
        <source>Nessuna operazione registrata finora: ogni pulizia fatta negli altri moduli comparirà qui.</source>
        <translation>No operations logged yet: every cleanup done in the other modules will appear here.</translation>
    </message>
    <message>
        <source>Cancellare tutto il registro?</source>
        <translation>Clear the whole log?</translation>
    </message>
    <message>
        <source>Cancella solo la cronologia delle operazioni: i file già puliti restano come sono, questa azione non li tocca.</source>
        <translation>This only clears the history of operations: files already cleaned stay as they are, this action does not touch them.</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Cancella</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Oggi</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>Ieri</source>
        <translation>Yesterday</translation>
    </message>
    <message>
        <source>Nessuna operazione registrata finora</source>
        <translation>No operations logged yet</translation>
    </message>
    <message>
        <source>· %1</source>
        <translation>· %1</translation>
    </message>
    <message>
        <source>Raggruppato per giorno</source>
        <translation>Grouped by day</translation>
    </message>
    <message>
        <source>Oggi, ieri, poi la data</source>
        <translation>Today, yesterday, then the date</translation>
    </message>
    <message>
        <source>Spazio liberato</source>
        <translation>Space freed</translation>
    </message>
    <message>
        <source>Totale complessivo in cima</source>
        <translation>Overall total at the top</translation>
    </message>
    <message>
        <source>Scansione Smart</source>
        <translation>Smart Scan</translation>
    </message>
    <message>
        <source>Pulizia file inutili</source>
        <translation>Junk Cleanup</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Privacy</translation>
    </message>
    <message>
        <source>Controllo minacce</source>
        <translation>Threat Check</translation>
    </message>
    <message>
        <source>File grandi e duplicati</source>
        <translation>Large &amp; Duplicate Files</translation>
    </message>
    <message>
        <source>Applicazioni</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>Aggiornamenti app</source>
        <translation>App Updates</translation>
    </message>
    <message>
        <source>Componenti sviluppo</source>
        <translation>Developer Components</translation>
    </message>
    <message>
        <source>Elementi di login</source>
        <translation>Login Items</translation>
    </message>
    <message>
        <source>Manutenzione</source>
        <translation>Maintenance</translation>
    </message>
    <message>
        <source>Svuota Cestino</source>
        <translation>Empty Trash</translation>
    </message>
    <message>
        <source>Il mio Mac</source>
        <translation>My Mac</translation>
    </message>
    <message>
        <source>File grandi</source>
        <translation>Large files</translation>
    </message>
    <message>
        <source>File vecchi</source>
        <translation>Old files</translation>
    </message>
    <message>
        <source>Duplicati</source>
        <translation>Duplicates</translation>
    </message>
    <message>
        <source>Sviluppatori</source>
        <translation>Developers</translation>
    </message>
    <message>
        <source>Agenti in background</source>
        <translation>Background agents</translation>
    </message>
    <message>
        <source>Disinstallazione app</source>
        <translation>App uninstall</translation>
    </message>
    <message>
        <source>Info Sistema</source>
        <translation>System Info</translation>
    </message>
    <message>
        <source>Cestino svuotato</source>
        <translation>Trash emptied</translation>
    </message>
    <message>
        <source>Rimossi definitivamente</source>
        <translation>Permanently removed</translation>
    </message>
    <message>
        <source>Spostati nel Cestino</source>
        <translation>Moved to Trash</translation>
    </message>
    <message>
        <source>Disinstallata</source>
        <translation>Uninstalled</translation>
    </message>
    <message>
        <source>Rimosse voci di avvio</source>
        <translation>Startup items removed</translation>
    </message>
    <message>
        <source>RAM liberata</source>
        <translation>RAM freed</translation>
    </message>
    <message>
        <source>Controllo aggiornamenti</source>
        <translation>Update check</translation>
    </message>
    <message>
        <source>App aggiornata</source>
        <translation>App updated</translation>
    </message>
    <message>
        <source>Aggiornamento non riuscito</source>
        <translation>Update failed</translation>
    </message>
    <message>
        <source>Svuota cache DNS</source>
        <translation>Flush DNS cache</translation>
    </message>
    <message>
        <source>Reindicizza Spotlight</source>
        <translation>Reindex Spotlight</translation>
    </message>
    <message>
        <source>Elimina snapshot locali di Time Machine</source>
        <translation>Delete local Time Machine snapshots</translation>
    </message>
    <message numerus="yes">
        <source>%n operazioni · %1 liberati · %2 spostati nel Cestino</source>
        <translation>
            <numerusform>%n operation · %1 freed · %2 moved to the Trash</numerusform>
            <numerusform>%n operations · %1 freed · %2 moved to the Trash</numerusform>
        </translation>
    </message>
</context>
</TS>