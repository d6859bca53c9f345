<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>Ti chiediamo di leggere la nostra Informativa sulla privacy e i Termini e Condizioni per sapere come trattiamo le tue informazioni. Premendo Accetta dichiari di averli letti e di accettarli.</source>
        <translation>Please read our Privacy Policy and Terms and Conditions to learn how we handle your information. By pressing Accept you confirm that you have read and accept them.</translation>
    </message>
    <message>
        <source>e</source>
        <translation>and</translation>
    </message>
    <message>
        <source>Lingua dell'app</source>
        <translation>App language</translation>
    </message>
    <message>
        <source>Esci App</source>
        <translation>Quit App</translation>
    </message>
    <message>
        <source>Accetta</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Benvenuto in %1</source>
        <translation>Welcome to %1</translation>
    </message>
    <message>
        <source>Inizia</source>
        <translation>Get Started</translation>
    </message>
</context>
</TS>