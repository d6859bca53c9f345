#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <array>
#include <memory>
#include <optional>

// The four short sounds of the program: when the application opens, when a
// scan starts, when an operation ends and when files are removed. Each has
// its own switch and volume in the preferences (AppSettings), under one
// master switch; the preferences are read anew on every sound.
//
// Every entry point may be called from any thread: the work hops to the main
// (GUI) thread, where the sound objects live, and returns at once. Without a
// QCoreApplication nothing plays. Playback is asynchronous; no failure is
// shown or logged (a missing sound device simply plays nothing).
namespace SoundPlayer {
Q_NAMESPACE

enum class Effect {
    launch,  // "launch"
    scan,    // "scan"
    task,    // "task"
    removal, // "removal"
};
Q_ENUM_NS(Effect)

// launch, scan, task, removal.
const std::array<Effect, 4> &effectAllCases();
// "launch", "scan", "task", "removal".
QString rawValue(Effect effect);
// The effect with exactly that raw value; none for anything else.
std::optional<Effect> effectFromRawValue(const QString &rawValue);
// The title of the effect's row in the settings, in the interface language.
QString title(Effect effect);
// The preference key of the effect's switch ("launchSoundEnabled", ...).
QString enabledKey(Effect effect);
// The preference key of the effect's volume (raw value + "SoundVolume").
QString volumeKey(Effect effect);
// A stored volume kept within 0 to 1, as it plays and as the settings show
// it (the preferences file may hold anything): 0 or below, and a value that
// is not a number, give 0; above 1 gives 1.
double keptVolume(double volume);

namespace Keys {
inline constexpr const char *soundsEnabled = "soundsEnabled"; // master switch
inline constexpr const char *launchSoundEnabled = "launchSoundEnabled";
inline constexpr const char *scanSoundEnabled = "scanSoundEnabled";
inline constexpr const char *taskSoundEnabled = "taskSoundEnabled";
inline constexpr const char *removalSoundEnabled = "removalSoundEnabled";
} // namespace Keys

// Called once at the start of each process, before any sound plays: carries
// an older "taskSoundEnabled" over to "removalSoundEnabled" once, then
// registers the defaults (every switch true, every volume 1.0). Registered
// defaults live in memory only; they are never written to the preferences.
void registerDefaults();
// The registered defaults (key -> value); empty before registerDefaults().
// Screens that show the switches read absent keys through it.
QVariantMap registeredDefaults();

// Plays one effect unless its switch or the master switch is off (`force`
// ignores both); `variant` matters for the removal sound only (the empty-Trash
// sound).
void play(Effect effect, bool variant = false, bool force = false);
void playLaunch();
void playScan();
void playTaskDone();
// The removal sound, with the empty-Trash variant for entries that free space
// at once. A removal sound that is still audible is not restarted or
// overlapped.
void playRemoval(bool emptyTrashVariant);
// The listen button of the settings: stops the effect's last sound and plays
// it whatever the switches say, at the stored volume; the removal preview
// plays the empty-Trash sound.
void preview(Effect effect);

// ---- Sound backend ----

// One playable sound.
class Sound
{
public:
    virtual ~Sound();
    virtual void setVolume(float volume) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

// Where sounds come from and how they play. The standard backend: on macOS
// the system's NSSound (any format the system plays, the Finder's AIFF
// sounds included; the system sounds by name), elsewhere QSoundEffect (WAV
// files) with the program's own copies of the system sounds; both take the
// program's sound resources. Tests install a fake. Used on the main thread
// only.
class Backend
{
public:
    virtual ~Backend();
    // The URL of the program's sound resource `name`.`extension`; an empty
    // URL when the program has no such resource.
    virtual QUrl resource(const QString &name, const QString &extension) const = 0;
    // The sound in the file at `url`, loaded by reference; nullptr when the
    // file is missing or cannot be played.
    virtual std::unique_ptr<Sound> load(const QUrl &url) = 0;
    // A separate copy of the system sound `name` ("Hero", "Glass", "Pop",
    // "Basso"); nullptr when there is no such sound.
    virtual std::unique_ptr<Sound> systemSound(const QString &name) = 0;
};

// The standard backend.
std::unique_ptr<Backend> makeStandardBackend();

// Replaces the backend (nullptr: the standard one) and empties the store of
// last sounds. Main thread only; meant for tests.
void setBackend(std::unique_ptr<Backend> backend);

// The sound object of an effect from the current backend, or nullptr.
// Main thread only.
std::unique_ptr<Sound> makeSound(Effect effect, bool variant);

} // namespace SoundPlayer
