// The texts of the item explanations: what an item is, what removing it does
// and how to get it back. The Italian text is both the key and the Italian
// value; each fixed explanation resolves its texts once, when first used.

#include "itemexplanations.h"
#include "l10n.h"

namespace ItemExplanations {

namespace {

ItemExplanation fixed(const char *what, const char *ifRemoved, const char *restore, CleanRisk risk)
{
    return ItemExplanation(Tidora::tr(what), Tidora::tr(ifRemoved), Tidora::tr(restore), risk);
}

} // namespace

ItemExplanation ollamaModel()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "Un modello di intelligenza artificiale scaricato con Ollama, per usarlo sul tuo Mac senza Internet."),
        QT_TRANSLATE_NOOP("Tidora", "Non lo puoi più usare in Ollama né nelle app che lo chiedono a Ollama. Le parti che ha in comune con altri modelli restano."),
        QT_TRANSLATE_NOOP("Tidora", "Nel Terminale: ollama pull seguito dal nome del modello. Può richiedere da qualche minuto a qualche ora."),
        CleanRisk::review);
    return value;
}

ItemExplanation lmStudioModel()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "Un modello di intelligenza artificiale scaricato con LM Studio."),
        QT_TRANSLATE_NOOP("Tidora", "Sparisce dall'elenco dei modelli di LM Studio."),
        QT_TRANSLATE_NOOP("Tidora", "Riscaricalo dalla sezione Discover di LM Studio. Può richiedere molto tempo."),
        CleanRisk::review);
    return value;
}

ItemExplanation huggingFaceDownload()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "Un modello o un insieme di dati scaricato da Hugging Face da un programma Python o da un'app AI."),
        QT_TRANSLATE_NOOP("Tidora", "Il programma che lo usava dovrà riscaricarlo la prossima volta."),
        QT_TRANSLATE_NOOP("Tidora", "Si riscarica da solo quando un programma lo chiede di nuovo, se c'è Internet."),
        CleanRisk::review);
    return value;
}

ItemExplanation nodeModules()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "I pacchetti JavaScript che il progetto ha scaricato con npm, pnpm o Yarn."),
        QT_TRANSLATE_NOOP("Tidora", "Il progetto non parte e non si compila finché non li riscarichi. Il tuo codice resta com'è."),
        QT_TRANSLATE_NOOP("Tidora", "Nella cartella del progetto: npm install (oppure pnpm install o yarn)."),
        CleanRisk::rebuilds);
    return value;
}

ItemExplanation webBuildCache()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "File di compilazione e cache di un sito fatto con Next.js, Nuxt, SvelteKit o simili."),
        QT_TRANSLATE_NOOP("Tidora", "La prossima compilazione del sito sarà un po' più lenta. Il tuo codice resta com'è."),
        QT_TRANSLATE_NOOP("Tidora", "Si ricrea da sola con npm run dev o npm run build."),
        CleanRisk::rebuilds);
    return value;
}

ItemExplanation rustTarget()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "I file di compilazione di un progetto Rust."),
        QT_TRANSLATE_NOOP("Tidora", "La prossima compilazione riparte da zero e richiede più tempo. Il tuo codice resta com'è."),
        QT_TRANSLATE_NOOP("Tidora", "Nella cartella del progetto: cargo build."),
        CleanRisk::rebuilds);
    return value;
}

ItemExplanation swiftBuild()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "I file di compilazione e i pacchetti di un progetto Swift."),
        QT_TRANSLATE_NOOP("Tidora", "La prossima compilazione riparte da zero. Il tuo codice resta com'è."),
        QT_TRANSLATE_NOOP("Tidora", "Nella cartella del progetto: swift build, oppure aprilo in Xcode."),
        CleanRisk::rebuilds);
    return value;
}

ItemExplanation cocoaPods()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "Le librerie che CocoaPods ha scaricato per un progetto iOS o Mac."),
        QT_TRANSLATE_NOOP("Tidora", "Il progetto non si compila finché non le riscarichi."),
        QT_TRANSLATE_NOOP("Tidora", "Nella cartella del progetto: pod install."),
        CleanRisk::rebuilds);
    return value;
}

ItemExplanation gradleBuild()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "I file di compilazione di un progetto Android o Java fatto con Gradle."),
        QT_TRANSLATE_NOOP("Tidora", "La prossima compilazione riparte da zero. Il tuo codice resta com'è."),
        QT_TRANSLATE_NOOP("Tidora", "Si ricreano compilando di nuovo, da Android Studio o con ./gradlew build."),
        CleanRisk::rebuilds);
    return value;
}

ItemExplanation pythonEnvironment()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "Un ambiente Python: i pacchetti installati solo per questo progetto."),
        QT_TRANSLATE_NOOP("Tidora", "Gli script del progetto non trovano più i loro pacchetti. Se avevi installato qualcosa a mano, va reinstallato."),
        QT_TRANSLATE_NOOP("Tidora", "Nella cartella del progetto: python3 -m venv .venv e poi pip install -r requirements.txt (o uv sync)."),
        CleanRisk::review);
    return value;
}

ItemExplanation assistantIndex()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "L'indice dei tuoi progetti che un assistente AI (Continue, Aider) usa per rispondere più in fretta."),
        QT_TRANSLATE_NOOP("Tidora", "La prima volta che riapri un progetto, l'assistente ci mette un po' a rileggerlo."),
        QT_TRANSLATE_NOOP("Tidora", "Si ricrea da solo."),
        CleanRisk::everyday);
    return value;
}

ItemExplanation extensionDownloads()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "Copie scaricate delle estensioni dell'editor, tenute dopo l'installazione."),
        QT_TRANSLATE_NOOP("Tidora", "Niente: le estensioni installate restano e funzionano."),
        QT_TRANSLATE_NOOP("Tidora", "Non serve rimetterle."),
        CleanRisk::everyday);
    return value;
}

ItemExplanation appLogs()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "Registri di funzionamento (log): servono a chi sviluppa l'app per capire un errore."),
        QT_TRANSLATE_NOOP("Tidora", "Niente di visibile."),
        QT_TRANSLATE_NOOP("Tidora", "L'app ne scrive di nuovi da sola."),
        CleanRisk::everyday);
    return value;
}

ItemExplanation derivedData()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "I file che Xcode crea mentre compila i tuoi progetti."),
        QT_TRANSLATE_NOOP("Tidora", "La prossima compilazione di ogni progetto riparte da zero e richiede più tempo."),
        QT_TRANSLATE_NOOP("Tidora", "Xcode li ricrea alla prossima compilazione."),
        CleanRisk::rebuilds);
    return value;
}

ItemExplanation xcodeArchive()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "Una versione della tua app archiviata in Xcode per l'App Store o per la distribuzione."),
        QT_TRANSLATE_NOOP("Tidora", "Non puoi più ricaricare quella versione né usarne i simboli per leggere i crash degli utenti."),
        QT_TRANSLATE_NOOP("Tidora", "Non si ricrea da sola: andrebbe archiviata di nuovo dallo stesso codice."),
        CleanRisk::youChoose);
    return value;
}

ItemExplanation deviceSupport()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "File copiati da un iPhone, Apple Watch o Apple TV con quella versione di sistema: servono a Xcode per provare le app sul dispositivo."),
        QT_TRANSLATE_NOOP("Tidora", "Se ricolleghi un dispositivo con quella versione, Xcode deve ricopiarli: qualche minuto."),
        QT_TRANSLATE_NOOP("Tidora", "Collega il dispositivo e apri Xcode: li ricopia da solo."),
        CleanRisk::rebuilds);
    return value;
}

ItemExplanation simulatorDevice()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "Un simulatore di iPhone, iPad o Watch creato da Xcode, con le app e i dati installati dentro."),
        QT_TRANSLATE_NOOP("Tidora", "Sparisce il simulatore con tutto quello che conteneva."),
        QT_TRANSLATE_NOOP("Tidora", "Xcode lo ricrea vuoto quando serve (Window › Devices and Simulators)."),
        CleanRisk::review);
    return value;
}

ItemExplanation simulatorRuntime()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "Il sistema (iOS, watchOS…) che fa funzionare i simulatori di Xcode."),
        QT_TRANSLATE_NOOP("Tidora", "Non puoi avviare simulatori con quella versione."),
        QT_TRANSLATE_NOOP("Tidora", "Xcode › Impostazioni › Componenti: lo riscarichi da lì."),
        CleanRisk::review);
    return value;
}

ItemExplanation orphanedRuntimeAsset()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "Il pacchetto scaricato di un sistema per simulatori che non è più installato."),
        QT_TRANSLATE_NOOP("Tidora", "Niente: non lo usa più nessuno, macOS si è solo dimenticato di cancellarlo."),
        QT_TRANSLATE_NOOP("Tidora", "Non serve."),
        CleanRisk::everyday);
    return value;
}

ItemExplanation simulatorDyldCache()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "Una cache che velocizza l'avvio dei simulatori di Xcode."),
        QT_TRANSLATE_NOOP("Tidora", "Il prossimo simulatore che avvii ci mette qualche minuto in più."),
        QT_TRANSLATE_NOOP("Tidora", "Si ricrea da sola all'avvio di un simulatore."),
        CleanRisk::rebuilds);
    return value;
}

ItemExplanation download()
{
    static const ItemExplanation value = fixed(
        QT_TRANSLATE_NOOP("Tidora", "Un file che hai scaricato da Internet."),
        QT_TRANSLATE_NOOP("Tidora", "Finisce nel Cestino insieme agli altri file scelti."),
        QT_TRANSLATE_NOOP("Tidora", "Finché non svuoti il Cestino: aprilo, clic destro sul file e «Rimetti a posto»."),
        CleanRisk::youChoose);
    return value;
}

ItemExplanation previousVersion(const QString &app)
{
    return ItemExplanation(
        Tidora::tr("Una versione precedente di %1, rimasta dopo un aggiornamento.").arg(app),
        Tidora::tr("Niente: %1 usa sempre la versione più recente.").arg(app),
        Tidora::tr("Non serve. Se mai ti servisse, %1 si riscarica da solo.").arg(app),
        CleanRisk::everyday);
}

ItemExplanation packageCache(const QString &manager)
{
    return ItemExplanation(
        Tidora::tr("Pacchetti già scaricati da %1, tenuti per non doverli riscaricare a ogni progetto.").arg(manager),
        Tidora::tr("La prossima installazione sarà più lenta, perché %1 li riscarica da Internet.").arg(manager),
        Tidora::tr("Si riscaricano da soli quando servono."),
        CleanRisk::rebuilds);
}

ItemExplanation temporaryData(const QString &app)
{
    return ItemExplanation(
        Tidora::tr("Dati temporanei che %1 tiene per essere più veloce.").arg(app),
        Tidora::tr("%1 li ricrea: la prima apertura può essere un po' più lenta. Se è aperta, meglio chiuderla prima.").arg(app),
        Tidora::tr("Si ricreano da soli."),
        CleanRisk::everyday);
}

ItemExplanation derivedMediaData(const QString &app)
{
    return ItemExplanation(
        Tidora::tr("Dati che %1 ricava analizzando le tue foto, la musica o le mappe.").arg(app),
        Tidora::tr("Il Mac li ricalcola da capo: per qualche ora può lavorare di più e scaldarsi."),
        Tidora::tr("Si ricreano da soli, ma con calma."),
        CleanRisk::review);
}

} // namespace ItemExplanations
