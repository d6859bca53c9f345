<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Immagini</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Documenti</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>Archivi e installatori</source>
        <translation>Archives and installers</translation>
    </message>
    <message>
        <source>Macchine virtuali</source>
        <translation>Virtual machines</translation>
    </message>
    <message>
        <source>Backup dei dispositivi iOS</source>
        <translation>iOS device backups</translation>
    </message>
    <message>
        <source>Pacchetti e librerie</source>
        <translation>Packages and libraries</translation>
    </message>
    <message>
        <source>Altri file</source>
        <translation>Other files</translation>
    </message>
    <message>
        <source>Dischi di macchine virtuali: contengono un intero sistema operativo e i suoi dati.</source>
        <translation>Virtual machine disks: each holds a whole operating system and its data.</translation>
    </message>
    <message>
        <source>Backup completi di iPhone o iPad. Eliminali solo se hai un backup su iCloud o non ti servono più.</source>
        <translation>Full backups of an iPhone or iPad. Delete them only if you have a backup in iCloud or no longer need them.</translation>
    </message>
    <message>
        <source>Sono librerie e progetti completi (Foto, iMovie, Final Cut…), non singoli file: eliminandoli si perde tutto il contenuto.</source>
        <translation>These are whole libraries and projects (Photos, iMovie, Final Cut…), not single files: deleting one loses everything inside it.</translation>
    </message>
    <message>
        <source>Controllo file grandi in %1…</source>
        <translation>Checking large files in %1…</translation>
    </message>
    <message>
        <source>Controllo i backup dei dispositivi iOS…</source>
        <translation>Checking iOS device backups…</translation>
    </message>
    <message numerus="yes">
        <source>Esaminata la cartella utente: %n file di grandi dimensioni</source>
        <translation>
            <numerusform>Home folder examined: %n large file</numerusform>
            <numerusform>Home folder examined: %n large files</numerusform>
        </translation>
    </message>
    <message>
        <source>Controllo file vecchi in %1…</source>
        <translation>Checking old files in %1…</translation>
    </message>
    <message numerus="yes">
        <source>Esaminate %n cartelle in cerca di file non aperti da tempo</source>
        <translation>
            <numerusform>Examined %n folder for files not opened in a long time</numerusform>
            <numerusform>Examined %n folders for files not opened in a long time</numerusform>
        </translation>
    </message>
    <message>
        <source>Confronto contenuto dei file (%1/%2)…</source>
        <translation>Comparing file contents (%1/%2)…</translation>
    </message>
    <message>
        <source>Raccolgo i file da confrontare…</source>
        <translation>Gathering the files to compare…</translation>
    </message>
    <message>
        <source>Confronto contenuto dei file…</source>
        <translation>Comparing file contents…</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %n copie da %2</source>
        <translation>
            <numerusform>%1 — %n copy of %2</numerusform>
            <numerusform>%1 — %n copies of %2</numerusform>
        </translation>
    </message>
    <message>
        <source>Viene tenuta selezionata solo la copia più vecchia da conservare; le altre sono identiche al 100%.</source>
        <translation>Only the oldest copy is kept; the others are 100% identical to it.</translation>
    </message>
    <message numerus="yes">
        <source>Confrontati i file della cartella utente: %n gruppi di copie</source>
        <translation>
            <numerusform>Home folder files compared: %n set of copies</numerusform>
            <numerusform>Home folder files compared: %n sets of copies</numerusform>
        </translation>
    </message>
    <message>
        <source>Deselezionati di default</source>
        <translation>Unselected by default</translation>
    </message>
    <message>
        <source>Scegli tu cosa eliminare</source>
        <translation>You choose what to delete</translation>
    </message>
    <message>
        <source>Tutta la cartella utente</source>
        <translation>Your whole home folder</translation>
    </message>
    <message>
        <source>Comprese le cartelle che ti sei creato tu</source>
        <translation>Including the folders you made yourself</translation>
    </message>
    <message>
        <source>Raggruppati per tipo</source>
        <translation>Grouped by kind</translation>
    </message>
    <message>
        <source>Video, audio, documenti, archivi, backup iOS…</source>
        <translation>Video, audio, documents, archives, iOS backups…</translation>
    </message>
    <message>
        <source>Non modificati da 1 anno</source>
        <translation>Not modified for a year</translation>
    </message>
    <message>
        <source>Spesso file scaricati e poi dimenticati</source>
        <translation>Often files downloaded and then forgotten</translation>
    </message>
    <message>
        <source>Ordinati per anzianità</source>
        <translation>Sorted by age</translation>
    </message>
    <message>
        <source>Dal più vecchio al più recente</source>
        <translation>From the oldest to the newest</translation>
    </message>
    <message>
        <source>Hash SHA-256</source>
        <translation>SHA-256 hash</translation>
    </message>
    <message>
        <source>Confronto byte per byte, non solo per nome</source>
        <translation>Compared byte by byte, not just by name</translation>
    </message>
    <message>
        <source>Copia più vecchia tenuta</source>
        <translation>Oldest copy kept</translation>
    </message>
    <message>
        <source>Selezionata automaticamente come originale</source>
        <translation>Chosen automatically as the original</translation>
    </message>
    <message>
        <source>Sempre nel Cestino</source>
        <translation>Always to the Trash</translation>
    </message>
    <message>
        <source>Recuperabile in qualsiasi momento</source>
        <translation>Recoverable at any time</translation>
    </message>
    <message>
        <source>File grandi</source>
        <translation>Large files</translation>
    </message>
    <message>
        <source>File sopra i 50 MB in tutta la tua cartella utente, raggruppati per tipo</source>
        <translation>Files over 50 MB anywhere in your home folder, grouped by kind</translation>
    </message>
    <message>
        <source>Nessun file sopra i 50 MB trovato</source>
        <translation>No files over 50 MB found</translation>
    </message>
    <message>
        <source>Verifica di volerli eliminare davvero: potrebbero essere file importanti.</source>
        <translation>Make sure you really want to delete them: they may be important files.</translation>
    </message>
    <message>
        <source>File vecchi</source>
        <translation>Old files</translation>
    </message>
    <message>
        <source>File non toccati da almeno un anno nelle tue cartelle personali</source>
        <translation>Files untouched for at least a year in your personal folders</translation>
    </message>
    <message>
        <source>Nessun file vecchio trovato</source>
        <translation>No old files found</translation>
    </message>
    <message>
        <source>La vecchiaia da sola non garantisce che siano inutili: controlla prima di eliminarli.</source>
        <translation>Age alone does not make them useless: check them before you delete them.</translation>
    </message>
    <message>
        <source>Duplicati</source>
        <translation>Duplicates</translation>
    </message>
    <message>
        <source>Copie identiche (confronto byte per byte via SHA-256), viene sempre tenuta almeno una copia</source>
        <translation>Identical copies (compared byte by byte with SHA-256); at least one copy is always kept</translation>
    </message>
    <message>
        <source>Nessun doppione trovato</source>
        <translation>No duplicates found</translation>
    </message>
    <message>
        <source>Le copie rimanenti sono identiche al 100% a quella tenuta.</source>
        <translation>The remaining copies are 100% identical to the one kept.</translation>
    </message>
    <message>
        <source>non più verificabile: ripeti la scansione</source>
        <translation>can no longer be checked: scan again</translation>
    </message>
    <message>
        <source>tenuta: erano selezionate tutte le copie</source>
        <translation>kept: all copies were selected</translation>
    </message>
    <message>
        <source>è cambiato dopo la scansione</source>
        <translation>changed after the scan</translation>
    </message>
    <message>
        <source>tenuta: le altre copie non ci sono più o sono cambiate</source>
        <translation>kept: the other copies are gone or have changed</translation>
    </message>
    <message>
        <source>è lo stesso file di una copia che resta</source>
        <translation>it is the same file as a copy that stays</translation>
    </message>
    <message numerus="yes">
        <source>In %n gruppi sono selezionate tutte le copie: di ciascuno resta la copia più vecchia.</source>
        <translation>
            <numerusform>In %n group every copy is selected: its oldest copy stays.</numerusform>
            <numerusform>In %n groups every copy is selected: the oldest copy of each stays.</numerusform>
        </translation>
    </message>
</context>
</TS>