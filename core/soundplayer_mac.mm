#include "soundplayer.h"

#import <AppKit/AppKit.h>

#include <QFile>
#include <QFileInfo>

// The standard sound backend on macOS: the system's NSSound, which plays
// every format the system knows (the Finder's "move to trash.aif" among
// them) and looks system sounds up by name ("Hero", "Glass", "Pop",
// "Basso"). Compiled with automatic reference counting (-fobjc-arc); used on
// the main thread only, like every backend.

// A sound object stops when it goes away: one released while still audible
// is kept here until it has finished.
@interface TidoraFinishingSounds : NSObject <NSSoundDelegate>
+ (void)keepUntilFinished:(NSSound *)sound;
@end

@implementation TidoraFinishingSounds

+ (NSMutableSet<NSSound *> *)kept
{
    static NSMutableSet<NSSound *> *kept = [NSMutableSet set];
    return kept;
}

+ (TidoraFinishingSounds *)shared
{
    static TidoraFinishingSounds *shared = [TidoraFinishingSounds new];
    return shared;
}

+ (void)keepUntilFinished:(NSSound *)sound
{
    sound.delegate = [self shared];
    [[self kept] addObject:sound];
    // It may have ended before it had a delegate to tell.
    if (!sound.playing)
        [[self shared] sound:sound didFinishPlaying:NO];
}

- (void)sound:(NSSound *)sound didFinishPlaying:(BOOL)finished
{
    (void)finished;
    sound.delegate = nil;
    // Let go of it after the sound has finished telling, not while it does.
    dispatch_async(dispatch_get_main_queue(), ^{
        [[TidoraFinishingSounds kept] removeObject:sound];
    });
}

@end

namespace SoundPlayer {

namespace {

class SystemSound final : public Sound
{
public:
    explicit SystemSound(NSSound *sound)
        : m_sound(sound)
    {
    }

    ~SystemSound() override
    {
        // Released while still audible: let it finish.
        if (m_sound.playing)
            [TidoraFinishingSounds keepUntilFinished:m_sound];
    }

    void setVolume(float volume) override { m_sound.volume = volume; }
    void play() override { [m_sound play]; }
    void stop() override { [m_sound stop]; }
    bool isPlaying() const override { return m_sound.playing; }

private:
    NSSound *m_sound;
};

std::unique_ptr<Sound> wrap(NSSound *sound)
{
    if (!sound)
        return nullptr;
    return std::make_unique<SystemSound>(sound);
}

class SystemBackend final : public Backend
{
public:
    QUrl resource(const QString &name, const QString &extension) const override
    {
        const QString path = QStringLiteral("/sounds/") + name + QLatin1Char('.') + extension;
        if (!QFileInfo::exists(QLatin1Char(':') + path))
            return QUrl();
        QUrl url;
        url.setScheme(QStringLiteral("qrc"));
        url.setPath(path);
        return url;
    }

    std::unique_ptr<Sound> load(const QUrl &url) override
    {
        @autoreleasepool {
            if (url.isLocalFile()) {
                NSURL *file = [NSURL fileURLWithPath:url.toLocalFile().toNSString()];
                return wrap([[NSSound alloc] initWithContentsOfURL:file byReference:YES]);
            }
            if (url.scheme() != QLatin1String("qrc"))
                return nullptr;
            // The program's own sounds are compiled into it: played from
            // their bytes.
            QFile resource(QLatin1Char(':') + url.path());
            if (!resource.open(QIODevice::ReadOnly))
                return nullptr;
            const QByteArray bytes = resource.readAll();
            if (bytes.isEmpty())
                return nullptr;
            NSData *data = [NSData dataWithBytes:bytes.constData() length:NSUInteger(bytes.size())];
            return wrap([[NSSound alloc] initWithData:data]);
        }
    }

    std::unique_ptr<Sound> systemSound(const QString &name) override
    {
        @autoreleasepool {
            // A copy: the named sound is shared by the whole process.
            NSSound *named = [NSSound soundNamed:name.toNSString()];
            return wrap(named ? [named copy] : nil);
        }
    }
};

} // namespace

std::unique_ptr<Backend> makeStandardBackend()
{
    return std::make_unique<SystemBackend>();
}

} // namespace SoundPlayer
