<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="it">
  <context>
    <name>Tidora</name>
    <message numerus="yes">
      <source>Esaminata la cartella utente: %n file di grandi dimensioni</source>
      <translation>
        <numerusform>Esaminata la cartella utente: %n file di grandi dimensioni</numerusform>
        <numerusform>Esaminata la cartella utente: %n file di grandi dimensioni</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Esaminate %n cartelle in cerca di file non aperti da tempo</source>
      <translation>
        <numerusform>Esaminata %n cartella in cerca di file non aperti da tempo</numerusform>
        <numerusform>Esaminate %n cartelle in cerca di file non aperti da tempo</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%1 — %n copie da %2</source>
      <translation>
        <numerusform>%1 — %n copia da %2</numerusform>
        <numerusform>%1 — %n copie da %2</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Confrontati i file della cartella utente: %n gruppi di copie</source>
      <translation>
        <numerusform>Confrontati i file della cartella utente: %n gruppo di copie</numerusform>
        <numerusform>Confrontati i file della cartella utente: %n gruppi di copie</numerusform>
      </translation>
    </message>
      <message numerus="yes">
        <source>In %n gruppi sono selezionate tutte le copie: di ciascuno resta la copia più vecchia.</source>
        <translation>
            <numerusform>In %n gruppo sono selezionate tutte le copie: ne resta la copia più vecchia.</numerusform>
            <numerusform>In %n gruppi sono selezionate tutte le copie: di ciascuno resta la copia più vecchia.</numerusform>
        </translation>
    </message>
</context>
</TS>
