<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Sconosciuto</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Buono</source>
        <translation>Good</translation>
    </message>
    <message>
        <source>Discreto</source>
        <translation>Fair</translation>
    </message>
    <message>
        <source>Da sostituire</source>
        <translation>Replace soon</translation>
    </message>
    <message>
        <source>Assistenza consigliata</source>
        <translation>Service recommended</translation>
    </message>
    <message>
        <source>Surriscaldata</source>
        <translation>Overheated</translation>
    </message>
    <message>
        <source>Non funzionante</source>
        <translation>Not working</translation>
    </message>
    <message>
        <source>Sovratensione</source>
        <translation>Over voltage</translation>
    </message>
    <message>
        <source>Guasto non specificato</source>
        <translation>Unspecified failure</translation>
    </message>
    <message>
        <source>Troppo fredda</source>
        <translation>Too cold</translation>
    </message>
    <message>
        <source>Timer di controllo scaduto</source>
        <translation>Watchdog timer expired</translation>
    </message>
    <message>
        <source>Timer di sicurezza scaduto</source>
        <translation>Safety timer expired</translation>
    </message>
    <message>
        <source>Sovracorrente</source>
        <translation>Over current</translation>
    </message>
    <message>
        <source>Calibrazione necessaria</source>
        <translation>Calibration required</translation>
    </message>
    <message>
        <source>Calda</source>
        <translation>Warm</translation>
    </message>
    <message>
        <source>Fresca</source>
        <translation>Cool</translation>
    </message>
    <message>
        <source>Troppo calda</source>
        <translation>Too hot</translation>
    </message>
    <message>
        <source>Disco di sistema</source>
        <translation>System disk</translation>
    </message>
    <message>
        <source>Memoria liberata.</source>
        <translation>Memory freed.</translation>
    </message>
    <message>
        <source>Comando non disponibile su questa versione di macOS.</source>
        <translation>Command not available on this version of macOS.</translation>
    </message>
    <message>
        <source>La liberazione della memoria non è disponibile su questo sistema.</source>
        <translation>Freeing memory is not available on this system.</translation>
    </message>
</context>
</TS>