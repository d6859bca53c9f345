#pragma once

#include "applanguage.h"
#include "loginitem.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class MenuBarHelperController;

// One sound effect in the settings window: its own switch and its volume,
// bound to the sound player's preference keys "<effect>SoundEnabled"
// (default true) and "<effect>SoundVolume" (0 to 1, default 1).
class SoundEffectRow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsController")
    // "launch", "scan", "task", "removal".
    Q_PROPERTY(QString effect READ effect CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    // "Volume " and the title in lower case.
    Q_PROPERTY(QString volumeAccessibilityLabel READ volumeAccessibilityLabel CONSTANT)
    Q_PROPERTY(QString previewHelp READ previewHelp CONSTANT)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    // The volume as a whole percentage: "0%", "13%", "100%".
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY volumeChanged)

public:
    SoundEffectRow(QString effect, std::function<void(const QString &)> preview, QObject *parent = nullptr);

    static QStringList effectAllCases();
    static QString effectTitle(const QString &effect);
    static QString enabledKey(const QString &effect);
    static QString volumeKey(const QString &effect);
    // volume × 100 rounded to a whole number, halves away from zero, and "%".
    static QString percentText(double volume);

    QString effect() const { return m_effect; }
    QString title() const;
    QString volumeAccessibilityLabel() const;
    QString previewHelp() const;
    bool isEnabled() const;
    void setEnabled(bool enabled);
    double volume() const;
    // Writes the preference at once (kept within 0 to 1).
    void setVolume(double volume);
    QString volumeText() const { return percentText(volume()); }

    // The play button: plays the effect at the stored volume, whatever the switches say.
    Q_INVOKABLE void preview();
    // The end of a drag of the volume slider: plays the effect at the volume reached.
    Q_INVOKABLE void volumeDragEnded() { preview(); }

signals:
    void isEnabledChanged();
    void volumeChanged();

private:
    QString m_effect;
    std::function<void(const QString &)> m_preview;
};

// The settings window: sound effects, the menu-bar item, the interface
// language and the legal documents. Every control writes its preference at
// once; there is no save or cancel step.
class SettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool soundsEnabled READ soundsEnabled WRITE setSoundsEnabled NOTIFY soundsEnabledChanged)
    // The effects section is usable only while the sounds are on.
    Q_PROPERTY(bool effectsEnabled READ effectsEnabled NOTIFY soundsEnabledChanged)
    Q_PROPERTY(QList<QObject *> soundEffects READ soundEffects CONSTANT)
    // The menu-bar switch as the login-item service reports it: off while
    // the menu-bar program should start at login but the service has not
    // registered it, on while it should not but is still registered, with
    // the reason beside it (empty otherwise).
    Q_PROPERTY(bool menuBarExtraEnabled READ menuBarExtraEnabled WRITE setMenuBarExtraEnabled NOTIFY
                   menuBarExtraEnabledChanged)
    Q_PROPERTY(QString menuBarReason READ menuBarReason NOTIFY menuBarExtraEnabledChanged)
    // [{ language, title }]: system, Italian, English.
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    // The raw value chosen in the picker ("system", "it", "en").
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString languageAtLaunch READ languageAtLaunch CONSTANT)
    // "Per cambiare lingua l'app deve riaprirsi." and "Riavvia ora" are
    // shown while the picker differs from the language at launch.
    Q_PROPERTY(bool showsRestartNotice READ showsRestartNotice NOTIFY languageChanged)
    // [{ document, title }]: privacy, then terms.
    Q_PROPERTY(QVariantList documents READ documents CONSTANT)
    // The document shown in the sheet ("privacy", "terms"), "" for none.
    Q_PROPERTY(QString openDocument READ openDocument WRITE setOpenDocument NOTIFY openDocumentChanged)
    // "Accettati il <date>." or "" when no acceptance date is recorded
    // (the section then has no footer).
    Q_PROPERTY(QString legalFooter READ legalFooter NOTIFY legalFooterChanged)

    Q_PROPERTY(QString soundsTitle READ soundsTitle CONSTANT)
    Q_PROPERTY(QString soundsFooter READ soundsFooter CONSTANT)
    Q_PROPERTY(QString effectsHeader READ effectsHeader CONSTANT)
    Q_PROPERTY(QString effectsFooter READ effectsFooter CONSTANT)
    Q_PROPERTY(QString menuBarTitle READ menuBarTitle CONSTANT)
    Q_PROPERTY(QString menuBarFooter READ menuBarFooter CONSTANT)
    Q_PROPERTY(QString languageTitle READ languageTitle CONSTANT)
    Q_PROPERTY(QString languageFooter READ languageFooter CONSTANT)
    Q_PROPERTY(QString restartNotice READ restartNotice CONSTANT)
    Q_PROPERTY(QString restartTitle READ restartTitle CONSTANT)
    Q_PROPERTY(QString legalHeader READ legalHeader CONSTANT)

public:
    struct Actions {
        // Plays one effect ("launch", …) at its stored volume.
        std::function<void(const QString &effect)> preview;
        // Brings the menu-bar program in line with the stored switch.
        std::function<void()> applyMenuBar;
        // Relaunches the program in the language just stored.
        std::function<void()> relaunch;
        // The control of the menu-bar program, which tells what the
        // login-item service made of it; none: the switch shows the
        // stored preference.
        MenuBarHelperController *menuBar = nullptr;
        // The sound player's preview, the menu-bar control and the relaunch
        // of this system.
        static Actions system();
    };

    explicit SettingsController(Actions actions, QObject *parent = nullptr);
    // The settings of this program (QML: SettingsController {}).
    explicit SettingsController(QObject *parent = nullptr);

    bool soundsEnabled() const;
    void setSoundsEnabled(bool enabled);
    bool effectsEnabled() const { return soundsEnabled(); }
    QList<QObject *> soundEffects() const { return m_rows; }

    bool menuBarExtraEnabled() const { return m_menuBarShownOn; }
    // Stores the switch and brings the menu-bar program in line; the switch
    // then shows what came of it. Turning on a switch shown off by a
    // refusal tries the registration again; turning off a switch shown on
    // by a refused turning off tries that again.
    void setMenuBarExtraEnabled(bool enabled);
    QString menuBarReason() const { return m_menuBarReason; }
    // The reason shown beside the switch, in the interface language; a
    // folder that refused is named with its reason (RemovalReason).
    static QString menuBarReasonText(LoginItemRefusal refusal,
                                     const std::optional<LoginItemFolderRefusal> &folder = std::nullopt);
    // The same for a switch turned off whose menu-bar program is still
    // among the login items (MenuBarHelperController::loginItemKept()).
    static QString menuBarKeptText(LoginItemRefusal refusal,
                                   const std::optional<LoginItemFolderRefusal> &folder = std::nullopt);

    QVariantList languages() const;
    QString language() const;
    // Stores the language at once (in both programs' preferences).
    void setLanguage(const QString &language);
    QString languageAtLaunch() const;
    bool showsRestartNotice() const { return m_language != m_languageAtLaunch; }

    QVariantList documents() const;
    QString openDocument() const { return m_openDocument; }
    void setOpenDocument(const QString &document);

    QString legalFooter() const { return m_legalFooter; }
    static QString legalFooterText(const QString &interfaceLanguage);

    QString soundsTitle() const;
    QString soundsFooter() const;
    QString effectsHeader() const;
    QString effectsFooter() const;
    QString menuBarTitle() const;
    // The menu-bar item's footer; it names «Libera RAM» only where the panel
    // offers it (SystemInfoEngine::canPurgeMemory).
    QString menuBarFooter() const;
    static QString menuBarFooterText(bool offersFreeingMemory);
    QString languageTitle() const;
    QString languageFooter() const;
    QString restartNotice() const;
    QString restartTitle() const;
    QString legalHeader() const;

    // "Riavvia ora".
    Q_INVOKABLE void relaunch();
    // Reads the acceptance date again.
    Q_INVOKABLE void refreshLegalFooter();

signals:
    void soundsEnabledChanged();
    void menuBarExtraEnabledChanged();
    void languageChanged();
    void openDocumentChanged();
    void legalFooterChanged();

private:
    // Reads the menu-bar program's login item again; `notify`: tell the
    // switch even when nothing changed (it moved under the user's click).
    void refreshMenuBar(bool notify);

    Actions m_actions;
    bool m_menuBarShownOn = true;
    QString m_menuBarReason;
    // The switch's own application is running: it reads the result itself.
    bool m_applyingMenuBar = false;
    QList<QObject *> m_rows;
    AppLanguage::Language m_language;
    AppLanguage::Language m_languageAtLaunch;
    QString m_openDocument;
    QString m_legalFooter;
};
