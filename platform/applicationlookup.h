#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

// Finds an installed application by its bundle identifier.
//
// The system's lookup: on macOS the workspace (Launch Services), which knows
// every application registered with the system wherever it lies
// (LaunchServicesApplicationLookup, applicationlookup_mac.mm); elsewhere the
// folder search below, which looks for a bundle ("<name>.app", directly in an
// application folder or one folder further down) whose Info.plist carries the
// identifier, and usually finds nothing where those folders do not exist.
// Tests install a fake with ApplicationLookup::setInstance().
//
// Implementations must be safe to call from any thread.
class ApplicationLookup
{
public:
    virtual ~ApplicationLookup();

    // The path of the application bundle with `bundleIdentifier`, or an empty
    // string when there is none (or the identifier is empty).
    virtual QString applicationPath(const QString &bundleIdentifier) const = 0;

    // Whether any application carries `bundleIdentifier`. By default: whether
    // applicationPath() finds one.
    virtual bool isRegistered(const QString &bundleIdentifier) const;
    // Whether this lookup is the system's own register of applications
    // (Launch Services), which knows them wherever they lie: then nothing
    // else (Spotlight) needs to be asked whether an application is
    // installed. False by default, and for the folder search.
    virtual bool isSystemRegister() const;
    // The name the system shows for the application bundle at
    // `applicationPath`, in the interface language (the process's default
    // locale, QLocale()) where the application has it; an empty string when
    // the lookup knows no name of its own (by default, and for the folder
    // search): callers then name the application after its bundle's file.
    virtual QString displayName(const QString &applicationPath) const;

    // The lookup in use: the one installed with setInstance(), otherwise the
    // system's (systemLookup()).
    static std::shared_ptr<const ApplicationLookup> instance();
    // Installs `lookup` for the whole process; nullptr restores the system's.
    static void setInstance(std::shared_ptr<const ApplicationLookup> lookup);
    // The system's lookup: Launch Services on macOS, the folder search of the
    // standard folders elsewhere.
    static std::shared_ptr<const ApplicationLookup> systemLookup();
};

#if defined(Q_OS_MACOS)
// The workspace's lookup (AppKit NSWorkspace, Launch Services):
//   applicationPath  URLForApplicationWithBundleIdentifier:
//   isRegistered     URLsForApplicationsWithBundleIdentifier: holds a URL
//   displayName      the bundle's localized display name
//                    (CFBundleDisplayName) from its InfoPlist strings of
//                    the localization that best fits the interface language
//                    (which may differ from the system's), else the file
//                    manager's display name of the path (displayNameAtPath:).
class LaunchServicesApplicationLookup final : public ApplicationLookup
{
public:
    QString applicationPath(const QString &bundleIdentifier) const override;
    bool isRegistered(const QString &bundleIdentifier) const override;
    bool isSystemRegister() const override { return true; }
    QString displayName(const QString &applicationPath) const override;
};
#endif

// The folder search (the system's lookup outside macOS): the first bundle, in
// folder order, whose Info.plist has CFBundleIdentifier equal to the
// identifier.
//
// The identifiers of a folder's bundles are read once and kept in a
// process-wide index, which a folder loses as soon as its modification time
// (or that of one of its subfolders searched) changes: installing, removing
// or replacing a bundle shows up at the next lookup, while a level applied
// to hundreds of items no longer reads every Info.plist for each of them.
// An Info.plist edited in place inside a bundle that stays is not noticed.
class FolderApplicationLookup : public ApplicationLookup
{
public:
    // Searches the standard application folders (see standardFolders()).
    FolderApplicationLookup();
    // Searches `folders` in the order given.
    explicit FolderApplicationLookup(QStringList folders);

    QString applicationPath(const QString &bundleIdentifier) const override;

    // "/Applications", "~/Applications" and "/System/Applications", with ~
    // the current home folder (their "Utilities" folders are searched as
    // subfolders).
    static QStringList standardFolders();
    // CFBundleIdentifier of the bundle at `bundlePath`, or an empty string
    // (also when its Info.plist is not a regular file or is too large).
    static QString bundleIdentifier(const QString &bundlePath);
    // The bundles that a lookup searches in `folder`, in search order: those
    // directly inside it, then those one folder further down.
    static QStringList bundlesIn(const QString &folder);
    // How many Info.plist files the process has read so far (tests).
    static quint64 infoFilesRead();

private:
    QStringList m_folders;
    bool m_standard = false;
};
