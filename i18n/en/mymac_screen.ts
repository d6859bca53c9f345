<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Esterno</source>
        <translation>External</translation>
    </message>
    <message>
        <source>%1 di %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Espelli</source>
        <translation>Eject</translation>
    </message>
    <message>
        <source>Smonta il volume e sgancia il dispositivo, come fa il Finder.</source>
        <translation>Unmounts the volume and releases the device, as the Finder does.</translation>
    </message>
    <message>
        <source>Dati</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Sistema</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Liberabile da macOS</source>
        <translation>Purgeable by macOS</translation>
    </message>
    <message>
        <source>Libero</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>«Sistema» include macOS, Preboot, Recovery e memoria virtuale: non sono file tuoi. «Liberabile da macOS» sono snapshot locali e cache che il sistema elimina da solo quando serve spazio.</source>
        <translation>“System” includes macOS, Preboot, Recovery and virtual memory: these are not your files. “Purgeable by macOS” is local snapshots and caches that the system deletes by itself when space is needed.</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>Aggiorna</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Archiviazione in dettaglio</source>
        <translation>Storage in detail</translation>
    </message>
    <message>
        <source>Spazio liberato per categoria</source>
        <translation>Space freed by category</translation>
    </message>
    <message>
        <source>Libera</source>
        <translation>Free up</translation>
    </message>
    <message>
        <source>Chiede a macOS di restituire la memoria inattiva. Serve la password di amministratore.</source>
        <translation>Asks macOS to give back inactive memory. The administrator password is needed.</translation>
    </message>
    <message>
        <source>Registro</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Apre l'elenco completo delle operazioni, giorno per giorno.</source>
        <translation>Opens the full list of operations, day by day.</translation>
    </message>
    <message>
        <source>Liberare la RAM?</source>
        <translation>Free up RAM?</translation>
    </message>
    <message>
        <source>Verrà chiesta la password di amministratore.</source>
        <translation>You will be asked for the administrator password.</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Continua</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>%1 usati di %2</source>
        <translation>%1 used of %2</translation>
    </message>
    <message>
        <source>in carica</source>
        <translation>charging</translation>
    </message>
    <message>
        <source>carica completa</source>
        <translation>fully charged</translation>
    </message>
    <message>
        <source>a batteria</source>
        <translation>on battery</translation>
    </message>
    <message>
        <source>Stato del Mac</source>
        <translation>Mac status</translation>
    </message>
    <message>
        <source>Archiviazione</source>
        <translation>Storage</translation>
    </message>
    <message>
        <source>liberi su %1</source>
        <translation>free on %1</translation>
    </message>
    <message>
        <source>disco non leggibile</source>
        <translation>disk not readable</translation>
    </message>
    <message>
        <source>Memoria</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>%1 libera</source>
        <translation>%1 free</translation>
    </message>
    <message>
        <source>Batteria</source>
        <translation>Battery</translation>
    </message>
    <message>
        <source>Dischi collegati</source>
        <translation>Connected drives</translation>
    </message>
    <message>
        <source>nessun disco esterno</source>
        <translation>no external drive</translation>
    </message>
    <message>
        <source>Spazio liberato</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>+ %1 nel Cestino</source>
        <translation>+ %1 in the Trash</translation>
    </message>
    <message>
        <source>da quando usi l'app</source>
        <translation>since you started using the app</translation>
    </message>
    <message>
        <source>Modello</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>%1 sono nel Cestino: si liberano svuotandolo.</source>
        <translation>%1 are in the Trash: emptying it frees them.</translation>
    </message>
    <message>
        <source>In uso dal %1</source>
        <translation>In use since %1</translation>
    </message>
    <message>
        <source>Il mio %1</source>
        <translation type="unfinished" />
    </message>
    <message numerus="yes">
        <source>%1 · %n cicli</source>
        <translation>
            <numerusform>%1 · %n cycle</numerusform>
            <numerusform>%1 · %n cycles</numerusform>
        </translation>
    </message>
</context>
</TS>