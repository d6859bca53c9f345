<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="it">
  <context>
    <name>Tidora</name>
    <message numerus="yes">
      <source>%n categorie ripulite · %1 spostati nel Cestino (si liberano svuotandolo)</source>
      <translation>
        <numerusform>%n categoria ripulita · %1 spostati nel Cestino (si liberano svuotandolo)</numerusform>
        <numerusform>%n categorie ripulite · %1 spostati nel Cestino (si liberano svuotandolo)</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n elementi eliminati · %1 liberati</source>
      <translation>
        <numerusform>%n elemento eliminato · %1 liberati</numerusform>
        <numerusform>%n elementi eliminati · %1 liberati</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>. %n elementi non rimossi — se venivano da Scrivania o Documenti sincronizzati con iCloud, macOS potrebbe aver bisogno di qualche minuto per completare la cancellazione: riprova più tardi.</source>
      <translation>
        <numerusform>. %n elemento non rimosso — se veniva da Scrivania o Documenti sincronizzati con iCloud, macOS potrebbe aver bisogno di qualche minuto per completare la cancellazione: riprova più tardi.</numerusform>
        <numerusform>. %n elementi non rimossi — se venivano da Scrivania o Documenti sincronizzati con iCloud, macOS potrebbe aver bisogno di qualche minuto per completare la cancellazione: riprova più tardi.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n elementi eliminati definitivamente</source>
      <translation>
        <numerusform>%n elemento eliminato definitivamente</numerusform>
        <numerusform>%n elementi eliminati definitivamente</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n elementi (%1) verranno eliminati per sempre. A differenza degli altri moduli, qui non è recuperabile.</source>
      <translation>
        <numerusform>%n elemento (%1) verrà eliminato per sempre. A differenza degli altri moduli, qui non è recuperabile.</numerusform>
        <numerusform>%n elementi (%1) verranno eliminati per sempre. A differenza degli altri moduli, qui non è recuperabile.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n elementi non eliminati: %1</source>
      <translation><numerusform>%n elemento non eliminato: %1</numerusform><numerusform>%n elementi non eliminati: %1</numerusform></translation>
    </message>
    <message numerus="yes">
      <source>%n elementi eliminati solo in parte restano nel Cestino: %1</source>
      <translation><numerusform>%n elemento eliminato solo in parte resta nel Cestino: %1</numerusform><numerusform>%n elementi eliminati solo in parte restano nel Cestino: %1</numerusform></translation>
    </message>
    <message numerus="yes">
      <source>%n categorie non ripulite restano nell'elenco: %1.</source>
      <translation>
        <numerusform>%n categoria non è stata ripulita e resta nell'elenco: %1.</numerusform>
        <numerusform>%n categorie non sono state ripulite e restano nell'elenco: %1.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n categorie erano già vuote: %1.</source>
      <translation>
        <numerusform>%n categoria era già vuota: %1.</numerusform>
        <numerusform>%n categorie erano già vuote: %1.</numerusform>
      </translation>
    </message>
  </context>
</TS>