<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="it">
  <context>
    <name>Tidora</name>
    <message numerus="yes">
      <source>Esaminati %n agenti di avvio, esclusi quelli di sistema</source>
      <translation>
        <numerusform>Esaminato %n agente di avvio, esclusi quelli di sistema</numerusform>
        <numerusform>Esaminati %n agenti di avvio, esclusi quelli di sistema</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Esaminate %n voci di avvio in %1 cartelle</source>
      <translation>
        <numerusform>Esaminata %n voce di avvio in %1 cartelle</numerusform>
        <numerusform>Esaminate %n voci di avvio in %1 cartelle</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n voci rimosse dall'avvio automatico</source>
      <translation>
        <numerusform>%n voce rimossa dall'avvio automatico</numerusform>
        <numerusform>%n voci rimosse dall'avvio automatico</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n app non si apriranno più da sole all'accensione. Le app in sé non vengono toccate.</source>
      <translation>
        <numerusform>%n app non si aprirà più da sola all'accensione. L'app in sé non viene toccata.</numerusform>
        <numerusform>%n app non si apriranno più da sole all'accensione. Le app in sé non vengono toccate.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n app non si apriranno più da sole quando accedi. Le app in sé non vengono toccate.</source>
      <translation>
        <numerusform>%n app non si aprirà più da sola quando accedi. L'app in sé non viene toccata.</numerusform>
        <numerusform>%n app non si apriranno più da sole quando accedi. Le app in sé non vengono toccate.</numerusform>
      </translation>
    </message>
  </context>
</TS>