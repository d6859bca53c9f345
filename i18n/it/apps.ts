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
      <source>%n residui non sono stati spostati: %1. Puoi rimuoverli dal Finder.</source>
      <translation>
        <numerusform>%n residuo non è stato spostato: %1. Puoi rimuoverlo dal Finder.</numerusform>
        <numerusform>%n residui non sono stati spostati: %1. Puoi rimuoverli dal Finder.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n residui non sono stati spostati: %1. Puoi rimuoverli dalla loro cartella.</source>
      <translation>
        <numerusform>%n residuo non è stato spostato: %1. Puoi rimuoverlo dalla sua cartella.</numerusform>
        <numerusform>%n residui non sono stati spostati: %1. Puoi rimuoverli dalla loro cartella.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n resti non sono stati spostati: %1. Puoi rimuoverli dal Finder.</source>
      <translation>
        <numerusform>%n resto non è stato spostato: %1. Puoi rimuoverlo dal Finder.</numerusform>
        <numerusform>%n resti non sono stati spostati: %1. Puoi rimuoverli dal Finder.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n resti non sono stati spostati: %1. Puoi rimuoverli dalla loro cartella.</source>
      <translation>
        <numerusform>%n resto non è stato spostato: %1. Puoi rimuoverlo dalla sua cartella.</numerusform>
        <numerusform>%n resti non sono stati spostati: %1. Puoi rimuoverli dalla loro cartella.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n residui di %1 spostati nel Cestino · %2.</source>
      <translation>
        <numerusform>%n residuo di %1 spostato nel Cestino · %2.</numerusform>
        <numerusform>%n residui di %1 spostati nel Cestino · %2.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%1 spostata nel Cestino con %n residui · %2.</source>
      <translation>
        <numerusform>%1 spostata nel Cestino con %n residuo · %2.</numerusform>
        <numerusform>%1 spostata nel Cestino con %n residui · %2.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n resti spostati nel Cestino · %1.</source>
      <translation>
        <numerusform>%n resto spostato nel Cestino · %1.</numerusform>
        <numerusform>%n resti spostati nel Cestino · %1.</numerusform>
      </translation>
    </message>
  </context>
</TS>
