#include "applicationlookup.h"

#import <AppKit/AppKit.h>
#import <CoreFoundation/CoreFoundation.h>

#include <QLocale>

// Compiled with automatic reference counting (-fobjc-arc). Every entry point
// may run on any thread (the leftover scan asks from its background task):
// each keeps its own autorelease pool and uses only the shared workspace
// (documented safe from any thread, as is URLForApplicationWithBundle-
// Identifier:; URLsForApplicationsWithBundleIdentifier: reads the same Launch
// Services register), the default file manager and CFBundle, which lock
// what they share.

namespace {

// The interface language's preferences, best first ("it-IT", "it").
NSArray<NSString *> *interfaceLanguages()
{
    NSMutableArray<NSString *> *languages = [NSMutableArray array];
    for (const QString &language : QLocale().uiLanguages())
        [languages addObject:language.toNSString()];
    return languages;
}

// The bundle's localized display name (CFBundleDisplayName) from its
// InfoPlist strings of the localization that best fits the interface
// language; nil when the bundle has no such strings or no name in them.
NSString *localizedBundleName(NSURL *bundleURL)
{
    NSArray<NSString *> *preferred = interfaceLanguages();
    if (preferred.count == 0)
        return nil;
    CFBundleRef bundle = CFBundleCreate(kCFAllocatorDefault, (__bridge CFURLRef)bundleURL);
    if (!bundle)
        return nil;
    NSString *name = nil;
    NSArray *localizations = CFBridgingRelease(CFBundleCopyBundleLocalizations(bundle));
    if (localizations.count > 0) {
        NSArray *chosen = CFBridgingRelease(
            CFBundleCopyLocalizationsForPreferences((__bridge CFArrayRef)localizations, (__bridge CFArrayRef)preferred));
        NSString *localization = chosen.firstObject;
        if (localization) {
            NSURL *table = CFBridgingRelease(CFBundleCopyResourceURLForLocalization(
                bundle, CFSTR("InfoPlist"), CFSTR("strings"), NULL, (__bridge CFStringRef)localization));
            NSDictionary *strings = table ? [NSDictionary dictionaryWithContentsOfURL:table error:nil] : nil;
            id value = strings[@"CFBundleDisplayName"];
            if ([value isKindOfClass:[NSString class]] && [(NSString *)value length] > 0)
                name = value;
        }
    }
    CFRelease(bundle);
    return name;
}

} // namespace

QString LaunchServicesApplicationLookup::applicationPath(const QString &bundleIdentifier) const
{
    if (bundleIdentifier.isEmpty())
        return QString();
    @autoreleasepool {
        NSURL *url = [[NSWorkspace sharedWorkspace] URLForApplicationWithBundleIdentifier:bundleIdentifier.toNSString()];
        if (!url || !url.fileURL)
            return QString();
        return QString::fromNSString(url.path);
    }
}

bool LaunchServicesApplicationLookup::isRegistered(const QString &bundleIdentifier) const
{
    if (bundleIdentifier.isEmpty())
        return false;
    @autoreleasepool {
        NSArray<NSURL *> *urls =
            [[NSWorkspace sharedWorkspace] URLsForApplicationsWithBundleIdentifier:bundleIdentifier.toNSString()];
        return urls.count > 0;
    }
}

QString LaunchServicesApplicationLookup::displayName(const QString &applicationPath) const
{
    if (applicationPath.isEmpty())
        return QString();
    @autoreleasepool {
        NSString *path = applicationPath.toNSString();
        NSString *name = localizedBundleName([NSURL fileURLWithPath:path isDirectory:YES]);
        if (name.length == 0)
            name = [[NSFileManager defaultManager] displayNameAtPath:path];
        return name ? QString::fromNSString(name) : QString();
    }
}

std::shared_ptr<const ApplicationLookup> ApplicationLookup::systemLookup()
{
    static const std::shared_ptr<const ApplicationLookup> lookup =
        std::make_shared<const LaunchServicesApplicationLookup>();
    return lookup;
}
