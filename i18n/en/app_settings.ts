<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>Tidora</name>
    <message>
        <source>All'apertura dell'app</source>
        <translation>When the app opens</translation>
    </message>
    <message>
        <source>All'avvio di una scansione</source>
        <translation>When a scan starts</translation>
    </message>
    <message>
        <source>Al termine di un'operazione</source>
        <translation>When an operation ends</translation>
    </message>
    <message>
        <source>Quando si eliminano file</source>
        <translation>When files are removed</translation>
    </message>
    <message>
        <source>Volume %1</source>
        <translation>Volume %1</translation>
    </message>
    <message>
        <source>Ascolta</source>
        <translation>Listen</translation>
    </message>
    <message>
        <source>Accettati il %1.</source>
        <translation>Accepted on %1.</translation>
    </message>
    <message>
        <source>Effetti sonori</source>
        <translation>Sound effects</translation>
    </message>
    <message>
        <source>Attivi per impostazione predefinita all'installazione. Disattivandoli qui non sentirai più nessuno dei suoni dell'app.</source>
        <translation>On by default when the app is installed. Turn them off here and you will no longer hear any of the app's sounds.</translation>
    </message>
    <message>
        <source>Quando riprodurre un suono</source>
        <translation>When to play a sound</translation>
    </message>
    <message>
        <source>Il volume è relativo a quello del Mac. Premi ▶︎ per ascoltare il suono mentre lo regoli.</source>
        <translation>The volume is relative to the Mac's. Press ▶︎ to hear the sound while you adjust it.</translation>
    </message>
    <message>
        <source>Mostra nella barra dei menu</source>
        <translation>Show in the menu bar</translation>
    </message>
    <message>
        <source>Un'icona in alto a destra con processore, temperatura, RAM, rete e disco dal vivo, più «Libera RAM» e «Svuota Cestino» a portata di clic. Resta attiva anche con l'app chiusa e parte da sola all'accensione del Mac.</source>
        <translation>An icon at the top right with live processor, temperature, RAM, network and disk, plus “Free Up RAM” and “Empty Trash” a click away. It stays active even when the app is closed and starts by itself when the Mac starts up.</translation>
    </message>
    <message>
        <source>Lingua</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>«Automatica» usa la lingua del Mac. Vale anche per l'icona nella barra dei menu.</source>
        <translation>“Automatic” uses the Mac's language. It also applies to the menu bar icon.</translation>
    </message>
    <message>
        <source>Per cambiare lingua l'app deve riaprirsi.</source>
        <translation>The app must reopen to change the language.</translation>
    </message>
    <message>
        <source>Riavvia ora</source>
        <translation>Restart Now</translation>
    </message>
    <message>
        <source>Informazioni legali</source>
        <translation>Legal Information</translation>
    </message>
    <message>
        <source>Automatica (come il Mac)</source>
        <translation>Automatic (same as the Mac)</translation>
    </message>
    <message>
        <source>Impostazioni</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Un'icona in alto a destra con processore, temperatura, RAM, rete e disco dal vivo, più «Svuota Cestino» a portata di clic. Resta attiva anche con l'app chiusa e parte da sola all'accensione del Mac.</source>
        <translation>An icon at the top right with live processor, temperature, RAM, network and disk, plus “Empty Trash” a click away. It stays active even when the app is closed and starts by itself when the Mac starts up.</translation>
    </message>
    <message>
        <source>L'app della barra dei menu non è tra gli elementi di login: attiva l'interruttore per aggiungerla.</source>
        <translation>The menu bar app is not among the login items: turn the switch on to add it.</translation>
    </message>
    <message>
        <source>Il sistema non trova l'app della barra dei menu dove la cerca: sposta Tidora Ridar nella cartella Applicazioni e riaprila.</source>
        <translation>The system cannot find the menu bar app where it looks for it: move Tidora Ridar to the Applications folder and open it again.</translation>
    </message>
    <message>
        <source>Il sistema rifiuta la firma dell'app della barra dei menu, che non è quella di Tidora Ridar: reinstalla l'app.</source>
        <translation>The system rejects the menu bar app's signature, which is not Tidora Ridar's: reinstall the app.</translation>
    </message>
    <message>
        <source>L'avvio al login è disattivato nelle impostazioni di sistema (Elementi login): riattivalo lì.</source>
        <translation>Opening at login is turned off in System Settings (Login Items): turn it back on there.</translation>
    </message>
    <message>
        <source>Il sistema non ha accettato l'app della barra dei menu tra gli elementi di login.</source>
        <translation>The system did not accept the menu bar app as a login item.</translation>
    </message>
    <message>
        <source>L'app della barra dei menu non è stata aggiunta agli elementi di login: %1.</source>
        <translation>The menu bar app was not added to the login items: %1.</translation>
    </message>
    <message>
        <source>L'app della barra dei menu non è stata tolta dagli elementi di login: %1.</source>
        <translation>The menu bar app was not removed from the login items: %1.</translation>
    </message>
    <message>
        <source>L'app della barra dei menu è ancora tra gli elementi di login: disattiva l'interruttore per toglierla.</source>
        <translation>The menu bar app is still among the login items: turn the switch off to remove it.</translation>
    </message>
    <message>
        <source>Il sistema non ha tolto l'app della barra dei menu dagli elementi di login.</source>
        <translation>The system did not remove the menu bar app from the login items.</translation>
    </message>
    <message>
        <source>Il volume è relativo a quello del sistema. Premi ▶︎ per ascoltare il suono mentre lo regoli.</source>
        <translation>The volume is relative to the system's. Press ▶︎ to hear the sound while you adjust it.</translation>
    </message>
    <message>
        <source>Un'icona in alto a destra con processore, temperatura, RAM, rete e disco dal vivo, più «Libera RAM» e «Svuota Cestino» a portata di clic. Resta attiva anche con l'app chiusa e parte da sola quando accedi al computer.</source>
        <translation>An icon at the top right with live processor, temperature, RAM, network and disk, plus “Free Up RAM” and “Empty Trash” a click away. It stays active even when the app is closed and starts by itself when you log in.</translation>
    </message>
    <message>
        <source>Un'icona in alto a destra con processore, temperatura, RAM, rete e disco dal vivo, più «Svuota Cestino» a portata di clic. Resta attiva anche con l'app chiusa e parte da sola quando accedi al computer.</source>
        <translation>An icon at the top right with live processor, temperature, RAM, network and disk, plus “Empty Trash” a click away. It stays active even when the app is closed and starts by itself when you log in.</translation>
    </message>
    <message>
        <source>«Automatica» usa la lingua del sistema. Vale anche per l'icona nella barra dei menu.</source>
        <translation>“Automatic” uses the system's language. It also applies to the menu bar icon.</translation>
    </message>
    <message>
        <source>Automatica (come il sistema)</source>
        <translation>Automatic (same as the system)</translation>
    </message>
</context>
</TS>