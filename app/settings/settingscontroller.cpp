#include "settingscontroller.h"

#include "appsettings.h"
#include "consentstore.h"
#include "l10n.h"
#include "languagecontrol.h"
#include "legaldocument.h"
#include "legaldocumentviewer.h"
#include "legaltexts.h"
#include "mainpanelactions.h"
#include "menubarhelpercontroller.h"
#include "removalreason.h"
#include "soundplayer.h"
#include "systeminfoengine.h"

#include <cmath>

namespace {

const char *const soundsEnabledKey = "soundsEnabled";

// The effects in the order the settings list them, with their titles.
struct EffectEntry {
    const char *effect;
    const char *title;
};
const EffectEntry effects[] = {
    {"launch", QT_TRANSLATE_NOOP("Tidora", "All'apertura dell'app")},
    {"scan", QT_TRANSLATE_NOOP("Tidora", "All'avvio di una scansione")},
    {"task", QT_TRANSLATE_NOOP("Tidora", "Al termine di un'operazione")},
    {"removal", QT_TRANSLATE_NOOP("Tidora", "Quando si eliminano file")},
};

// A Bool preference; `fallback` when absent or not a Bool.
bool readBool(const QString &key, bool fallback)
{
    const QVariant value = AppSettings().value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) { // text-based stores
        if (value.toString() == QLatin1String("true"))
            return true;
        if (value.toString() == QLatin1String("false"))
            return false;
    }
    return fallback;
}

void writeValue(const QString &key, const QVariant &value)
{
    AppSettings settings;
    settings.setValue(key, value);
    settings.sync();
}

} // namespace

// ---- SoundEffectRow -------------------------------------------------------

SoundEffectRow::SoundEffectRow(QString effect, std::function<void(const QString &)> preview, QObject *parent)
    : QObject(parent)
    , m_effect(std::move(effect))
    , m_preview(std::move(preview))
{
}

QStringList SoundEffectRow::effectAllCases()
{
    QStringList all;
    for (const EffectEntry &entry : effects)
        all << QString::fromLatin1(entry.effect);
    return all;
}

QString SoundEffectRow::effectTitle(const QString &effect)
{
    for (const EffectEntry &entry : effects) {
        if (effect == QLatin1String(entry.effect))
            return Tidora::tr(entry.title);
    }
    return effect;
}

QString SoundEffectRow::enabledKey(const QString &effect)
{
    return effect + QStringLiteral("SoundEnabled");
}

QString SoundEffectRow::volumeKey(const QString &effect)
{
    return effect + QStringLiteral("SoundVolume");
}

QString SoundEffectRow::percentText(double volume)
{
    // std::lround takes halves away from zero: 0.125 gives 13.
    return QString::number(std::lround(volume * 100.0)) + QLatin1Char('%');
}

QString SoundEffectRow::title() const
{
    return effectTitle(m_effect);
}

QString SoundEffectRow::volumeAccessibilityLabel() const
{
    return Tidora::tr("Volume %1").arg(title().toLower());
}

QString SoundEffectRow::previewHelp() const
{
    return Tidora::tr("Ascolta");
}

bool SoundEffectRow::isEnabled() const
{
    return readBool(enabledKey(m_effect), true);
}

void SoundEffectRow::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    writeValue(enabledKey(m_effect), enabled);
    emit isEnabledChanged();
}

double SoundEffectRow::volume() const
{
    const QVariant value = AppSettings().value(volumeKey(m_effect));
    bool ok = false;
    const double volume = value.toDouble(&ok);
    return ok && std::isfinite(volume) ? SoundPlayer::keptVolume(volume) : 1.0;
}

void SoundEffectRow::setVolume(double volume)
{
    const double kept = std::isfinite(volume) ? qBound(0.0, volume, 1.0) : 1.0;
    if (kept == this->volume())
        return;
    writeValue(volumeKey(m_effect), kept);
    emit volumeChanged();
}

void SoundEffectRow::preview()
{
    if (m_preview)
        m_preview(m_effect);
}

// ---- SettingsController ---------------------------------------------------

SettingsController::Actions SettingsController::Actions::system()
{
    const auto preview = [](const QString &effect) {
        if (const std::optional<SoundPlayer::Effect> known = SoundPlayer::effectFromRawValue(effect))
            SoundPlayer::preview(*known);
    };
    return {preview,
            [] {
                MenuBarHelperController::shared().apply();
                MainMenuBarExtra::shared().sync();
            },
            [] { AppLanguage::relaunchApp(); }, &MenuBarHelperController::shared()};
}

SettingsController::SettingsController(Actions actions, QObject *parent)
    : QObject(parent)
    , m_actions(std::move(actions))
    , m_language(AppLanguage::current())
    , m_languageAtLaunch(AppLanguage::current())
    , m_legalFooter(legalFooterText(AppLanguage::interfaceLanguage()))
{
    for (const QString &effect : SoundEffectRow::effectAllCases())
        m_rows << new SoundEffectRow(effect, m_actions.preview, this);
    if (m_actions.menuBar) {
        // A change put off by the control arrives later, without a click.
        connect(m_actions.menuBar, &MenuBarHelperController::loginItemChanged, this, [this] {
            if (!m_applyingMenuBar)
                refreshMenuBar(false);
        });
    }
    refreshMenuBar(false);
}

SettingsController::SettingsController(QObject *parent)
    : SettingsController(Actions::system(), parent)
{
}

bool SettingsController::soundsEnabled() const
{
    return readBool(QString::fromLatin1(soundsEnabledKey), true);
}

void SettingsController::setSoundsEnabled(bool enabled)
{
    if (enabled == soundsEnabled())
        return;
    writeValue(QString::fromLatin1(soundsEnabledKey), enabled);
    emit soundsEnabledChanged();
}

void SettingsController::setMenuBarExtraEnabled(bool enabled)
{
    if (enabled == menuBarExtraEnabled())
        return;
    writeValue(QString::fromLatin1(MenuBarHelperController::defaultsKey), enabled);
    if (m_actions.applyMenuBar) {
        m_applyingMenuBar = true;
        m_actions.applyMenuBar();
        m_applyingMenuBar = false;
    }
    refreshMenuBar(true);
}

void SettingsController::refreshMenuBar(bool notify)
{
    bool shownOn = MenuBarHelperController::storedEnabled();
    QString reason;
    if (m_actions.menuBar && shownOn) {
        if (const std::optional<LoginItemRefusal> refusal = m_actions.menuBar->loginItemRefusal()) {
            shownOn = false;
            reason = menuBarReasonText(*refusal, m_actions.menuBar->folderRefusal());
        }
    } else if (m_actions.menuBar) {
        // Turned off, and still among the login items.
        if (const std::optional<LoginItemRefusal> kept = m_actions.menuBar->loginItemKept()) {
            shownOn = true;
            reason = menuBarKeptText(*kept, m_actions.menuBar->folderRefusal());
        }
    }
    if (!notify && shownOn == m_menuBarShownOn && reason == m_menuBarReason)
        return;
    m_menuBarShownOn = shownOn;
    m_menuBarReason = reason;
    emit menuBarExtraEnabledChanged();
}

QString SettingsController::menuBarReasonText(LoginItemRefusal refusal,
                                              const std::optional<LoginItemFolderRefusal> &folder)
{
    switch (refusal) {
    case LoginItemRefusal::FolderRefused:
        if (folder)
            return Tidora::tr("L'app della barra dei menu non è stata aggiunta agli elementi di login: %1.")
                .arg(RemovalReason::folderText(folder->error, folder->folder));
        break;
    case LoginItemRefusal::NotRegistered:
        return Tidora::tr("L'app della barra dei menu non è tra gli elementi di login: attiva l'interruttore per "
                          "aggiungerla.");
    case LoginItemRefusal::Refused:
        break;
    case LoginItemRefusal::HelperNotFound:
        return Tidora::tr("Il sistema non trova l'app della barra dei menu dove la cerca: sposta Tidora Ridar nella "
                          "cartella Applicazioni e riaprila.");
    case LoginItemRefusal::InvalidSignature:
        return Tidora::tr("Il sistema rifiuta la firma dell'app della barra dei menu, che non è quella di Tidora "
                          "Ridar: reinstalla l'app.");
    case LoginItemRefusal::TurnedOff:
        return Tidora::tr("L'avvio al login è disattivato nelle impostazioni di sistema (Elementi login): riattivalo "
                          "lì.");
    }
    return Tidora::tr("Il sistema non ha accettato l'app della barra dei menu tra gli elementi di login.");
}

QString SettingsController::menuBarKeptText(LoginItemRefusal refusal,
                                            const std::optional<LoginItemFolderRefusal> &folder)
{
    switch (refusal) {
    case LoginItemRefusal::FolderRefused:
        if (folder)
            return Tidora::tr("L'app della barra dei menu non è stata tolta dagli elementi di login: %1.")
                .arg(RemovalReason::folderText(folder->error, folder->folder));
        break;
    case LoginItemRefusal::NotRegistered:
        return Tidora::tr("L'app della barra dei menu è ancora tra gli elementi di login: disattiva l'interruttore per "
                          "toglierla.");
    case LoginItemRefusal::Refused:
    case LoginItemRefusal::HelperNotFound:
    case LoginItemRefusal::InvalidSignature:
    case LoginItemRefusal::TurnedOff:
        break;
    }
    return Tidora::tr("Il sistema non ha tolto l'app della barra dei menu dagli elementi di login.");
}

QVariantList SettingsController::languages() const
{
    return AppLanguage::languageEntries();
}

QString SettingsController::language() const
{
    return AppLanguage::rawValue(m_language);
}

void SettingsController::setLanguage(const QString &language)
{
    const std::optional<AppLanguage::Language> choice = AppLanguage::fromRawValue(language);
    if (!choice || *choice == m_language)
        return;
    m_language = *choice;
    AppLanguage::apply(m_language);
    emit languageChanged();
}

QString SettingsController::languageAtLaunch() const
{
    return AppLanguage::rawValue(m_languageAtLaunch);
}

QVariantList SettingsController::documents() const
{
    return LegalDocumentViewer::documentEntries();
}

void SettingsController::setOpenDocument(const QString &document)
{
    const QString value = legalDocumentFromRawValue(document) ? document : QString();
    if (value == m_openDocument)
        return;
    m_openDocument = value;
    emit openDocumentChanged();
}

QString SettingsController::legalFooterText(const QString &interfaceLanguage)
{
    const std::optional<QDateTime> accepted = ConsentStore::acceptedDate();
    if (!accepted)
        return {};
    return Tidora::tr("Accettati il %1.").arg(LegalTexts::longDateShortTime(*accepted, interfaceLanguage));
}

void SettingsController::refreshLegalFooter()
{
    const QString footer = legalFooterText(AppLanguage::interfaceLanguage());
    if (footer == m_legalFooter)
        return;
    m_legalFooter = footer;
    emit legalFooterChanged();
}

void SettingsController::relaunch()
{
    if (m_actions.relaunch)
        m_actions.relaunch();
}

QString SettingsController::soundsTitle() const
{
    return Tidora::tr("Effetti sonori");
}

QString SettingsController::soundsFooter() const
{
    return Tidora::tr("Attivi per impostazione predefinita all'installazione. Disattivandoli qui non sentirai più "
                      "nessuno dei suoni dell'app.");
}

QString SettingsController::effectsHeader() const
{
    return Tidora::tr("Quando riprodurre un suono");
}

QString SettingsController::effectsFooter() const
{
#if defined(Q_OS_MACOS)
    return Tidora::tr("Il volume è relativo a quello del Mac. Premi ▶︎ per ascoltare il suono mentre lo "
                      "regoli.");
#else
    return Tidora::tr("Il volume è relativo a quello del sistema. Premi ▶︎ per ascoltare il suono mentre lo "
                      "regoli.");
#endif
}

QString SettingsController::menuBarTitle() const
{
    return Tidora::tr("Mostra nella barra dei menu");
}

QString SettingsController::menuBarFooter() const
{
    return menuBarFooterText(SystemInfoEngine::canPurgeMemory());
}

QString SettingsController::menuBarFooterText(bool offersFreeingMemory)
{
#if defined(Q_OS_MACOS)
    if (!offersFreeingMemory) {
        return Tidora::tr("Un'icona in alto a destra con processore, temperatura, RAM, rete e disco dal vivo, più "
                          "«Svuota Cestino» a portata di clic. Resta attiva anche con l'app chiusa e parte da sola "
                          "all'accensione del Mac.");
    }
    return Tidora::tr("Un'icona in alto a destra con processore, temperatura, RAM, rete e disco dal vivo, più "
                      "«Libera RAM» e «Svuota Cestino» a portata di clic. Resta attiva anche con l'app chiusa e "
                      "parte da sola all'accensione del Mac.");
#else
    // Its login item starts it with the user's session, not with the computer.
    if (!offersFreeingMemory) {
        return Tidora::tr("Un'icona in alto a destra con processore, temperatura, RAM, rete e disco dal vivo, più "
                          "«Svuota Cestino» a portata di clic. Resta attiva anche con l'app chiusa e parte da sola "
                          "quando accedi al computer.");
    }
    return Tidora::tr("Un'icona in alto a destra con processore, temperatura, RAM, rete e disco dal vivo, più "
                      "«Libera RAM» e «Svuota Cestino» a portata di clic. Resta attiva anche con l'app chiusa e "
                      "parte da sola quando accedi al computer.");
#endif
}

QString SettingsController::languageTitle() const
{
    return Tidora::tr("Lingua");
}

QString SettingsController::languageFooter() const
{
#if defined(Q_OS_MACOS)
    return Tidora::tr("«Automatica» usa la lingua del Mac. Vale anche per l'icona nella barra dei menu.");
#else
    return Tidora::tr("«Automatica» usa la lingua del sistema. Vale anche per l'icona nella barra dei menu.");
#endif
}

QString SettingsController::restartNotice() const
{
    return Tidora::tr("Per cambiare lingua l'app deve riaprirsi.");
}

QString SettingsController::restartTitle() const
{
    return Tidora::tr("Riavvia ora");
}

QString SettingsController::legalHeader() const
{
    return Tidora::tr("Informazioni legali");
}
