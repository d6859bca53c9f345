#pragma once

#include <QtGlobal>

#include <array>

// The fixed texts of the activity log. An entry stores its module name and
// its action in Italian, whatever the interface language: the totals, the
// module symbols and the sounds compare them as stored, and a screen shows
// them translated (AppLanguage::localize). Every ActivityLogger::log call
// passes one of these constants as module name and action, never a text
// that went through Tidora::tr or qsTranslate:
//
//   ActivityLogger::shared().log(ActivityNames::moduleScansioneSmart,
//                                ActivityNames::actionSpostatiNelCestino,
//                                category.name, freedBytes);
//
// Only the details are free text for the user (they are written already
// translated and shown unchanged).
//
// The texts are also translation keys (marked here), so that the screens can
// show them in English.
namespace ActivityNames {

// The twelve modules of the main window, by their stable names.
inline constexpr char moduleScansioneSmart[] = QT_TRANSLATE_NOOP("Tidora", "Scansione Smart");
inline constexpr char modulePuliziaFileInutili[] = QT_TRANSLATE_NOOP("Tidora", "Pulizia file inutili");
inline constexpr char modulePrivacy[] = QT_TRANSLATE_NOOP("Tidora", "Privacy");
inline constexpr char moduleControlloMinacce[] = QT_TRANSLATE_NOOP("Tidora", "Controllo minacce");
inline constexpr char moduleFileGrandiEDuplicati[] = QT_TRANSLATE_NOOP("Tidora", "File grandi e duplicati");
inline constexpr char moduleApplicazioni[] = QT_TRANSLATE_NOOP("Tidora", "Applicazioni");
inline constexpr char moduleAggiornamentiApp[] = QT_TRANSLATE_NOOP("Tidora", "Aggiornamenti app");
inline constexpr char moduleComponentiSviluppo[] = QT_TRANSLATE_NOOP("Tidora", "Componenti sviluppo");
inline constexpr char moduleElementiDiLogin[] = QT_TRANSLATE_NOOP("Tidora", "Elementi di login");
inline constexpr char moduleManutenzione[] = QT_TRANSLATE_NOOP("Tidora", "Manutenzione");
inline constexpr char moduleSvuotaCestino[] = QT_TRANSLATE_NOOP("Tidora", "Svuota Cestino");
inline constexpr char moduleIlMioMac[] = QT_TRANSLATE_NOOP("Tidora", "Il mio Mac");

// The names under which tabs of the generic cleaning screen log.
inline constexpr char moduleFileGrandi[] = QT_TRANSLATE_NOOP("Tidora", "File grandi");
inline constexpr char moduleFileVecchi[] = QT_TRANSLATE_NOOP("Tidora", "File vecchi");
inline constexpr char moduleDuplicati[] = QT_TRANSLATE_NOOP("Tidora", "Duplicati");
inline constexpr char moduleSviluppatori[] = QT_TRANSLATE_NOOP("Tidora", "Sviluppatori");
inline constexpr char moduleAgentiInBackground[] = QT_TRANSLATE_NOOP("Tidora", "Agenti in background");
// Written by earlier versions of the uninstaller; still found in old logs.
inline constexpr char moduleDisinstallazioneApp[] = QT_TRANSLATE_NOOP("Tidora", "Disinstallazione app");
// The system-information screen of earlier versions; counted with the
// system junk in the freed-space totals, written by no module of this version.
inline constexpr char moduleInfoSistema[] = QT_TRANSLATE_NOOP("Tidora", "Info Sistema");

// Removals. The first two are the space-freeing actions (the bytes left the
// disk for good); every removal action plays the removal sound.
inline constexpr char actionCestinoSvuotato[] = QT_TRANSLATE_NOOP("Tidora", "Cestino svuotato");
inline constexpr char actionRimossiDefinitivamente[] = QT_TRANSLATE_NOOP("Tidora", "Rimossi definitivamente");
inline constexpr char actionSpostatiNelCestino[] = QT_TRANSLATE_NOOP("Tidora", "Spostati nel Cestino");
inline constexpr char actionDisinstallata[] = QT_TRANSLATE_NOOP("Tidora", "Disinstallata");
inline constexpr char actionRimosseVociDiAvvio[] = QT_TRANSLATE_NOOP("Tidora", "Rimosse voci di avvio");

// Tasks (the task-done sound; they count in neither byte total).
inline constexpr char actionRamLiberata[] = QT_TRANSLATE_NOOP("Tidora", "RAM liberata");
inline constexpr char actionControlloAggiornamenti[] = QT_TRANSLATE_NOOP("Tidora", "Controllo aggiornamenti");
inline constexpr char actionAppAggiornata[] = QT_TRANSLATE_NOOP("Tidora", "App aggiornata");
inline constexpr char actionAggiornamentoNonRiuscito[] = QT_TRANSLATE_NOOP("Tidora", "Aggiornamento non riuscito");
// The maintenance commands log their title (the same key their card shows
// translated).
inline constexpr char actionSvuotaCacheDns[] = QT_TRANSLATE_NOOP("Tidora", "Svuota cache DNS");
inline constexpr char actionReindicizzaSpotlight[] = QT_TRANSLATE_NOOP("Tidora", "Reindicizza Spotlight");
inline constexpr char actionEliminaSnapshotLocali[] =
    QT_TRANSLATE_NOOP("Tidora", "Elimina snapshot locali di Time Machine");

// Every module name above, main-window modules first.
inline constexpr std::array<const char *, 19> moduleNames = {
    moduleScansioneSmart,   modulePuliziaFileInutili,  modulePrivacy,          moduleControlloMinacce,
    moduleFileGrandiEDuplicati, moduleApplicazioni,    moduleAggiornamentiApp, moduleComponentiSviluppo,
    moduleElementiDiLogin,  moduleManutenzione,        moduleSvuotaCestino,    moduleIlMioMac,
    moduleFileGrandi,       moduleFileVecchi,          moduleDuplicati,        moduleSviluppatori,
    moduleAgentiInBackground, moduleDisinstallazioneApp,
    moduleInfoSistema,
};

// Every action above.
inline constexpr std::array<const char *, 12> actions = {
    actionCestinoSvuotato,     actionRimossiDefinitivamente, actionSpostatiNelCestino,
    actionDisinstallata,       actionRimosseVociDiAvvio,     actionRamLiberata,
    actionControlloAggiornamenti, actionAppAggiornata,       actionAggiornamentoNonRiuscito,
    actionSvuotaCacheDns,      actionReindicizzaSpotlight,   actionEliminaSnapshotLocali,
};

} // namespace ActivityNames
