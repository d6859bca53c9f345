<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="it">
  <context>
    <name>Tidora</name>
    <message numerus="yes">
      <source>%n app</source>
      <translation>
        <numerusform>%n app</numerusform>
        <numerusform>%n app</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n elementi (%1) verranno spostati nel Cestino; l'app resta installata.</source>
      <translation>
        <numerusform>%n elemento (%1) verrà spostato nel Cestino; l'app resta installata.</numerusform>
        <numerusform>%n elementi (%1) verranno spostati nel Cestino; l'app resta installata.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n elementi (%1) verranno spostati nel Cestino, inclusa l'app stessa.</source>
      <translation>
        <numerusform>%n elemento (%1) verrà spostato nel Cestino: l'app stessa.</numerusform>
        <numerusform>%n elementi (%1) verranno spostati nel Cestino, inclusa l'app stessa.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Residui di %1 spostati nel Cestino · %2. %n non sono stati spostati (forse in uso): puoi rimuoverli dal Finder.</source>
      <translation>
        <numerusform>Residui di %1 spostati nel Cestino · %2. %n non è stato spostato (forse in uso): puoi rimuoverlo dal Finder.</numerusform>
        <numerusform>Residui di %1 spostati nel Cestino · %2. %n non sono stati spostati (forse in uso): puoi rimuoverli dal Finder.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%1 spostata nel Cestino · %2. %n residui non sono stati spostati (forse in uso): puoi rimuoverli dal Finder.</source>
      <translation>
        <numerusform>%1 spostata nel Cestino · %2. %n residuo non è stato spostato (forse in uso): puoi rimuoverlo dal Finder.</numerusform>
        <numerusform>%1 spostata nel Cestino · %2. %n residui non sono stati spostati (forse in uso): puoi rimuoverli dal Finder.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n elementi (%1) di app che non sono più installate. Finché non svuoti il Cestino puoi recuperarli.</source>
      <translation>
        <numerusform>%n elemento (%1) di app che non sono più installate. Finché non svuoti il Cestino puoi recuperarlo.</numerusform>
        <numerusform>%n elementi (%1) di app che non sono più installate. Finché non svuoti il Cestino puoi recuperarli.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Resti di app già disinstallate: %n elementi</source>
      <translation>
        <numerusform>Resti di app già disinstallate: %n elemento</numerusform>
        <numerusform>Resti di app già disinstallate: %n elementi</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Resti spostati nel Cestino · %1. %n non sono stati spostati (forse in uso): puoi rimuoverli dal Finder.</source>
      <translation>
        <numerusform>Resti spostati nel Cestino · %1. %n non è stato spostato (forse in uso): puoi rimuoverlo dal Finder.</numerusform>
        <numerusform>Resti spostati nel Cestino · %1. %n non sono stati spostati (forse in uso): puoi rimuoverli dal Finder.</numerusform>
      </translation>
    </message>
  </context>
</TS>
