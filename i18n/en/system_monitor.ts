<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Buono</source>
        <translation>Good</translation>
    </message>
    <message>
        <source>Attenzione</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Critico</source>
        <translation>Critical</translation>
    </message>
    <message>
        <source>Spazzatura di sistema</source>
        <translation>System junk</translation>
    </message>
    <message>
        <source>File personali</source>
        <translation>Personal files</translation>
    </message>
    <message>
        <source>Applicazioni</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>«%1» non è un disco espellibile.</source>
        <translation>“%1” is not an ejectable disk.</translation>
    </message>
    <message>
        <source>Non è stato possibile espellere «%1»: %2 Chiudi i programmi che stanno usando il disco e riprova.</source>
        <translation>“%1” could not be ejected: %2 Quit the apps that are using the disk and try again.</translation>
    </message>
    <message>
        <source>L'espulsione non è disponibile su questo sistema.</source>
        <translation>Ejecting is not available on this system.</translation>
    </message>
    <message>
        <source>La tabella dei volumi montati non si può leggere.</source>
        <translation>The table of mounted volumes cannot be read.</translation>
    </message>
    <message>
        <source>Il volume non è più montato.</source>
        <translation>The volume is no longer mounted.</translation>
    </message>
    <message>
        <source>Il volume non si trova su un disco che si possa espellere.</source>
        <translation>The volume is not on a disk that can be ejected.</translation>
    </message>
    <message>
        <source>Il disco contiene il sistema in uso e non si può espellere.</source>
        <translation>The disk holds the running system and cannot be ejected.</translation>
    </message>
    <message>
        <source>Il servizio udisks2 non è disponibile su questo sistema.</source>
        <translation>The udisks2 service is not available on this system.</translation>
    </message>
    <message>
        <source>Il comando %1 non si può avviare: %2</source>
        <translation>The command %1 could not be started: %2</translation>
    </message>
    <message>
        <source>Il comando %1 non ha risposto in tempo.</source>
        <translation>The command %1 did not answer in time.</translation>
    </message>
    <message>
        <source>Il comando %1 non è riuscito.</source>
        <translation>The command %1 failed.</translation>
    </message>
    <message>
        <source>udisks2 non conosce il disco %1.</source>
        <translation>udisks2 does not know the disk %1.</translation>
    </message>
</context>
</TS>