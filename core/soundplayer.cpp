#include "soundplayer.h"

#include "appsettings.h"
#include "l10n.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#if !defined(Q_OS_MACOS)
#include <QSoundEffect>
#endif
#include <QThread>
#include <QTimer>

#include <cmath>
#include <map>

namespace SoundPlayer {

namespace {

struct EffectInfo
{
    Effect effect;
    const char *rawValue;
    const char *title;
    const char *enabledKey;
};

const EffectInfo effectTable[] = {
    {Effect::launch, "launch", QT_TRANSLATE_NOOP("Tidora", "All'apertura dell'app"), Keys::launchSoundEnabled},
    {Effect::scan, "scan", QT_TRANSLATE_NOOP("Tidora", "All'avvio di una scansione"), Keys::scanSoundEnabled},
    {Effect::task, "task", QT_TRANSLATE_NOOP("Tidora", "Al termine di un'operazione"), Keys::taskSoundEnabled},
    {Effect::removal, "removal", QT_TRANSLATE_NOOP("Tidora", "Quando si eliminano file"), Keys::removalSoundEnabled},
};

const EffectInfo &info(Effect effect)
{
    return effectTable[static_cast<int>(effect)];
}

// The Finder's own removal sounds (macOS only), and the program's copies of
// them for systems that lack them.
const char *const finderSoundsFolder =
    "/System/Library/Components/CoreAudio.component/Contents/SharedSupport/SystemSounds/finder/";
const char *const moveToTrashFile = "move to trash.aif";
const char *const emptyTrashFile = "empty trash.aif";

// ---- registered defaults ----

QMutex &defaultsMutex()
{
    static QMutex mutex;
    return mutex;
}

QVariantMap &defaultsStorage()
{
    static QVariantMap defaults;
    return defaults;
}

QVariant storedOrDefault(const QSettings &settings, const QString &key)
{
    const QVariant stored = settings.value(key);
    if (stored.isValid())
        return stored;
    return registeredDefaults().value(key);
}

bool readBool(const QSettings &settings, const QString &key)
{
    const QVariant value = storedOrDefault(settings, key);
    return value.isValid() && value.toBool();
}

double readDouble(const QSettings &settings, const QString &key)
{
    const QVariant value = storedOrDefault(settings, key);
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0.0;
}

// A stored Bool: a bool value, or the text form the preferences file writes
// a bool in. Anything else is not a Bool.
std::optional<bool> storedBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

// ---- main-thread state ----

// The backend and the last sound started for each effect. Lives on the main
// thread as a child of the application object, so that the sound objects go
// away while the application still exists.
class Store : public QObject
{
public:
    ~Store() override
    {
        sounds.clear();
        backend.reset();
    }

    Backend &currentBackend()
    {
        if (!backend)
            backend = makeStandardBackend();
        return *backend;
    }

    std::unique_ptr<Backend> backend;
    std::map<Effect, std::unique_ptr<Sound>> sounds;
};

Store *store()
{
    static QPointer<Store> instance;
    if (!instance) {
        instance = new Store;
        instance->setParent(QCoreApplication::instance());
    }
    return instance.data();
}

// Runs `work` on the main thread: at once when called there, queued
// otherwise; not at all without an application object.
template<typename Work>
void onMainThread(Work work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void playOnMainThread(Effect effect, bool variant, bool force)
{
    const AppSettings settings;
    if (!force) {
        if (!readBool(settings, QString::fromLatin1(Keys::soundsEnabled)))
            return;
        if (!readBool(settings, enabledKey(effect)))
            return;
    }
    std::unique_ptr<Sound> sound = makeSound(effect, variant);
    if (!sound)
        return;
    sound->setVolume(float(keptVolume(readDouble(settings, volumeKey(effect)))));
    // The previous sound is released, not stopped: it may still be audible.
    std::unique_ptr<Sound> &slot = store()->sounds[effect];
    slot = std::move(sound);
    slot->play();
}

// ---- standard backend ----
// QSoundEffect and the program's own sounds. On macOS the standard backend
// plays through the system's NSSound instead (soundplayer_mac.mm).

#if !defined(Q_OS_MACOS)

QString resourcePath(const QUrl &url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    if (url.isLocalFile())
        return url.toLocalFile();
    return QString();
}

// QSoundEffect plays uncompressed WAV files only.
bool isPlayableWave(const QUrl &url)
{
    const QString path = resourcePath(url);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(12);
    return header.size() == 12 && header.startsWith("RIFF") && header.mid(8, 4) == "WAVE";
}

QUrl qrcUrl(const QString &resource)
{
    QUrl url;
    url.setScheme(QStringLiteral("qrc"));
    url.setPath(resource);
    return url;
}

class EffectSound : public Sound
{
public:
    explicit EffectSound(const QUrl &source)
        : m_effect(new QSoundEffect)
    {
        m_effect->setSource(source);
    }

    ~EffectSound() override
    {
        // Released while still audible: let it finish, then go.
        if (isPlaying() && QCoreApplication::instance() && !QCoreApplication::closingDown()) {
            QSoundEffect *effect = m_effect;
            effect->setParent(QCoreApplication::instance());
            QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
                if (!effect->isPlaying())
                    effect->deleteLater();
            });
            QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
                if (effect->status() == QSoundEffect::Error)
                    effect->deleteLater();
            });
            QTimer::singleShot(30000, effect, [effect] { effect->deleteLater(); });
            return;
        }
        delete m_effect;
    }

    void setVolume(float volume) override { m_effect->setVolume(volume); }

    void play() override
    {
        m_requested = true;
        m_effect->play();
    }

    void stop() override
    {
        m_requested = false;
        m_effect->stop();
    }

    bool isPlaying() const override
    {
        if (m_effect->isPlaying())
            return true;
        // Asked to play while the file still loads: it starts once loaded.
        const QSoundEffect::Status status = m_effect->status();
        return m_requested && (status == QSoundEffect::Loading || status == QSoundEffect::Null);
    }

private:
    QSoundEffect *m_effect;
    bool m_requested = false;
};

class StandardBackend : public Backend
{
public:
    QUrl resource(const QString &name, const QString &extension) const override
    {
        const QString path = QStringLiteral("/sounds/") + name + QLatin1Char('.') + extension;
        if (!QFileInfo::exists(QLatin1Char(':') + path))
            return QUrl();
        return qrcUrl(path);
    }

    std::unique_ptr<Sound> load(const QUrl &url) override
    {
        if (!isPlayableWave(url))
            return nullptr;
        return std::make_unique<EffectSound>(url);
    }

    std::unique_ptr<Sound> systemSound(const QString &name) override
    {
        // The program carries its own versions of the system sounds.
        const QString path = QStringLiteral("/sounds/system/") + name + QStringLiteral(".wav");
        if (!QFileInfo::exists(QLatin1Char(':') + path))
            return nullptr;
        return load(qrcUrl(path));
    }
};

#endif // !Q_OS_MACOS

// The primary source of an effect: the program's resource, or for removals
// the Finder's sound file (the program's copy where the system has none).
QUrl primarySource(Backend &backend, Effect effect, bool variant)
{
    switch (effect) {
    case Effect::launch:
        return backend.resource(QStringLiteral("AppLaunch"), QStringLiteral("wav"));
    case Effect::scan:
        return backend.resource(QStringLiteral("ScanStart"), QStringLiteral("wav"));
    case Effect::task:
        return backend.resource(QStringLiteral("TaskDone"), QStringLiteral("wav"));
    case Effect::removal: {
        const QString path = QString::fromLatin1(finderSoundsFolder)
                             + QString::fromLatin1(variant ? emptyTrashFile : moveToTrashFile);
        if (QFileInfo::exists(path))
            return QUrl::fromLocalFile(path);
        return backend.resource(variant ? QStringLiteral("finder/EmptyTrash") : QStringLiteral("finder/MoveToTrash"),
                                QStringLiteral("wav"));
    }
    }
    return QUrl();
}

QString fallbackSystemSound(Effect effect, bool variant)
{
    switch (effect) {
    case Effect::launch:
        return QStringLiteral("Hero");
    case Effect::scan:
        return QString();
    case Effect::task:
        return QStringLiteral("Glass");
    case Effect::removal:
        return variant ? QStringLiteral("Basso") : QStringLiteral("Pop");
    }
    return QString();
}

} // namespace

Sound::~Sound() = default;
Backend::~Backend() = default;

const std::array<Effect, 4> &effectAllCases()
{
    static const std::array<Effect, 4> cases = {Effect::launch, Effect::scan, Effect::task, Effect::removal};
    return cases;
}

QString rawValue(Effect effect)
{
    return QString::fromLatin1(info(effect).rawValue);
}

std::optional<Effect> effectFromRawValue(const QString &raw)
{
    for (const EffectInfo &entry : effectTable) {
        if (raw == QLatin1String(entry.rawValue))
            return entry.effect;
    }
    return std::nullopt;
}

QString title(Effect effect)
{
    return Tidora::tr(info(effect).title);
}

QString enabledKey(Effect effect)
{
    return QString::fromLatin1(info(effect).enabledKey);
}

QString volumeKey(Effect effect)
{
    return rawValue(effect) + QStringLiteral("SoundVolume");
}

double keptVolume(double volume)
{
    if (!(volume > 0.0)) // also a stored NaN
        return 0.0;
    if (volume > 1.0)
        return 1.0;
    return volume;
}

void registerDefaults()
{
    {
        // One-time carry-over: the removal switch used to be the task switch.
        AppSettings settings;
        const QString removal = QString::fromLatin1(Keys::removalSoundEnabled);
        if (!settings.contains(removal)) {
            if (const std::optional<bool> task = storedBool(settings.value(QString::fromLatin1(Keys::taskSoundEnabled))))
                settings.setValue(removal, *task);
        }
    }
    QVariantMap defaults;
    defaults.insert(QString::fromLatin1(Keys::soundsEnabled), true);
    for (Effect effect : effectAllCases()) {
        defaults.insert(enabledKey(effect), true);
        defaults.insert(volumeKey(effect), 1.0);
    }
    QMutexLocker lock(&defaultsMutex());
    defaultsStorage().insert(defaults);
}

QVariantMap registeredDefaults()
{
    QMutexLocker lock(&defaultsMutex());
    return defaultsStorage();
}

std::unique_ptr<Sound> makeSound(Effect effect, bool variant)
{
    Backend &backend = store()->currentBackend();
    const QUrl source = primarySource(backend, effect, variant && effect == Effect::removal);
    if (source.isValid() && !source.isEmpty()) {
        if (std::unique_ptr<Sound> sound = backend.load(source))
            return sound;
    }
    const QString fallback = fallbackSystemSound(effect, variant);
    if (fallback.isEmpty())
        return nullptr;
    return backend.systemSound(fallback);
}

void play(Effect effect, bool variant, bool force)
{
    onMainThread([effect, variant, force] { playOnMainThread(effect, variant, force); });
}

void playLaunch()
{
    play(Effect::launch);
}

void playScan()
{
    play(Effect::scan);
}

void playTaskDone()
{
    play(Effect::task);
}

void playRemoval(bool emptyTrashVariant)
{
    onMainThread([emptyTrashVariant] {
        const auto found = store()->sounds.find(Effect::removal);
        if (found != store()->sounds.end() && found->second && found->second->isPlaying())
            return;
        playOnMainThread(Effect::removal, emptyTrashVariant, false);
    });
}

void preview(Effect effect)
{
    onMainThread([effect] {
        const auto found = store()->sounds.find(effect);
        if (found != store()->sounds.end() && found->second)
            found->second->stop();
        playOnMainThread(effect, true, true);
    });
}

#if !defined(Q_OS_MACOS)
std::unique_ptr<Backend> makeStandardBackend()
{
    return std::make_unique<StandardBackend>();
}
#endif

void setBackend(std::unique_ptr<Backend> backend)
{
    if (!QCoreApplication::instance())
        return;
    Store *state = store();
    state->sounds.clear();
    state->backend = std::move(backend);
}

} // namespace SoundPlayer
