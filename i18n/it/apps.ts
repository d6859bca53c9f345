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
  </context>
</TS>
