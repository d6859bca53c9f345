#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <functional>

// The icons of applications (or of any file), loaded once per path and kept
// for the rest of the process: list rows and animation frames redraw the same
// icon many times. Paths are compared exactly as text ("/A.app" and "/A.app/"
// are different entries); entries are never replaced or removed.
//
// Icons are QImage values (safe to pass between threads); the cache holds a
// lock, so it may be asked from any thread.
//
// Showcase mode: the application shell installs a demo-icon provider at
// start-up (app/services: DemoData::installAppIconProvider()). On a miss the
// cache asks it first; it answers the drawn icon of a sample application
// while the showcase mode is on, and a null image otherwise. This keeps the
// core library free of the shell's services.
class AppIconCache
{
public:
    // Gives the icon of a path; must always give an image.
    using Loader = std::function<QImage(const QString &path)>;
    // Gives the showcase icon of a path, or a null image for none.
    using DemoIconProvider = std::function<QImage(const QString &path)>;

    // Size in pixels of the drawn generic icons and the preferred size of
    // icons read from application bundles.
    static constexpr int iconSize = 256;

    explicit AppIconCache(Loader loader = &AppIconCache::workspaceIcon);

    // The shared cache of the process.
    static AppIconCache &shared();

    // The icon of the application bundle (or file) at `path`; always an image.
    QImage icon(const QString &path);

    // Installs the showcase provider for every cache (nullptr removes it).
    static void setDemoIconProvider(DemoIconProvider provider);

    // The icon the system shows for the file at `path`, iconSize pixels
    // square where the icon has that size. On macOS the workspace's
    // (NSWorkspace iconForFile:): the application's own icon, asset catalogs
    // included, or the system's generic icon when the path names nothing.
    // Elsewhere a stand-in: for an application bundle the image named by
    // CFBundleIconFile in its Info.plist (an .icns read through Qt's image
    // plugins), otherwise a drawn generic icon (application, folder or
    // document; the document icon also for a path that names nothing).
    // Any thread.
    static QImage workspaceIcon(const QString &path);

    static QImage genericApplicationIcon();
    static QImage genericFolderIcon();
    static QImage genericDocumentIcon();

private:
    Loader m_loader;
    QMutex m_mutex;
    QHash<QString, QImage> m_cache;
};
