<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>1 secondo fa</source>
        <translation>1 second ago</translation>
    </message>
    <message>
        <source>%1 secondi fa</source>
        <translation>%1 seconds ago</translation>
    </message>
    <message>
        <source>tra 1 secondo</source>
        <translation>in 1 second</translation>
    </message>
    <message>
        <source>tra %1 secondi</source>
        <translation>in %1 seconds</translation>
    </message>
    <message>
        <source>1 minuto fa</source>
        <translation>1 minute ago</translation>
    </message>
    <message>
        <source>%1 minuti fa</source>
        <translation>%1 minutes ago</translation>
    </message>
    <message>
        <source>tra 1 minuto</source>
        <translation>in 1 minute</translation>
    </message>
    <message>
        <source>tra %1 minuti</source>
        <translation>in %1 minutes</translation>
    </message>
    <message>
        <source>1 ora fa</source>
        <translation>1 hour ago</translation>
    </message>
    <message>
        <source>%1 ore fa</source>
        <translation>%1 hours ago</translation>
    </message>
    <message>
        <source>tra 1 ora</source>
        <translation>in 1 hour</translation>
    </message>
    <message>
        <source>tra %1 ore</source>
        <translation>in %1 hours</translation>
    </message>
    <message>
        <source>1 giorno fa</source>
        <translation>1 day ago</translation>
    </message>
    <message>
        <source>%1 giorni fa</source>
        <translation>%1 days ago</translation>
    </message>
    <message>
        <source>tra 1 giorno</source>
        <translation>in 1 day</translation>
    </message>
    <message>
        <source>tra %1 giorni</source>
        <translation>in %1 days</translation>
    </message>
    <message>
        <source>1 settimana fa</source>
        <translation>1 week ago</translation>
    </message>
    <message>
        <source>%1 settimane fa</source>
        <translation>%1 weeks ago</translation>
    </message>
    <message>
        <source>tra 1 settimana</source>
        <translation>in 1 week</translation>
    </message>
    <message>
        <source>tra %1 settimane</source>
        <translation>in %1 weeks</translation>
    </message>
    <message>
        <source>1 mese fa</source>
        <translation>1 month ago</translation>
    </message>
    <message>
        <source>%1 mesi fa</source>
        <translation>%1 months ago</translation>
    </message>
    <message>
        <source>tra 1 mese</source>
        <translation>in 1 month</translation>
    </message>
    <message>
        <source>tra %1 mesi</source>
        <translation>in %1 months</translation>
    </message>
    <message>
        <source>1 anno fa</source>
        <translation>1 year ago</translation>
    </message>
    <message>
        <source>%1 anni fa</source>
        <translation>%1 years ago</translation>
    </message>
    <message>
        <source>tra 1 anno</source>
        <translation>in 1 year</translation>
    </message>
    <message>
        <source>tra %1 anni</source>
        <translation>in %1 years</translation>
    </message>
    <message>
        <source>ora</source>
        <translation>now</translation>
    </message>
    <message>
        <source>Mai aperta (o non indicizzata)</source>
        <translation>Never opened (or not indexed)</translation>
    </message>
    <message>
        <source>Esci</source>
        <translation>Quit</translation>
    </message>
</context>
</TS>