#include "runningbundles.h"

#import <AppKit/AppKit.h>

#include <unistd.h>

namespace RunningBundles {

namespace {

class AppKitSource final : public Source
{
public:
    QList<qint64> running(const QString &bundleIdentifier, const QString &bundlePath) const override
    {
        Q_UNUSED(bundlePath);
        QList<qint64> found;
        @autoreleasepool {
            NSArray<NSRunningApplication *> *apps =
                [NSRunningApplication runningApplicationsWithBundleIdentifier:bundleIdentifier.toNSString()];
            for (NSRunningApplication *app in apps) {
                if (!app.terminated && app.processIdentifier != ::getpid())
                    found.append(qint64(app.processIdentifier));
            }
        }
        return found;
    }
    void askToQuit(qint64 id) const override
    {
        @autoreleasepool {
            NSRunningApplication *app = [NSRunningApplication runningApplicationWithProcessIdentifier:pid_t(id)];
            if (app && !app.terminated)
                [app terminate];
        }
    }
};

} // namespace

const Source &systemSource()
{
    static const AppKitSource source;
    return source;
}

} // namespace RunningBundles
