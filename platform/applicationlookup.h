#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Finds an installed application by its bundle identifier (the workspace's
// "URL for application with bundle identifier").
//
// The standard lookup searches the application folders for a bundle
// ("<name>.app", directly in a folder or one folder further down) whose
// Info.plist carries the identifier; it works the same on macOS and on other
// systems, where those folders usually do not exist and nothing is found.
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

    // The lookup in use: the one installed with setInstance(), otherwise the
    // standard folder search.
    static std::shared_ptr<const ApplicationLookup> instance();
    // Installs `lookup` for the whole process; nullptr restores the standard
    // folder search.
    static void setInstance(std::shared_ptr<const ApplicationLookup> lookup);
};

// The standard lookup: the first bundle, in folder order, whose Info.plist
// has CFBundleIdentifier equal to the identifier.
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
    // CFBundleIdentifier of the bundle at `bundlePath`, or an empty string.
    static QString bundleIdentifier(const QString &bundlePath);

private:
    QStringList m_folders;
    bool m_standard = false;
};
