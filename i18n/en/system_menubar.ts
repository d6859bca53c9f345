<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Carico CPU</source>
        <translation>CPU load</translation>
    </message>
    <message>
        <source>Temp CPU</source>
        <translation>CPU temp</translation>
    </message>
    <message>
        <source>Ventola</source>
        <translation>Fan</translation>
    </message>
    <message>
        <source>Libera la RAM (chiede la password di amministratore)</source>
        <translation>Free up RAM (asks for the administrator password)</translation>
    </message>
    <message>
        <source>Rete</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>Batteria</source>
        <translation>Battery</translation>
    </message>
    <message>
        <source>Svuota il Cestino</source>
        <translation>Empty the Trash</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Svuota</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>Espelli tutto</source>
        <translation>Eject all</translation>
    </message>
    <message>
        <source>Questo volume non si può espellere</source>
        <translation>This volume cannot be ejected</translation>
    </message>
    <message>
        <source>Apri Tidora Ridar</source>
        <translation>Open Tidora Ridar</translation>
    </message>
    <message>
        <source>Controlla aggiornamenti…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Informazioni su Tidora Ridar</source>
        <translation>About Tidora Ridar</translation>
    </message>
    <message>
        <source>Impostazioni…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Esci da Tidora Ridar</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Informazioni su %1</source>
        <translation>About %1</translation>
    </message>
    <message>
        <source>Versione %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Espelli «%1» in sicurezza</source>
        <translation>Safely eject “%1”</translation>
    </message>
    <message>
        <source>Visita %1</source>
        <translation>Visit %1</translation>
    </message>
    <message>
        <source>Il Cestino è già vuoto.</source>
        <translation>The Trash is already empty.</translation>
    </message>
    <message>
        <source>RAM (%1)</source>
        <translation>RAM (%1)</translation>
    </message>
    <message>
        <source>In carica · piena tra %1</source>
        <translation>Charging · full in %1</translation>
    </message>
    <message>
        <source>In carica</source>
        <translation>Charging</translation>
    </message>
    <message>
        <source>Carica completa</source>
        <translation>Fully charged</translation>
    </message>
    <message>
        <source>Alimentatore collegato · carica in pausa</source>
        <translation>Power adapter connected · charging paused</translation>
    </message>
    <message>
        <source>A batteria · stima in corso</source>
        <translation>On battery · estimating</translation>
    </message>
    <message>
        <source>%1 di autonomia</source>
        <translation>%1 remaining</translation>
    </message>
    <message numerus="yes">
        <source>%n cicli di carica</source>
        <translation><numerusform>%n charge cycle</numerusform><numerusform>%n charge cycles</numerusform></translation>
    </message>
    <message>
        <source> · Risparmio energetico</source>
        <translation> · Low Power Mode</translation>
    </message>
    <message>
        <source>Disco</source>
        <translation>Disk</translation>
    </message>
    <message>
        <source>Disco collegato</source>
        <translation>Connected disk</translation>
    </message>
    <message>
        <source>Dischi collegati (%1)</source>
        <translation>Connected disks (%1)</translation>
    </message>
    <message>
        <source>%1 liberi di %2</source>
        <translation>%1 free of %2</translation>
    </message>
    <message numerus="yes">
        <source>Eliminare per sempre %n elementi (%1)? Non si potranno recuperare.</source>
        <translation><numerusform>Delete %n item (%1) for good? It cannot be recovered.</numerusform><numerusform>Delete %n items (%1) for good? They cannot be recovered.</numerusform></translation>
    </message>
    <message>
        <source>Cestino svuotato: liberati %1.</source>
        <translation>Trash emptied: %1 freed.</translation>
    </message>
    <message numerus="yes">
        <source>Liberati %1; %n elementi non sono stati eliminati.</source>
        <translation><numerusform>%1 freed; %n item was not deleted.</numerusform><numerusform>%1 freed; %n items were not deleted.</numerusform></translation>
    </message>
    <message>
        <source> (dalla barra dei menu)</source>
        <translation> (from the menu bar)</translation>
    </message>
    <message numerus="yes">
        <source>%n elementi eliminati definitivamente (dalla barra dei menu)</source>
        <translation><numerusform>%n item deleted for good (from the menu bar)</numerusform><numerusform>%n items deleted for good (from the menu bar)</numerusform></translation>
    </message>
    <message>
        <source>Batteria al %1 per cento, in carica</source>
        <translation>Battery at %1 percent, charging</translation>
    </message>
    <message>
        <source>Batteria al %1 per cento</source>
        <translation>Battery at %1 percent</translation>
    </message>
</context>
</TS>