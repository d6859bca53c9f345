// Unpacking update archives made by the test (zip and compressed tar): only
// below the extraction folder, without devices, FIFOs, hard links or
// set-user bits, within the caps; finding the application or the package in
// what was unpacked; quoting paths for a shell line.
#include "fixturehome.h"
#include "peakallocation.h"
#include "testsupport.h"
#include "translations.h"
#include "trashservice.h"
#include "updatedownload.h"
#include "runningbundles.h"
#include "updateunpacking.h"

#include <QDir>
#include <QRegularExpression>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <fcntl.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

#include <unistd.h>

namespace {

using UpdateInstaller::Failure;

struct ArchiveEntry
{
    ArchiveEntry() = default;
    ArchiveEntry(QString name, QByteArray contents = {}, mode_t type = AE_IFREG, QString link = {}, int perm = 0644)
        : name(std::move(name)), contents(std::move(contents)), type(type), link(std::move(link)), perm(perm)
    {
    }

    QString name;
    QByteArray contents;
    mode_t type = AE_IFREG;
    QString link; // symbolic or hard link target
    int perm = 0644;
};

QByteArray bundleInfoPlist(const QString &identifier)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>"
           + identifier.toUtf8() + "</string><key>CFBundleShortVersionString</key><string>2.0</string></dict></plist>";
}

// Writes an archive with the entries, as zip or as gzip-compressed tar.
bool makeArchive(const QString &path, bool zip, const QList<ArchiveEntry> &entries)
{
    struct archive *writer = archive_write_new();
    if (zip) {
        archive_write_set_format_zip(writer);
    } else {
        archive_write_set_format_pax_restricted(writer);
        archive_write_add_filter_gzip(writer);
    }
    if (archive_write_open_filename(writer, QFile::encodeName(path).constData()) != ARCHIVE_OK)
        return false;
    for (const ArchiveEntry &e : entries) {
        struct archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.toUtf8().constData());
        if (e.type == AE_IFREG && !e.link.isEmpty()) {
            archive_entry_set_hardlink(entry, e.link.toUtf8().constData());
            archive_entry_set_size(entry, 0);
        } else {
            archive_entry_set_filetype(entry, e.type);
            archive_entry_set_size(entry, e.type == AE_IFREG ? e.contents.size() : 0);
        }
        archive_entry_set_perm(entry, e.type == AE_IFDIR ? 0755 : e.perm);
        if (e.type == AE_IFLNK)
            archive_entry_set_symlink(entry, e.link.toUtf8().constData());
        archive_write_header(writer, entry);
        if (e.type == AE_IFREG && e.link.isEmpty() && !e.contents.isEmpty())
            archive_write_data(writer, e.contents.constData(), size_t(e.contents.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return true;
}

// Whether the process `pid` has ended: it is gone, or a zombie that only
// waits to be collected.
bool processEnded(pid_t pid)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = status.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

ArchiveEntry bundleApp(const QString &bundlePath, const QString &identifier)
{
    return ArchiveEntry{bundlePath + QStringLiteral("/Contents/Info.plist"), bundleInfoPlist(identifier)};
}

// Bob's App at `installed` replaced by `fresh` through the administrator
// line: its folder is not writable by the user, and it is not running.
UpdateInstaller::Replacement replaceAsAdministrator(const QString &installed, const QString &fresh)
{
    const InstalledApp bundleApp(QStringLiteral("Bob's App"), QStringLiteral("com.example.bob"),
                                 QUrl::fromLocalFile(installed), 0, false, QStringLiteral("1.0"), false, std::nullopt);
    UpdateInstaller::ReplacementHooks hooks;
    hooks.quitRunningApp = [](const InstalledApp &) -> std::optional<Failure> { return std::nullopt; };
    hooks.folderWritable = [](const QString &) { return false; };
    return UpdateInstaller::replaceApp(bundleApp, fresh, hooks, QStringLiteral("ABCDE12345"));
}

// A fake ditto whose copy to `quotedTarget` (shell-quoted) stops halfway, as
// on a full disk; every other copy succeeds.
QByteArray dittoStopsHalfwayInto(const QByteArray &quotedTarget)
{
    return "if [ \"$2\" = " + quotedTarget + " ]; then mkdir -p \"$2/Contents\"; echo partial > "
           "\"$2/Contents/new.txt\"; echo 'ditto: No space left on device' >&2; exit 1; fi\n"
           "cp -a \"$1\" \"$2\"\n";
}

// Returns once a fake tool has written `path`, the sign that it reached the
// point a stop is meant to meet (or after 10 s, so a broken tool fails the
// test instead of hanging it).
void awaitFile(const QString &path)
{
    QDeadlineTimer bound(10'000);
    while (!QFileInfo::exists(path) && !bound.hasExpired())
        QThread::msleep(10);
}

// Returns once this process holds the folder `path`, or `other`, open (a
// descriptor of it in /proc/self/fd): the sign that a walk is reading it
// (or after 10 s, so that a walk that never comes fails the test instead of
// hanging it). Allocates nothing, so that it does not count in a measured
// peak.
void awaitOpenFolder(const QByteArray &path, const QByteArray &other)
{
    QDeadlineTimer bound(10'000);
    char target[4096];
    const auto named = [&target](ssize_t length, const QByteArray &folder) {
        return length == folder.size() && std::memcmp(target, folder.constData(), size_t(length)) == 0;
    };
    while (!bound.hasExpired()) {
        DIR *descriptors = ::opendir("/proc/self/fd");
        if (!descriptors)
            return;
        bool open = false;
        while (const dirent *entry = ::readdir(descriptors)) {
            const ssize_t length = ::readlinkat(::dirfd(descriptors), entry->d_name, target, sizeof target);
            if (named(length, path) || named(length, other)) {
                open = true;
                break;
            }
        }
        ::closedir(descriptors);
        if (open)
            return;
        std::this_thread::yield();
    }
}

// The disk a fake "hdiutil attach" names (attachPlist()), by which the
// image is detached.
const QString imageDisk = QStringLiteral("/dev/disk4");

// What a fake ditto of the disk image road does first: it is handed its
// options ("--norsrc" …) before the item and its target.
const QByteArray dittoOptionsSkipped = "while [ \"${1#--}\" != \"$1\" ]; do shift; done\n";

// `count` hard links in `folder`, named `prefix`, a number and `suffix`, to
// one file "base" there: a folder of many entries, made quickly.
bool manyLinks(const QString &folder, const char *prefix, const char *suffix, int count)
{
    if (!writeFile(folder + QStringLiteral("/base"), "x"))
        return false;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char name[64];
    bool made = true;
    for (int i = 0; made && i < count; ++i) {
        std::snprintf(name, sizeof name, "%s%06d%s", prefix, i, suffix);
        made = ::linkat(fd, "base", fd, name, 0) == 0;
    }
    ::close(fd);
    return made;
}

// A 200-character folder name, `levels` of them nested below `folder`, a
// file "bottom.txt" holding "bottom" at the bottom: past the longest path
// the system opens, so made through descriptors.
bool deepFolders(const QString &folder, int levels)
{
    const QByteArray name(200, 'd');
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level < levels; ++level) {
        const int next = ::mkdirat(fd, name.constData(), 0755) == 0
                             ? ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return false;
    const int file = ::openat(fd, "bottom.txt", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool written = file >= 0 && ::write(file, "bottom", 6) == 6;
    if (file >= 0)
        ::close(file);
    ::close(fd);
    return written;
}

// Every entry below the open folder `fd` as its path from there (bytes,
// whatever their encoding), a file followed by "=" and its contents, in
// name order, read through descriptors however deep it lies.
void treeEntries(int fd, const QByteArray &prefix, QByteArrayList &entries)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        entries.append(prefix + "<unreadable>");
        return;
    }
    QByteArrayList names;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    }
    std::sort(names.begin(), names.end());
    for (const QByteArray &name : names) {
        struct stat status;
        if (::fstatat(::dirfd(dir), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            entries.append(prefix + name + "<unreadable>");
        } else if (S_ISDIR(status.st_mode)) {
            entries.append(prefix + name + '/');
            treeEntries(::openat(::dirfd(dir), name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                        prefix + name + '/', entries);
        } else {
            QByteArray contents;
            const int file = ::openat(::dirfd(dir), name.constData(), O_RDONLY | O_CLOEXEC);
            char buffer[256];
            for (ssize_t n; file >= 0 && (n = ::read(file, buffer, sizeof buffer)) > 0;)
                contents.append(buffer, n);
            if (file >= 0)
                ::close(file);
            entries.append(prefix + name + '=' + contents);
        }
    }
    ::closedir(dir);
}

// What the file at `path` holds (nothing when it cannot be read).
QByteArray dittoCalls(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArrayList treeOf(const QString &path)
{
    QByteArrayList entries;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        treeEntries(fd, QByteArray(), entries);
    return entries;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<Failure>)
Q_DECLARE_METATYPE(QList<ArchiveEntry>)


class TestUpdateUnpacking : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_count = 0;

    // Files on a disk image's volume, by size.
    using VolumeFiles = QMap<QString, qint64>;

    QString m_hugeVolumes[2]; // at the top, in the app

    // A disk image's volume with a folder of 50,000 entries at its top
    // (applications by their names) or inside its application's
    // Resources ("many"); made once.
    QString hugeVolume(bool top)
    {
        QString &volume = m_hugeVolumes[top ? 0 : 1];
        if (!volume.isEmpty())
            return volume;
        const QString made = m_dir.filePath(top ? QStringLiteral("huge-top/Volumes/Huge")
                                                : QStringLiteral("huge-app/Volumes/Editor"));
        const bool ok = top ? manyLinks(made, "n", ".app", 50'000)
                            : writeFile(made + "/Editor.app/Contents/Info.plist", bundleInfoPlist("com.example.editor"))
                                  && manyLinks(made + "/Editor.app/Contents/Resources/many", "f", "", 50'000);
        if (ok)
            volume = made;
        return volume;
    }

    // A fresh folder holding "estratto" and the archive's place.
    QString freshFolder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("case%1").arg(++m_count));
        QDir().mkpath(folder + QStringLiteral("/estratto"));
        return folder;
    }

    std::optional<Failure> unpack(const QString &folder, bool zip, const QList<ArchiveEntry> &entries,
                                  const UpdateInstaller::ExtractionLimits &limits = {})
    {
        const QString archive = folder + (zip ? QStringLiteral("/a.zip") : QStringLiteral("/a.tar.gz"));
        if (!makeArchive(archive, zip, entries))
            qFatal("cannot write the archive");
        return UpdateInstaller::extractArchive(archive, zip ? DirectDownload::Kind::zip : DirectDownload::Kind::tar,
                                               folder + QStringLiteral("/estratto"), limits);
    }

    // "hdiutil attach -plist" as it answers for an image with one volume
    // mounted at `mountPoint` (the partition map has no mount point).
    static QByteArray attachPlist(const QString &mountPoint)
    {
        const QByteArray mount = mountPoint.isEmpty()
                                     ? QByteArray()
                                     : "\t\t\t<key>mount-point</key>\n\t\t\t<string>" + mountPoint.toUtf8() + "</string>\n";
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n<dict>\n\t<key>system-entities</key>\n\t<array>\n"
               "\t\t<dict>\n"
               "\t\t\t<key>content-hint</key>\n\t\t\t<string>GUID_partition_scheme</string>\n"
               "\t\t\t<key>dev-entry</key>\n\t\t\t<string>/dev/disk4</string>\n"
               "\t\t\t<key>potentially-mountable</key>\n\t\t\t<false/>\n"
               "\t\t\t<key>unmapped-content-hint</key>\n\t\t\t<string>GUID_partition_scheme</string>\n"
               "\t\t</dict>\n"
               "\t\t<dict>\n"
               "\t\t\t<key>content-hint</key>\n\t\t\t<string>Apple_HFS</string>\n"
               "\t\t\t<key>dev-entry</key>\n\t\t\t<string>/dev/disk4s1</string>\n"
               + mount
               + "\t\t\t<key>potentially-mountable</key>\n\t\t\t<true/>\n"
                 "\t\t\t<key>unmapped-content-hint</key>\n\t\t\t<string>48465300-0000-11AA-AA11-00306543ECAC</string>\n"
                 "\t\t\t<key>volume-kind</key>\n\t\t\t<string>hfs</string>\n"
                 "\t\t</dict>\n"
                 "\t</array>\n</dict>\n</plist>\n";
    }

    // "hdiutil info -plist" as it answers while another image of the user
    // and, when `image` is given, that image are attached.
    static QByteArray infoPlist(const QString &image)
    {
        const auto entry = [](const QString &path, const QByteArray &disk, const QByteArray &volume) {
            return "\t\t<dict>\n"
                   "\t\t\t<key>autodiskmount</key>\n\t\t\t<true/>\n"
                   "\t\t\t<key>blockcount</key>\n\t\t\t<integer>409600</integer>\n"
                   "\t\t\t<key>image-encrypted</key>\n\t\t\t<false/>\n"
                   "\t\t\t<key>image-path</key>\n\t\t\t<string>" + path.toUtf8() + "</string>\n"
                   "\t\t\t<key>image-type</key>\n\t\t\t<string>read-only disk image</string>\n"
                   "\t\t\t<key>owner-uid</key>\n\t\t\t<integer>501</integer>\n"
                   "\t\t\t<key>system-entities</key>\n\t\t\t<array>\n"
                   "\t\t\t\t<dict>\n"
                   "\t\t\t\t\t<key>content-hint</key>\n\t\t\t\t\t<string>GUID_partition_scheme</string>\n"
                   "\t\t\t\t\t<key>dev-entry</key>\n\t\t\t\t\t<string>" + disk + "</string>\n"
                   "\t\t\t\t</dict>\n"
                   "\t\t\t\t<dict>\n"
                   "\t\t\t\t\t<key>content-hint</key>\n\t\t\t\t\t<string>Apple_HFS</string>\n"
                   "\t\t\t\t\t<key>dev-entry</key>\n\t\t\t\t\t<string>" + disk + "s1</string>\n"
                   "\t\t\t\t\t<key>mount-point</key>\n\t\t\t\t\t<string>/Volumes/" + volume + "</string>\n"
                   "\t\t\t\t</dict>\n"
                   "\t\t\t</array>\n"
                   "\t\t</dict>\n";
        };
        QByteArray images = entry(QStringLiteral("/Users/anna/Downloads/Other.dmg"), "/dev/disk5", "Other");
        if (!image.isEmpty())
            images += entry(image, imageDisk.toUtf8(), "Editor");
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n<dict>\n"
               "\t<key>framework</key>\n\t<string>671.100.2</string>\n"
               "\t<key>images</key>\n\t<array>\n"
               + images
               + "\t</array>\n"
                 "\t<key>revision</key>\n\t<string>671.100.2</string>\n"
                 "\t<key>vendor</key>\n\t<string>Apple</string>\n"
                 "</dict>\n</plist>\n";
    }

    // A fake hdiutil that writes each call's arguments (one a line, then
    // "--") to `log`, answers "attach" with `answer` on standard output and
    // `status` (after running `beforeAnswer`), "info" with `info` and 0, and
    // "detach" with 0.
    static void addHdiutil(FakeTools &tools, const QString &folder, const QByteArray &answer, int status = 0,
                           const QByteArray &error = {}, const QByteArray &beforeAnswer = {},
                           const QByteArray &info = infoPlist(QString()))
    {
        writeFile(folder + QStringLiteral("/attach.out"), answer);
        writeFile(folder + QStringLiteral("/attach.err"), error);
        writeFile(folder + QStringLiteral("/info.out"), info);
        const QByteArray quoted = UpdateInstaller::shellQuoted(folder).toUtf8();
        tools.add(QStringLiteral("hdiutil"),
                  "dir=" + quoted + "\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$dir/hdiutil.log\"; done\n"
                  "echo -- >> \"$dir/hdiutil.log\"\n"
                  "case \"$1\" in\n"
                  "attach) " + beforeAnswer + "\ncat \"$dir/attach.out\"; cat \"$dir/attach.err\" >&2; exit " + QByteArray::number(status) + " ;;\n"
                  "info) cat \"$dir/info.out\"; exit 0 ;;\n"
                  "detach) exit 0 ;;\n"
                  "esac\n"
                  "exit 1\n");
    }

    // The detach of the image, as the fake hdiutil notes it.
    static QString detachCall(const QString &disk = imageDisk)
    {
        return QStringList{"detach", disk, "-quiet", "-force"}.join('\n');
    }

    // Returns once the fake hdiutil has noted a whole call with `verb` (a
    // detach owed may come after the extraction has returned), or after
    // 10 s.
    static void awaitCall(const QString &folder, const QString &verb)
    {
        QDeadlineTimer bound(10'000);
        const auto called = [&] {
            QStringList calls = hdiutilCalls(folder);
            // The last call is whole once its "--" is written.
            QFile log(folder + QStringLiteral("/hdiutil.log"));
            if (!calls.isEmpty() && !(log.open(QIODevice::ReadOnly) && log.readAll().endsWith("\n--\n")))
                calls.removeLast();
            return std::any_of(calls.cbegin(), calls.cend(),
                               [&](const QString &call) { return call.section(QLatin1Char('\n'), 0, 0) == verb; });
        };
        while (!called() && !bound.hasExpired())
            QThread::msleep(10);
    }

    // A mkdir that notes the folders it makes (the last argument), so that a
    // test finds the administrator line's own folder among those that other
    // tests running at the same time make.
    static void logFoldersMade(FakeTools &tools)
    {
        tools.add(QStringLiteral("mkdir"), "for a; do last=$a; done\nprintf '%s\\n' \"$last\" >> "
                                               + UpdateInstaller::shellQuoted(tools.path() + "/mkdir.log").toUtf8()
                                               + "\nexec /bin/mkdir \"$@\"\n");
    }

    // An administrator prompt that lets every line run, the bundle tools
    // that find nothing to say, and the mkdir of logFoldersMade().
    static void administratorTools(FakeTools &tools)
    {
        tools.add(QStringLiteral("pkexec"), "exec \"$@\"\n");
        tools.add(QStringLiteral("xattr"), "exit 0\n");
        tools.add(QStringLiteral("codesign"), "exit 0\n");
        logFoldersMade(tools);
    }

    // The first folder noted by logFoldersMade().
    static QString madeFolder(const FakeTools &tools)
    {
        QFile log(tools.path() + QStringLiteral("/mkdir.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readLine()).trimmed();
    }

    static QStringList hdiutilCalls(const QString &folder)
    {
        QFile log(folder + QStringLiteral("/hdiutil.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QStringLiteral("\n--\n"), Qt::SkipEmptyParts);
    }

    // A file of `size` bytes that takes no room (it holds no data).
    static bool sparseFile(const QString &path, qint64 size)
    {
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(size);
    }

    // A tool that starts a process writing a small file into the folder
    // `into` (a shell word, such as "$1") every 10 ms for half a minute;
    // the writer writes its first file before it tells its process number
    // in `pidFile`, and the tool goes on with `then` once it has. The
    // writer is started from a subshell that ends at once, so that it is
    // not the tool's own child: a shell collects any child of its own that
    // ends while it waits for a command, and a writer ended together with
    // the tool would then be gone before the test could see it ended.
    static QByteArray writingTool(const QString &pidFile, const QByteArray &into, const QByteArray &then)
    {
        return "pids=" + UpdateInstaller::shellQuoted(pidFile).toUtf8()
               + "\n(sh -c 'printf x > \"$1/w0\"; echo $$ > \"$0.new\"; mv \"$0.new\" \"$0\"; i=1; "
                 "while [ $i -lt 3000 ]; do "
                 "printf x > \"$1/w$i\"; i=$((i+1)); sleep 0.01; done' \"$pids\" "
               + into + " &)\nwhile [ ! -s \"$pids\" ]; do sleep 0.01; done\n" + then;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void appsAtTheirDepths_data()
    {
        QTest::addColumn<bool>("zip");
        QTest::newRow("zip") << true;
        QTest::newRow("tar.gz") << false;
    }

    void appsAtTheirDepths()
    {
        QFETCH(bool, zip);
        const QString folder = freshFolder();
        const QString extracted = folder + QStringLiteral("/estratto");
        QCOMPARE(unpack(folder, zip,
                        {bundleApp("Vendor App 2/Vendor App.app", "com.example.vendor"),
                         ArchiveEntry{"Vendor App 2/Vendor App.app/Contents/MacOS/Vendor App", "#!", AE_IFREG, {}, 0755},
                         ArchiveEntry{"Vendor App 2/Vendor App.app/Contents/Frameworks/Current", {}, AE_IFLNK, "A"},
                         bundleApp("a/b/c/Deep.app", "com.example.deep")}),
                 std::nullopt);
        QVERIFY(QFileInfo(extracted + "/Vendor App 2/Vendor App.app/Contents/MacOS/Vendor App").isExecutable());
        QVERIFY(QFileInfo(extracted + "/Vendor App 2/Vendor App.app/Contents/Frameworks/Current").isSymLink());
        QStringList apps;
        UpdateInstaller::collectApps(extracted, 0, apps);
        QCOMPARE(apps, QStringList{extracted + "/Vendor App 2/Vendor App.app"});
        QCOMPARE(UpdateInstaller::findApp(extracted, std::nullopt),
                 std::optional<QString>(extracted + "/Vendor App 2/Vendor App.app"));
        QCOMPARE(UpdateInstaller::findPackage(extracted), std::nullopt);
    }

    void identifierChoosesTheApp()
    {
        const QString folder = freshFolder();
        const QString extracted = folder + QStringLiteral("/estratto");
        QCOMPARE(unpack(folder, true, {bundleApp("Helper.app", "com.example.helper"), bundleApp("Main.app", "COM.Example.Main")}),
                 std::nullopt);
        QCOMPARE(UpdateInstaller::findApp(extracted, QStringLiteral("com.example.main")),
                 std::optional<QString>(extracted + "/Main.app"));
        QCOMPARE(UpdateInstaller::findApp(extracted, QStringLiteral("com.example.other")),
                 std::optional<QString>(extracted + "/Helper.app"));
    }

    void packageOnly()
    {
        const QString folder = freshFolder();
        const QString extracted = folder + QStringLiteral("/estratto");
        QCOMPARE(unpack(folder, true, {ArchiveEntry{"Setup.pkg", "xar!"}, ArchiveEntry{"Read me.txt", "hello"}}), std::nullopt);
        QCOMPARE(UpdateInstaller::findApp(extracted, QStringLiteral("com.example.main")), std::nullopt);
        QCOMPARE(UpdateInstaller::findPackage(extracted), std::optional<QString>(extracted + "/Setup.pkg"));
    }

    // Nothing is written outside the extraction folder, whatever the names
    // and links of the archive say.
    void hostileEntries_data()
    {
        QTest::addColumn<QList<ArchiveEntry>>("entries");
        QTest::newRow("parent") << QList<ArchiveEntry>{ArchiveEntry{"../escape.txt", "x"}};
        QTest::newRow("inner parent") << QList<ArchiveEntry>{ArchiveEntry{"a/../../escape.txt", "x"}};
        QTest::newRow("absolute") << QList<ArchiveEntry>{ArchiveEntry{m_dir.filePath("escape.txt"), "x"}};
        QTest::newRow("through a link")
            << QList<ArchiveEntry>{ArchiveEntry{"lnk", {}, AE_IFLNK, m_dir.path()}, ArchiveEntry{"lnk/escape.txt", "x"}};
    }

    void hostileEntries()
    {
        QFETCH(QList<ArchiveEntry>, entries);
        const QString folder = freshFolder();
        QFile::remove(m_dir.filePath("escape.txt"));
        const std::optional<Failure> failure = unpack(folder, false, entries);
        QVERIFY(failure);
        QCOMPARE(failure->kind, Failure::Kind::installFailed);
        QVERIFY(!QFileInfo::exists(m_dir.filePath("escape.txt")));
        QVERIFY(!QFileInfo::exists(folder + "/escape.txt"));
    }

    void specialEntriesSkipped()
    {
        const QString folder = freshFolder();
        const QString extracted = folder + QStringLiteral("/estratto");
        QCOMPARE(unpack(folder, false,
                        {ArchiveEntry{"tool", "#!", AE_IFREG, {}, 04755}, ArchiveEntry{"pipe", {}, AE_IFIFO},
                         ArchiveEntry{"device", {}, AE_IFCHR}, ArchiveEntry{"hard", {}, AE_IFREG, "tool"}}),
                 std::nullopt);
        QVERIFY(QFileInfo::exists(extracted + "/tool"));
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(extracted + "/tool").constData(), &info), 0);
        QCOMPARE(info.st_mode & (S_ISUID | S_ISGID), mode_t(0));
        QVERIFY(!QFileInfo::exists(extracted + "/pipe"));
        QVERIFY(!QFileInfo::exists(extracted + "/device"));
        QVERIFY(!QFileInfo::exists(extracted + "/hard"));
    }

    void caps()
    {
        UpdateInstaller::ExtractionLimits fewEntries;
        fewEntries.maximumEntries = 3;
        const QList<ArchiveEntry> five{ArchiveEntry{"1", "a"}, ArchiveEntry{"2", "b"}, ArchiveEntry{"3", "c"}, ArchiveEntry{"4", "d"}, ArchiveEntry{"5", "e"}};
        std::optional<Failure> failure = unpack(freshFolder(), true, five, fewEntries);
        QVERIFY(failure);
        QCOMPARE(failure->kind, Failure::Kind::installFailed);

        UpdateInstaller::ExtractionLimits fewBytes;
        fewBytes.maximumBytes = 1000;
        failure = unpack(freshFolder(), false, {ArchiveEntry{"big", QByteArray(600, 'x')}, ArchiveEntry{"bigger", QByteArray(600, 'y')}},
                         fewBytes);
        QVERIFY(failure);
        QCOMPARE(failure->kind, Failure::Kind::installFailed);
    }

    // An archive that nests deeper than the open-file limit (300 folders,
    // under the usual macOS limit of 256 descriptors): its work folder is
    // still removed whole.
    void deepWorkFolderRemoved()
    {
        const QString work = m_dir.filePath(QStringLiteral("%1TEST%2").arg(QLatin1String(UpdateInstaller::workFolderPrefix)).arg(++m_count));
        QVERIFY(QDir().mkpath(work + QStringLiteral("/estratto")));
        QString deep = QStringLiteral("Editor.app");
        for (int level = 0; level < 300; ++level)
            deep += QStringLiteral("/d");
        // Deeper than extraction allows by default: this is about the removal.
        UpdateInstaller::ExtractionLimits deepLimits;
        deepLimits.maximumDepth = 400;
        QVERIFY(!unpack(work, false, {ArchiveEntry{deep + "/file.txt", "deep"}, ArchiveEntry{deep + "/x", {}, AE_IFDIR}},
                        deepLimits));
        QVERIFY(QFileInfo::exists(work + "/estratto/" + deep + "/file.txt"));
        QVERIFY(::chmod(QFile::encodeName(work + "/estratto/" + deep.left(deep.size() / 2)).constData(), 0555) == 0);

        const qsizetype open = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        if (open == 0 || open > 128)
            QSKIP("the descriptors this process holds cannot be counted, or are too many for the limit");
        struct rlimit usual;
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &usual) == 0);
        struct rlimit low = usual;
        low.rlim_cur = std::min<rlim_t>(256, usual.rlim_cur);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
        UpdateInstaller::removeWorkFolder(work);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &usual) == 0);
        QVERIFY(!QFileInfo::exists(work));
    }

    // The caps are checked on the headers before anything is written: an
    // archive beyond them leaves the extraction folder empty.
    void capsBeforeWriting_data()
    {
        QTest::addColumn<bool>("zip");
        QTest::addColumn<QList<ArchiveEntry>>("entries");
        QTest::addColumn<qint64>("maximumEntries");
        QTest::addColumn<qint64>("maximumBytes");
        QTest::addColumn<QString>("reason");
        QList<ArchiveEntry> many;
        for (int i = 0; i < 40; ++i)
            many.append(ArchiveEntry{QStringLiteral("Many.app/Contents/f%1").arg(i), "x"});
        const QString tooMany = QStringLiteral("l'archivio contiene troppi elementi");
        const QString tooBig = QStringLiteral("l'archivio è più grande di quanto ammesso");
        const QList<ArchiveEntry> big{ArchiveEntry{"Big.app/Contents/a", QByteArray(600, 'x')},
                               ArchiveEntry{"Big.app/Contents/b", QByteArray(600, 'y')}};
        QTest::newRow("entries, zip") << true << many << qint64(10) << qint64(1'000'000) << tooMany;
        QTest::newRow("entries, tar") << false << many << qint64(10) << qint64(1'000'000) << tooMany;
        QTest::newRow("bytes, zip") << true << big << qint64(100) << qint64(1000) << tooBig;
        QTest::newRow("bytes, tar") << false << big << qint64(100) << qint64(1000) << tooBig;
    }

    void capsBeforeWriting()
    {
        QFETCH(bool, zip);
        QFETCH(QList<ArchiveEntry>, entries);
        QFETCH(qint64, maximumEntries);
        QFETCH(qint64, maximumBytes);
        QFETCH(QString, reason);
        UpdateInstaller::ExtractionLimits limits;
        limits.maximumEntries = maximumEntries;
        limits.maximumBytes = maximumBytes;
        const QString folder = freshFolder();
        QCOMPARE(unpack(folder, zip, entries, limits), std::optional<Failure>(Failure::installFailed(reason)));
        QCOMPARE(QDir(folder + "/estratto").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // How deep entries lie is bounded like their number: checked on the
    // headers, before anything is written.
    void depthBeforeWriting_data()
    {
        QTest::addColumn<bool>("zip");
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("refused");
        for (const bool zip : {true, false}) {
            const QByteArray kind = zip ? "zip" : "tar";
            QTest::newRow(kind + ", at the bound") << zip << 8 << false;
            QTest::newRow(kind + ", one level deeper") << zip << 9 << true;
        }
    }

    void depthBeforeWriting()
    {
        QFETCH(bool, zip);
        QFETCH(int, levels);
        QFETCH(bool, refused);
        UpdateInstaller::ExtractionLimits limits;
        limits.maximumDepth = 8;
        QString name = QStringLiteral("Deep.app");
        for (int level = 2; level < levels; ++level)
            name += QStringLiteral("/d");
        const QString folder = freshFolder();
        const std::optional<Failure> failure = unpack(
            folder, zip, {ArchiveEntry{"./Deep.app/", {}, AE_IFDIR}, ArchiveEntry{name + "/file.txt", "x"}}, limits);
        if (refused) {
            QCOMPARE(failure, std::optional<Failure>(Failure::installFailed(
                                  QStringLiteral("l'archivio contiene cartelle annidate troppo in profondità"))));
            QCOMPARE(QDir(folder + "/estratto").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
        } else {
            QCOMPARE(failure, std::nullopt);
            QVERIFY(QFileInfo::exists(folder + "/estratto/" + name + "/file.txt"));
        }
    }

    // A small archive of 6,000 nested folders (writing each entry takes
    // time in proportion to its depth: minutes for the whole) is refused
    // from its headers.
    void deepArchiveRefused()
    {
        QList<ArchiveEntry> entries;
        QString name;
        for (int level = 0; level < 6000; ++level) {
            name += QStringLiteral("d/");
            entries.append(ArchiveEntry{name, {}, AE_IFDIR});
        }
        const QString folder = freshFolder();
        const std::optional<Failure> failure = unpack(folder, false, entries);
        QVERIFY(failure);
        QCOMPARE(failure->kind, Failure::Kind::installFailed);
        QVERIFY(QDir(folder + "/estratto").isEmpty());
    }

    // The road macOS takes, with its tools: the tool unpacks while the
    // folder is counted; past a limit it is stopped and what it wrote
    // removed, also when it passed the limit just before it ended.
    void watchedTool_data()
    {
        QTest::addColumn<QByteArray>("script"); // the tool; "$1" is the folder it writes in
        QTest::addColumn<qint64>("maximumBytes");
        QTest::addColumn<qint64>("maximumEntries");
        QTest::addColumn<qint64>("maximumDepth");
        QTest::addColumn<QString>("failure"); // empty: none
        QTest::addColumn<QStringList>("left");
        const QString tooBig = QStringLiteral("l'archivio è più grande di quanto ammesso");
        QTest::newRow("within the limits")
            << QByteArray("mkdir -p \"$1/App.app/Contents\"; printf x > \"$1/App.app/Contents/a\"\n") << qint64(1000)
            << qint64(10) << qint64(5) << QString() << QStringList{"App.app"};
        QTest::newRow("bytes without end")
            << QByteArray("i=0; while [ $i -lt 2000 ]; do head -c 65536 /dev/zero > \"$1/f$i\"; i=$((i+1)); done\n")
            << qint64(1024 * 1024) << qint64(100'000) << qint64(5) << tooBig << QStringList();
        QTest::newRow("entries without end")
            << QByteArray("i=0; while [ $i -lt 20000 ]; do : > \"$1/f$i\"; i=$((i+1)); done\n") << qint64(1000)
            << qint64(100) << qint64(5) << "l'archivio contiene troppi elementi" << QStringList();
        QTest::newRow("depth without end")
            << QByteArray("d=$1; i=0; while [ $i -lt 2000 ]; do d=$d/d; mkdir \"$d\" || exit 1; i=$((i+1)); done\n")
            << qint64(1000) << qint64(100'000) << qint64(20)
            << "l'archivio contiene cartelle annidate troppo in profondità" << QStringList();
        QTest::newRow("names past the longest path")
            << QByteArray("cd \"$1\" || exit 1; n=$(printf '%0200d' 0 | tr 0 d); i=0\n"
                          "while [ $i -lt 25 ]; do mkdir \"$n\" && cd -P \"$n\" || exit 1; i=$((i+1)); done\n"
                          "printf x > bottom\n")
            << qint64(1000) << qint64(25) << qint64(100) << "l'archivio contiene troppi elementi" << QStringList();
        QTest::newRow("past the limit as it ends")
            << QByteArray("head -c 2000000 /dev/zero > \"$1/big\"\n") << qint64(1024 * 1024) << qint64(10) << qint64(5)
            << tooBig << QStringList();
        QTest::newRow("the tool fails")
            << QByteArray("echo 'ditto: Couldn'\\''t read PKZip signature' >&2; exit 1\n") << qint64(1000) << qint64(10)
            << qint64(5) << "ditto: Couldn't read PKZip signature" << QStringList();
        QTest::newRow("the tool fails without a word")
            << QByteArray("exit 3\n") << qint64(1000) << qint64(10) << qint64(5) << "estrazione dello zip non riuscita"
            << QStringList();
    }

    void watchedTool()
    {
        QFETCH(QByteArray, script);
        QFETCH(qint64, maximumBytes);
        QFETCH(qint64, maximumEntries);
        QFETCH(qint64, maximumDepth);
        QFETCH(QString, failure);
        QFETCH(QStringList, left);
        FakeTools tools;
        tools.add(QStringLiteral("ditto"), script);
        const QString folder = freshFolder() + QStringLiteral("/estratto");
        UpdateInstaller::ExtractionLimits limits;
        limits.maximumBytes = maximumBytes;
        limits.maximumEntries = maximumEntries;
        limits.maximumDepth = maximumDepth;
        const std::optional<Failure> result = UpdateInstaller::extractWithTool(
            QStringLiteral("/usr/bin/ditto"), {folder}, folder, limits, QStringLiteral("estrazione dello zip non riuscita"));
        QCOMPARE(result, failure.isEmpty() ? std::optional<Failure>() : std::optional<Failure>(Failure::installFailed(failure)));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), left);
    }

    // The road macOS takes refuses, before its tool runs, the names that
    // the in-process road refuses: absolute ones, ones that climb out with
    // "..", and ones that write through a link an earlier entry made, or
    // over it (names compared as a Mac's file system compares them, without
    // regard to case). A bundle's own links, which nothing is written
    // through, pass.
    void toolRoadNames_data()
    {
        QTest::addColumn<bool>("zip");
        QTest::addColumn<QList<ArchiveEntry>>("entries");
        QTest::addColumn<bool>("refused");
        const QString escape = m_dir.filePath("escape.txt");
        const ArchiveEntry link{"lnk", {}, AE_IFLNK, m_dir.path()};
        for (const bool zip : {true, false}) {
            const QByteArray kind = zip ? "zip, " : "tar, ";
            QTest::newRow(kind + "absolute") << zip << QList<ArchiveEntry>{ArchiveEntry{escape, "x"}} << true;
            QTest::newRow(kind + "parent") << zip << QList<ArchiveEntry>{ArchiveEntry{"../escape.txt", "x"}} << true;
            QTest::newRow(kind + "inner parent")
                << zip << QList<ArchiveEntry>{ArchiveEntry{"App.app/../../escape.txt", "x"}} << true;
            QTest::newRow(kind + "through a link")
                << zip << QList<ArchiveEntry>{link, ArchiveEntry{"lnk/escape.txt", "x"}} << true;
            QTest::newRow(kind + "through a link, other case")
                << zip << QList<ArchiveEntry>{link, ArchiveEntry{"LNK/escape.txt", "x"}} << true;
            QTest::newRow(kind + "up out of a link")
                << zip
                << QList<ArchiveEntry>{ArchiveEntry{"lnk", {}, AE_IFLNK, m_dir.filePath("deeper")},
                                       ArchiveEntry{"lnk/../escape.txt", "x"}}
                << true;
            QTest::newRow(kind + "back into a link")
                << zip << QList<ArchiveEntry>{link, ArchiveEntry{"App.app/../lnk/escape.txt", "x"}} << true;
            QTest::newRow(kind + "over a link")
                << zip << QList<ArchiveEntry>{ArchiveEntry{"lnk", {}, AE_IFLNK, escape}, ArchiveEntry{"lnk", "x"}}
                << true;
            QTest::newRow(kind + "a bundle's links")
                << zip
                << QList<ArchiveEntry>{bundleApp("App.app", "com.example.app"),
                                       ArchiveEntry{"App.app/Contents/Frameworks/F.framework/Versions/A/F", "bin"},
                                       ArchiveEntry{"App.app/Contents/Frameworks/F.framework/Versions/Current", {},
                                                    AE_IFLNK, "A"},
                                       ArchiveEntry{"App.app/Contents/Frameworks/F.framework/F", {}, AE_IFLNK,
                                                    "Versions/Current/F"},
                                       ArchiveEntry{"App.app/Contents/Resources/../Resources/a.txt", "a"},
                                       ArchiveEntry{"App.app/Contents/Out", {}, AE_IFLNK, "../../.."}}
                << false;
        }
        // Hard links exist only in tar archives.
        QTest::newRow("tar, hard link to an outside file")
            << false << QList<ArchiveEntry>{ArchiveEntry{"hard", {}, AE_IFREG, escape}} << true;
        QTest::newRow("tar, hard link climbing out")
            << false << QList<ArchiveEntry>{ArchiveEntry{"hard", {}, AE_IFREG, "../escape.txt"}} << true;
        QTest::newRow("tar, through a hard link to a link")
            << false
            << QList<ArchiveEntry>{link, ArchiveEntry{"hard", {}, AE_IFREG, "lnk"},
                                   ArchiveEntry{"hard/escape.txt", "x"}}
            << true;
    }

    void toolRoadNames()
    {
        QFETCH(bool, zip);
        QFETCH(QList<ArchiveEntry>, entries);
        QFETCH(bool, refused);
        const QString folder = freshFolder();
        const QString ran = folder + QStringLiteral("/ran");
        FakeTools tools;
        for (const QString &tool : {QStringLiteral("ditto"), QStringLiteral("tar")})
            tools.add(tool, "touch " + UpdateInstaller::shellQuoted(ran).toUtf8() + "\n");
        const QString archive = folder + (zip ? QStringLiteral("/a.zip") : QStringLiteral("/a.tar.gz"));
        QVERIFY(makeArchive(archive, zip, entries));
        QFile::remove(m_dir.filePath("escape.txt"));

        const std::optional<Failure> failure = UpdateInstaller::extractWithSystemTool(
            archive, zip ? DirectDownload::Kind::zip : DirectDownload::Kind::tar, folder + "/estratto", {});
        if (refused) {
            QVERIFY(failure);
            QCOMPARE(failure->kind, Failure::Kind::installFailed);
            QVERIFY2(failure->text.startsWith(QStringLiteral("l'archivio contiene un percorso non ammesso: ")),
                     qPrintable(failure->text));
            QVERIFY(!QFileInfo::exists(ran));
        } else {
            QCOMPARE(failure, std::nullopt);
            QVERIFY(QFileInfo::exists(ran));
        }
        QVERIFY(QDir(folder + "/estratto").isEmpty());
        QVERIFY(!QFileInfo::exists(m_dir.filePath("escape.txt")));
    }

    // The tool and whatever it started end together: at the time limit, at
    // a limit of the folder, when the user stops the install, and when the
    // tool ends and leaves a child behind. A failure empties the folder only
    // once they have all gone, so nothing is written into it afterwards.
    void watchedToolGroup_data()
    {
        QTest::addColumn<QByteArray>("tool"); // what the tool does once its writer runs
        QTest::addColumn<int>("timeLimitMs");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<std::optional<Failure>>("failure");
        QTest::newRow("out of time")
            << QByteArray("sleep 30\n") << 1000 << false
            << std::optional<Failure>(Failure::installFailed(
                   QStringLiteral("l'estrazione dell'archivio ha richiesto troppo tempo")));
        QTest::newRow("past a limit")
            << QByteArray("head -c 2000000 /dev/zero > \"$1/big\"; sleep 30\n") << 60'000 << false
            << std::optional<Failure>(
                   Failure::installFailed(QStringLiteral("l'archivio è più grande di quanto ammesso")));
        QTest::newRow("stopped") << QByteArray("sleep 30\n") << 60'000 << true
                                 << std::optional<Failure>(Failure::cancelled());
        QTest::newRow("the tool ends first") << QByteArray("exit 0\n") << 60'000 << false << std::optional<Failure>();
    }

    void watchedToolGroup()
    {
        QFETCH(QByteArray, tool);
        QFETCH(int, timeLimitMs);
        QFETCH(bool, stop);
        QFETCH(std::optional<Failure>, failure);
        const QString folder = freshFolder();
        const QString extracted = folder + QStringLiteral("/estratto");
        const QString pidFile = folder + QStringLiteral("/writer.pid");
        // A child that writes a small file every 10 ms for half a minute,
        // started before the tool goes on: its first file is written
        // before it tells its process number.
        FakeTools tools;
        tools.add(QStringLiteral("ditto"), writingTool(pidFile, "\"$1\"", tool));
        UpdateInstaller::ExtractionLimits limits;
        limits.maximumBytes = 1024 * 1024;
        limits.timeLimit = std::chrono::milliseconds(timeLimitMs);
        const UpdateInstaller::Cancellation cancellation;
        std::thread stopper;
        if (stop) {
            stopper = std::thread([&] {
                awaitFile(pidFile);
                cancellation.cancel();
            });
        }
        const std::optional<Failure> result = UpdateInstaller::extractWithTool(
            QStringLiteral("/usr/bin/ditto"), {extracted}, extracted, limits,
            QStringLiteral("estrazione dello zip non riuscita"), cancellation);
        if (stopper.joinable())
            stopper.join();
        QCOMPARE(result, failure);
        QFile pids(pidFile);
        QVERIFY(pids.open(QIODevice::ReadOnly));
        const pid_t writer = pid_t(pids.readAll().trimmed().toLongLong());
        QVERIFY(writer > 0);
        QTRY_VERIFY_WITH_TIMEOUT(processEnded(writer), 5000);
        if (failure)
            QVERIFY(QDir(extracted).isEmpty());
        else
            QVERIFY(QFileInfo::exists(extracted + "/w0"));
    }

    // A stop while the tool writes ends it at once, also when what the tool
    // started is collected only later: the children a killed tool leaves
    // go to a process that collects them when it likes (the system's first
    // process, which here may take two seconds; in this test the test
    // itself, which collects them only once the extraction has returned).
    // Ended, they write nothing more, and are not waited for. The bound is
    // generous; waiting for them to be collected took the whole 10 s that
    // the end of a group may take.
    void stopWhileTheToolWrites()
    {
#ifndef Q_OS_LINUX
        QSKIP("the test collects the tool's children as Linux lets it (PR_SET_CHILD_SUBREAPER)");
#else
        const QString folder = freshFolder();
        const QString extracted = folder + QStringLiteral("/estratto");
        const QString pidFile = folder + QStringLiteral("/writer.pid");
        FakeTools tools;
        tools.add(QStringLiteral("ditto"), writingTool(pidFile, "\"$1\"", "sleep 30\n"));
        const UpdateInstaller::Cancellation cancellation;
        QElapsedTimer sinceStop;
        std::thread stopper([&] {
            awaitFile(pidFile);
            sinceStop.start();
            cancellation.cancel();
        });
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        const std::optional<Failure> result =
            UpdateInstaller::extractWithTool(QStringLiteral("/usr/bin/ditto"), {extracted}, extracted, {},
                                             QStringLiteral("estrazione dello zip non riuscita"), cancellation);
        const qint64 stopTook = sinceStop.elapsed();
        stopper.join();
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        QFile pids(pidFile);
        QVERIFY(pids.open(QIODevice::ReadOnly));
        const pid_t writer = pid_t(pids.readAll().trimmed().toLongLong());
        QVERIFY(writer > 0);
        // Ended and not collected: still there for the test to collect.
        const bool endedUncollected = ::kill(writer, 0) == 0 && processEnded(writer);
        const pid_t group = ::getpgid(writer);
        while (group > 0 && ::waitpid(-group, nullptr, 0) > 0) {
        }
        QCOMPARE(result, std::optional<Failure>(Failure::cancelled()));
        QVERIFY(endedUncollected);
        QVERIFY(QDir(extracted).isEmpty());
        QVERIFY2(stopTook < 5'000, qPrintable(QStringLiteral("%1 ms").arg(stopTook)));
        qInfo("the stop took %lld ms", stopTook);
#endif
    }

    // An extraction stopped by the user, or out of time, on either road:
    // ended with nothing written (and the tool never started).
    void extractionStops_data()
    {
        QTest::addColumn<bool>("tool");
        QTest::addColumn<bool>("stop");
        for (const bool tool : {false, true}) {
            const QByteArray road = tool ? "tool, " : "in process, ";
            QTest::newRow(road + "stopped") << tool << true;
            QTest::newRow(road + "out of time") << tool << false;
        }
    }

    void extractionStops()
    {
        QFETCH(bool, tool);
        QFETCH(bool, stop);
        const QString folder = freshFolder();
        const QString ran = folder + QStringLiteral("/ran");
        FakeTools tools;
        tools.add(QStringLiteral("tar"), "touch " + UpdateInstaller::shellQuoted(ran).toUtf8() + "\n");
        const QString archive = folder + QStringLiteral("/a.tar.gz");
        QVERIFY(makeArchive(archive, false, {bundleApp("App.app", "com.example.app")}));
        UpdateInstaller::ExtractionLimits limits;
        const UpdateInstaller::Cancellation cancellation;
        if (stop)
            cancellation.cancel();
        else
            limits.timeLimit = std::chrono::milliseconds(0);
        const std::optional<Failure> result =
            tool ? UpdateInstaller::extractWithSystemTool(archive, DirectDownload::Kind::tar, folder + "/estratto",
                                                          limits, cancellation)
                 : UpdateInstaller::extractArchive(archive, DirectDownload::Kind::tar, folder + "/estratto", limits,
                                                   cancellation);
        QCOMPARE(result, stop ? std::optional<Failure>(Failure::cancelled())
                              : std::optional<Failure>(Failure::installFailed(
                                    QStringLiteral("l'estrazione dell'archivio ha richiesto troppo tempo"))));
        QVERIFY(QDir(folder + "/estratto").isEmpty());
        QVERIFY(!QFileInfo::exists(ran));
    }

    // Compressions that libarchive would hand to a program on PATH are not
    // recognised: the archive is refused and no program starts.
    void outsideDecompressorsRefused_data()
    {
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<QString>("program");
        QTest::newRow("lrzip") << QByteArray("LRZI\x00\x06", 6) << "lrzip";
        QTest::newRow("lzop") << QByteArray("\x89LZO\x00\r\n\x1a\n", 9) << "lzop";
        QTest::newRow("grzip") << QByteArray("GRZipII\x00\x02\x04:)", 12) << "grzip";
    }

    void outsideDecompressorsRefused()
    {
        QFETCH(QByteArray, magic);
        QFETCH(QString, program);
        const QString folder = freshFolder();
        const QString bin = folder + QStringLiteral("/bin");
        const QString marker = folder + QStringLiteral("/started");
        QVERIFY(writeFile(bin + QLatin1Char('/') + program,
                          "#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\ncat\n"));
        QVERIFY(QFile::setPermissions(bin + QLatin1Char('/') + program,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(writeFile(folder + "/a.tar", magic + QByteArray(4096, '\0')));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin) + ':' + path);
        const std::optional<Failure> failure =
            UpdateInstaller::extractArchive(folder + "/a.tar", DirectDownload::Kind::tar, folder + "/estratto");
        qputenv("PATH", path);
        QVERIFY(failure);
        QCOMPARE(failure->kind, Failure::Kind::installFailed);
        QVERIFY(!QFileInfo::exists(marker));
    }

    void unusableArchives()
    {
        const QString folder = freshFolder();
        QVERIFY(writeFile(folder + "/a.rar", "Rar!"));
        QCOMPARE(UpdateInstaller::extractArchive(folder + "/a.rar", DirectDownload::Kind::unknown, folder + "/estratto"),
                 std::optional<Failure>(Failure::unsupportedArchive(QStringLiteral("rar"))));
        QVERIFY(writeFile(folder + "/broken.zip", "PK\x03\x04 not really"));
        const std::optional<Failure> broken =
            UpdateInstaller::extractArchive(folder + "/broken.zip", DirectDownload::Kind::zip, folder + "/estratto");
        QVERIFY(broken);
        QCOMPARE(broken->kind, Failure::Kind::installFailed);
    }

    // The writable road: the old bundle in the Trash, the new one in place.
    // A disk image with an application, a package, a meta-package, the
    // usual link to the Applications folder, a hidden background folder and
    // a text: the application and the package are copied, the image is
    // attached read-only and detached again, the paths as single arguments.
    void diskImage()
    {
        const QString folder = freshFolder();
        const QString volume = folder + QStringLiteral("/Volumes/Editor 2.0");
        QVERIFY(writeFile(volume + "/Editor.app/Contents/Info.plist", bundleInfoPlist("com.example.editor")));
        QVERIFY(writeFile(volume + "/Editor.app/Contents/MacOS/Editor", "binary"));
        QVERIFY(writeFile(volume + "/Editor.app/Contents/Resources/.env", "MODE=release"));
        QVERIFY(QFile::link(QStringLiteral("MacOS/Editor"), volume + "/Editor.app/Contents/current"));
        QVERIFY(writeFile(volume + "/Setup.pkg", "xar!"));
        QVERIFY(writeFile(volume + "/Other.mpkg/Contents/x", "x"));
        QVERIFY(writeFile(volume + "/.background/back.png", "png"));
        QVERIFY(writeFile(volume + "/Leggimi.txt", "read me"));
        QVERIFY(writeFile(folder + "/Elsewhere.app/Contents/x", "x"));
        QVERIFY(QFile::link(folder + "/Elsewhere.app", volume + "/Linked.app"));
        QVERIFY(QFile::link(QStringLiteral("/Applications"), volume + "/Applications"));
        FakeTools tools;
        addHdiutil(tools, folder, attachPlist(volume));
        const QString image = folder + QStringLiteral("/Editor 2.0 'beta'; $HOME.dmg");
        QVERIFY(writeFile(image, "koly"));
        const QString extracted = folder + QStringLiteral("/estratto");

        QCOMPARE(UpdateInstaller::extractArchive(image, DirectDownload::Kind::dmg, extracted), std::nullopt);
        QCOMPARE(QDir(extracted).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"Editor.app", "Setup.pkg"}));
        QVERIFY(QFileInfo(extracted + "/Editor.app/Contents/current").isSymLink());
        QVERIFY(QFileInfo::exists(extracted + "/Editor.app/Contents/Resources/.env"));
        QCOMPARE(UpdateInstaller::findApp(extracted, QStringLiteral("com.example.editor")),
                 std::optional<QString>(extracted + "/Editor.app"));
        QCOMPARE(hdiutilCalls(folder),
                 (QStringList{QStringList{"attach", image, "-nobrowse", "-readonly", "-noverify", "-plist"}.join('\n'),
                              detachCall()}));

        // Only a meta-package: nothing is copied, so nothing is found. An
        // answer that names no disk, and an image that "hdiutil info" does
        // not list: the image is detached by its mount point.
        const QString other = freshFolder();
        const QString otherVolume = other + QStringLiteral("/Volumes/Suite");
        QVERIFY(writeFile(otherVolume + "/Suite.mpkg/Contents/x", "x"));
        FakeTools suiteTools;
        QByteArray noDisks = attachPlist(otherVolume);
        noDisks.replace("\t\t\t<key>dev-entry</key>\n\t\t\t<string>/dev/disk4</string>\n", "");
        noDisks.replace("\t\t\t<key>dev-entry</key>\n\t\t\t<string>/dev/disk4s1</string>\n", "");
        QVERIFY(!noDisks.contains("dev-entry"));
        addHdiutil(suiteTools, other, noDisks);
        QCOMPARE(UpdateInstaller::extractDiskImage(other + "/Suite.dmg", other + "/estratto"), std::nullopt);
        QCOMPARE(UpdateInstaller::findApp(other + "/estratto", std::nullopt), std::nullopt);
        QCOMPARE(UpdateInstaller::findPackage(other + "/estratto"), std::nullopt);
        QCOMPARE(hdiutilCalls(other).mid(1), (QStringList{QStringLiteral("info\n-plist"), detachCall(otherVolume)}));
    }

    // An image that cannot be attached, or whose answer names no mount
    // point: the same failure, nothing copied. Whatever the attach attached
    // is detached all the same: the disk its answer names, else the image
    // found among those "hdiutil info" lists by its path (the same file,
    // however the path is spelled), and only that one.
    void diskImageNotMounted_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("error");
        QTest::addColumn<bool>("listed");     // "hdiutil info" lists the image as attached
        QTest::addColumn<bool>("throughLink"); // the image is named through a link to its folder
        QTest::addColumn<QStringList>("after"); // the calls after the attach
        const QStringList lookedUp{"info"};
        const QStringList detached{"info", "detach"};
        QTest::newRow("attach failed") << 1 << QByteArray()
                                       << QByteArray("hdiutil: attach failed - no mountable file systems\n") << false
                                       << false << lookedUp;
        QTest::newRow("licence prompt, no input") << 1 << QByteArray("Agree Y/N? ")
                                                  << QByteArray("hdiutil: attach canceled\n") << false << false
                                                  << lookedUp;
        QTest::newRow("no mount point") << 0 << attachPlist(QString()) << QByteArray() << true << false
                                        << QStringList{"detach"};
        QTest::newRow("not a property list") << 0 << QByteArray("/dev/disk4s1\tApple_HFS\t/Volumes/Editor\n")
                                             << QByteArray() << true << false << detached;
        QTest::newRow("not a property list, the image listed by its real path")
            << 0 << QByteArray("/dev/disk4s1\tApple_HFS\t/Volumes/Editor\n") << QByteArray() << true << true
            << detached;
        QTest::newRow("not a property list, the image not listed")
            << 0 << QByteArray("/dev/disk4s1\tApple_HFS\t/Volumes/Editor\n") << QByteArray() << false << false
            << lookedUp;
        QTest::newRow("entities not a list") << 0
                                             << QByteArray("<plist version=\"1.0\"><dict><key>system-entities</key>"
                                                           "<string>/Volumes/Editor</string></dict></plist>")
                                             << QByteArray() << true << false << detached;
        QTest::newRow("array at the top") << 0 << QByteArray("<plist version=\"1.0\"><array/></plist>")
                                          << QByteArray() << true << false << detached;
    }

    void diskImageNotMounted()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, error);
        QFETCH(bool, listed);
        QFETCH(bool, throughLink);
        QFETCH(QStringList, after);
        const QString folder = freshFolder();
        const QString image = folder + QStringLiteral("/Editor.dmg");
        QVERIFY(writeFile(image, "koly"));
        QVERIFY(QFile::link(folder, folder + QStringLiteral("/link")));
        const QString named = throughLink ? folder + QStringLiteral("/link/Editor.dmg") : image;
        FakeTools tools;
        addHdiutil(tools, folder, answer, status, error, {}, infoPlist(listed ? image : QString()));
        QCOMPARE(UpdateInstaller::extractArchive(named, DirectDownload::Kind::dmg, folder + "/estratto"),
                 std::optional<Failure>(Failure::installFailed(QStringLiteral("non è stato possibile montare l'immagine disco"))));
        QVERIFY(QDir(folder + "/estratto").isEmpty());
        QStringList calls{QStringList{"attach", named, "-nobrowse", "-readonly", "-noverify", "-plist"}.join('\n')};
        for (const QString &call : after)
            calls.append(call == QLatin1String("info") ? QStringLiteral("info\n-plist") : detachCall());
        QCOMPARE(hdiutilCalls(folder), calls);
    }

    // An attach that has not ended within its limit is ended; the image it
    // may have attached all the same is found by its path among those
    // "hdiutil info" lists, and detached.
    void diskImageAttachEnded()
    {
        const QString folder = freshFolder();
        const QString volume = folder + QStringLiteral("/Volumes/Editor");
        QVERIFY(writeFile(volume + "/Editor.app/Contents/Info.plist", bundleInfoPlist("com.example.editor")));
        const QString image = folder + QStringLiteral("/Editor.dmg");
        QVERIFY(writeFile(image, "koly"));
        FakeTools tools;
        addHdiutil(tools, folder, attachPlist(volume), 0, {}, "exec sleep 30", infoPlist(image));
        UpdateInstaller::ExtractionLimits limits;
        limits.attachTimeLimit = std::chrono::milliseconds(300);
        QElapsedTimer clock;
        clock.start();

        QCOMPARE(UpdateInstaller::extractArchive(image, DirectDownload::Kind::dmg, folder + "/estratto", limits),
                 std::optional<Failure>(Failure::installFailed(QStringLiteral("non è stato possibile montare l'immagine disco"))));
        QVERIFY2(clock.elapsed() < 10'000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(QDir(folder + "/estratto").isEmpty());
        QCOMPARE(hdiutilCalls(folder),
                 (QStringList{QStringList{"attach", image, "-nobrowse", "-readonly", "-noverify", "-plist"}.join('\n'),
                              QStringLiteral("info\n-plist"), detachCall()}));
    }

    // What a disk image holds is held to the limits of an archive: counted
    // before anything is copied, on either road (ditto on macOS, the copy in
    // this process elsewhere), all its items together; an image beyond them
    // is refused with nothing copied (the tool never runs) and detached.
    // ditto copies neither resource forks nor extended attributes, and
    // writes compressed files out whole: what it writes is what was counted.
    void diskImageWithinTheLimits_data()
    {
        QTest::addColumn<bool>("tool");
        QTest::addColumn<VolumeFiles>("files");
        QTest::addColumn<qint64>("maximumBytes");
        QTest::addColumn<qint64>("maximumEntries");
        QTest::addColumn<qint64>("maximumDepth");
        QTest::addColumn<QString>("failure"); // empty: none
        const QString tooBig = QStringLiteral("l'archivio è più grande di quanto ammesso");
        VolumeFiles many;
        for (int i = 0; i < 20; ++i)
            many.insert(QStringLiteral("Editor.app/Contents/Resources/r%1").arg(i), 1);
        for (const bool tool : {true, false}) {
            const QByteArray road = tool ? "ditto, " : "in process, ";
            QTest::newRow(road + "within the limits")
                << tool
                << VolumeFiles{{"Editor.app/Contents/MacOS/Editor", 1000}, {"Setup.pkg", 1000}}
                << qint64(1024 * 1024) << qint64(10) << qint64(5) << QString();
            QTest::newRow(road + "300 MB application")
                << tool << VolumeFiles{{"Editor.app/Contents/MacOS/Editor", 300'000'000}}
                << qint64(1024 * 1024) << qint64(500'000) << qint64(128) << tooBig;
            QTest::newRow(road + "two items past the bytes together")
                << tool
                << VolumeFiles{{"Editor.app/Contents/MacOS/Editor", 600'000}, {"Setup.pkg", 600'000}}
                << qint64(1024 * 1024) << qint64(500'000) << qint64(128) << tooBig;
            QTest::newRow(road + "too many entries") << tool << many << qint64(1024 * 1024) << qint64(10)
                                                     << qint64(128)
                                                     << QStringLiteral("l'archivio contiene troppi elementi");
            QTest::newRow(road + "too deep")
                << tool << VolumeFiles{{"Editor.app/Contents/Resources/a/b/c/d/e.txt", 1}}
                << qint64(1024 * 1024) << qint64(500'000) << qint64(6)
                << QStringLiteral("l'archivio contiene cartelle annidate troppo in profondità");
        }
    }

    void diskImageWithinTheLimits()
    {
        QFETCH(bool, tool);
        QFETCH(VolumeFiles, files);
        QFETCH(qint64, maximumBytes);
        QFETCH(qint64, maximumEntries);
        QFETCH(qint64, maximumDepth);
        QFETCH(QString, failure);
        const QString folder = freshFolder();
        const QString volume = folder + QStringLiteral("/Volumes/Editor");
        for (auto file = files.cbegin(); file != files.cend(); ++file)
            QVERIFY(sparseFile(volume + QLatin1Char('/') + file.key(), file.value()));
        const QString ran = folder + QStringLiteral("/ditto-ran");
        FakeTools tools;
        addHdiutil(tools, folder, attachPlist(volume));
        // Each call's arguments on one line.
        tools.add(QStringLiteral("ditto"), "echo \"$*\" >> " + UpdateInstaller::shellQuoted(ran).toUtf8() + "\n"
                                               + dittoOptionsSkipped + "cp -a \"$1\" \"$2\"\n");
        UpdateInstaller::ExtractionLimits limits;
        limits.maximumBytes = maximumBytes;
        limits.maximumEntries = maximumEntries;
        limits.maximumDepth = maximumDepth;
        const QString extracted = folder + QStringLiteral("/estratto");
        const QString image = folder + QStringLiteral("/Editor.dmg");

        const std::optional<Failure> result =
            tool ? UpdateInstaller::extractDiskImageWithSystemTool(image, extracted, limits)
                 : UpdateInstaller::extractArchive(image, DirectDownload::Kind::dmg, extracted, limits);
        const QStringList copied = QDir(extracted).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (failure.isEmpty()) {
            QCOMPARE(result, std::nullopt);
            QCOMPARE(copied, (QStringList{"Editor.app", "Setup.pkg"}));
            QCOMPARE(QFileInfo(extracted + "/Editor.app/Contents/MacOS/Editor").size(), qint64(1000));
            QCOMPARE(QFileInfo(extracted + "/Setup.pkg").size(), qint64(1000));
            if (tool) {
                QStringList calls = QString::fromUtf8(dittoCalls(ran)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                calls.sort();
                const QString options = QStringLiteral("--norsrc --noextattr --nopreserveHFSCompression ");
                QCOMPARE(calls, (QStringList{options + volume + "/Editor.app " + extracted + "/Editor.app",
                                             options + volume + "/Setup.pkg " + extracted + "/Setup.pkg"}));
            } else {
                QVERIFY(!QFileInfo::exists(ran));
            }
        } else {
            QCOMPARE(result, std::optional<Failure>(Failure::installFailed(failure)));
            QCOMPARE(copied, QStringList());
            QVERIFY(!QFileInfo::exists(ran));
        }
        QCOMPARE(hdiutilCalls(folder),
                 (QStringList{QStringList{"attach", image, "-nobrowse", "-readonly", "-noverify", "-plist"}.join('\n'),
                              detachCall()}));
    }

    // An application whose folders nest past the longest path the system
    // opens (25 folders of 200-character names), holding a name that is not
    // UTF-8: every entry is counted, on either road, and copied in this
    // process; one entry over the limit is refused with nothing copied.
    void diskImageDeepPaths_data()
    {
        QTest::addColumn<bool>("tool");
        QTest::addColumn<bool>("within");
        for (const bool tool : {true, false}) {
            const QByteArray road = tool ? "ditto, " : "in process, ";
            QTest::newRow(road + "within the limit") << tool << true;
            QTest::newRow(road + "one entry over it") << tool << false;
        }
    }

    void diskImageDeepPaths()
    {
        QFETCH(bool, tool);
        QFETCH(bool, within);
        const QString folder = freshFolder();
        const QString volume = folder + QStringLiteral("/Volumes/Editor");
        QVERIFY(writeFile(volume + "/Editor.app/Contents/Info.plist", bundleInfoPlist("com.example.editor")));
        QVERIFY(deepFolders(volume + "/Editor.app/Contents", 25));
        const int odd = ::open((QFile::encodeName(volume) + "/Editor.app/Contents/\xff\xfe.bin").constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        QVERIFY(odd >= 0);
        ::close(odd);
        const QByteArrayList source = treeOf(volume + "/Editor.app");
        // Contents, its Info.plist and odd name, the 25 folders, bottom.txt.
        QCOMPARE(source.size(), 29);
        const QString ran = folder + QStringLiteral("/ditto-ran");
        FakeTools tools;
        addHdiutil(tools, folder, attachPlist(volume));
        // What this road is asked here is the count; the copy is ditto's.
        tools.add(QStringLiteral("ditto"),
                  dittoOptionsSkipped + "touch " + UpdateInstaller::shellQuoted(ran).toUtf8() + "\nmkdir \"$2\"\n");
        UpdateInstaller::ExtractionLimits limits;
        // Every entry below the application, and the application.
        limits.maximumEntries = source.size() + 1 - (within ? 0 : 1);
        const QString extracted = folder + QStringLiteral("/estratto");
        const QString image = folder + QStringLiteral("/Editor.dmg");

        const std::optional<Failure> result =
            tool ? UpdateInstaller::extractDiskImageWithSystemTool(image, extracted, limits)
                 : UpdateInstaller::extractArchive(image, DirectDownload::Kind::dmg, extracted, limits);
        if (within) {
            QCOMPARE(result, std::nullopt);
            QCOMPARE(QFileInfo::exists(ran), tool);
            if (!tool)
                QCOMPARE(treeOf(extracted + "/Editor.app"), source);
        } else {
            QCOMPARE(result, std::optional<Failure>(
                                 Failure::installFailed(QStringLiteral("l'archivio contiene troppi elementi"))));
            QVERIFY(treeOf(extracted).isEmpty());
            QVERIFY(!QFileInfo::exists(ran));
        }
        QCOMPARE(hdiutilCalls(folder).size(), 2);
        QCOMPARE(hdiutilCalls(folder).last(), detachCall());
    }

    // A disk image holding a huge folder, at its top or inside the
    // application: folders are read entry by entry, so that a stop and the
    // time limit are met within a second, the entry limit long before the
    // folder has been read whole, and little memory is held: at most 1.2 MB
    // here, where reading such a folder whole first held 14 MB (in the
    // application) to 65 MB (at the top). The folders hold 50,000 entries,
    // hard links made once for every row.
    void diskImageHugeFolder_data()
    {
        QTest::addColumn<bool>("tool");
        QTest::addColumn<bool>("top");
        QTest::addColumn<QString>("bound"); // "stop", "time" or "entries"
        for (const bool tool : {true, false}) {
            for (const bool top : {true, false}) {
                for (const char *bound : {"stop", "time", "entries"}) {
                    QTest::newRow(QByteArray(tool ? "ditto, " : "in process, ") + (top ? "at the top, " : "in the app, ")
                                  + bound)
                        << tool << top << QString::fromLatin1(bound);
                }
            }
        }
    }

    void diskImageHugeFolder()
    {
        QFETCH(bool, tool);
        QFETCH(bool, top);
        QFETCH(QString, bound);
        const QString volume = hugeVolume(top);
        QVERIFY(!volume.isEmpty());
        const QString folder = freshFolder();
        const QString extracted = folder + QStringLiteral("/estratto");
        // The huge folder, on the image and, as a sign of the same for a
        // walk that has passed, its copy being counted or made.
        const QString real = QFileInfo(volume).canonicalFilePath();
        const QByteArray huge = QFile::encodeName(top ? real : real + "/Editor.app/Contents/Resources/many");
        const QByteArray hugeCopy = QFile::encodeName(
            QFileInfo(extracted).canonicalFilePath() + (top ? QString() : "/Editor.app/Contents/Resources/many"));
        FakeTools tools;
        addHdiutil(tools, folder, attachPlist(volume));
        tools.add(QStringLiteral("ditto"), dittoOptionsSkipped + "cp -a \"$1\" \"$2\"\n");
        UpdateInstaller::ExtractionLimits limits;
        constexpr qint64 timeLimitMs = 300;
        limits.timeLimit = std::chrono::milliseconds(bound == QLatin1String("time") ? timeLimitMs : 600'000);
        if (bound == QLatin1String("entries"))
            limits.maximumEntries = 1000;
        const UpdateInstaller::Cancellation cancellation;
        QElapsedTimer clock;
        clock.start();
        std::atomic<qint64> stoppedAt{-1};
        std::thread stopper;
        if (bound == QLatin1String("stop")) {
            stopper = std::thread([&] {
                awaitOpenFolder(huge, hugeCopy);
                stoppedAt = clock.elapsed();
                cancellation.cancel();
            });
        }
        const auto joinStopper = qScopeGuard([&] {
            if (stopper.joinable())
                stopper.join();
        });
        const QString image = folder + QStringLiteral("/Huge.dmg");
        std::optional<Failure> result;
        qint64 peak = 0;
        {
            const PeakAllocation measured;
            result = tool ? UpdateInstaller::extractDiskImageWithSystemTool(image, extracted, limits, cancellation)
                          : UpdateInstaller::extractArchive(image, DirectDownload::Kind::dmg, extracted, limits,
                                                            cancellation);
            peak = measured.peakBytes();
        }
        const qint64 returnedAt = clock.elapsed();
        if (stopper.joinable())
            stopper.join();

        if (bound == QLatin1String("stop")) {
            QCOMPARE(result, std::optional<Failure>(Failure::cancelled()));
            QVERIFY2(returnedAt - stoppedAt < 1000, qPrintable(QStringLiteral("%1 ms after the stop").arg(returnedAt - stoppedAt)));
        } else if (bound == QLatin1String("time")) {
            QCOMPARE(result, std::optional<Failure>(Failure::installFailed(
                                 QStringLiteral("l'estrazione dell'archivio ha richiesto troppo tempo"))));
            QVERIFY2(returnedAt - timeLimitMs < 1000,
                     qPrintable(QStringLiteral("%1 ms after the time limit").arg(returnedAt - timeLimitMs)));
        } else {
            QCOMPARE(result, std::optional<Failure>(
                                 Failure::installFailed(QStringLiteral("l'archivio contiene troppi elementi"))));
        }
        if (PeakAllocation::available())
            QVERIFY2(peak < 4 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes held at most").arg(peak)));
        QVERIFY(QDir(extracted).isEmpty());
        awaitCall(folder, QStringLiteral("detach"));
        QCOMPARE(hdiutilCalls(folder).last(), detachCall());
    }

    // ditto copying out of a disk image is watched as the unpacking tool is:
    // past the time limit, or stopped by the user, it ends with whatever it
    // started, the folder is emptied once they have all gone, and the image
    // is detached.
    void diskImageCopyWatched_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<std::optional<Failure>>("failure");
        QTest::newRow("out of time") << false
                                     << std::optional<Failure>(Failure::installFailed(
                                            QStringLiteral("l'estrazione dell'archivio ha richiesto troppo tempo")));
        QTest::newRow("stopped") << true << std::optional<Failure>(Failure::cancelled());
    }

    void diskImageCopyWatched()
    {
        QFETCH(bool, stop);
        QFETCH(std::optional<Failure>, failure);
        const QString folder = freshFolder();
        const QString volume = folder + QStringLiteral("/Volumes/Editor");
        QVERIFY(writeFile(volume + "/Editor.app/Contents/Info.plist", bundleInfoPlist("com.example.editor")));
        const QString extracted = folder + QStringLiteral("/estratto");
        const QString pidFile = folder + QStringLiteral("/writer.pid");
        FakeTools tools;
        addHdiutil(tools, folder, attachPlist(volume));
        // The copy's child writes into the extraction folder.
        tools.add(QStringLiteral("ditto"), dittoOptionsSkipped + writingTool(pidFile, "\"${2%/*}\"", "sleep 30\n"));
        UpdateInstaller::ExtractionLimits limits;
        limits.timeLimit = std::chrono::milliseconds(stop ? 600'000 : 1000);
        const UpdateInstaller::Cancellation cancellation;
        std::thread stopper;
        if (stop) {
            stopper = std::thread([&] {
                awaitFile(pidFile);
                cancellation.cancel();
            });
        }
        const std::optional<Failure> result = UpdateInstaller::extractDiskImageWithSystemTool(
            folder + QStringLiteral("/Editor.dmg"), extracted, limits, cancellation);
        if (stopper.joinable())
            stopper.join();
        QCOMPARE(result, failure);
        QFile pids(pidFile);
        QVERIFY(pids.open(QIODevice::ReadOnly));
        const pid_t writer = pid_t(pids.readAll().trimmed().toLongLong());
        QVERIFY(writer > 0);
        QVERIFY(processEnded(writer));
        QVERIFY(QDir(extracted).isEmpty());
        // The detach owed may come after the extraction has returned.
        awaitCall(folder, QStringLiteral("detach"));
        const QStringList calls = hdiutilCalls(folder);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.last(), detachCall());
    }

    // A stop while the image is being attached returns at once, as
    // "interrotto" whatever the attach answers afterwards; so does the time
    // limit, as its own failure. Nothing is copied, and the image is
    // detached once the attach has ended, after the extraction has
    // returned (the image of an attach that failed is looked up, and there
    // is none). Out of time before it begins, nothing is attached.
    void diskImageStopsWhileAttaching_data()
    {
        QTest::addColumn<bool>("tool");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("attachFails");
        QTest::addColumn<int>("timeLimitMs");
        for (const bool tool : {true, false}) {
            const QByteArray road = tool ? "ditto, " : "in process, ";
            QTest::newRow(road + "stopped") << tool << true << false << 600'000;
            QTest::newRow(road + "stopped, then the attach fails") << tool << true << true << 600'000;
            QTest::newRow(road + "out of time") << tool << false << false << 100;
            QTest::newRow(road + "out of time at once") << tool << false << false << 0;
        }
    }

    void diskImageStopsWhileAttaching()
    {
        QFETCH(bool, tool);
        QFETCH(bool, stop);
        QFETCH(bool, attachFails);
        QFETCH(int, timeLimitMs);
        const QString folder = freshFolder();
        const QString volume = folder + QStringLiteral("/Volumes/Editor");
        QVERIFY(writeFile(volume + "/Editor.app/Contents/Info.plist", bundleInfoPlist("com.example.editor")));
        const QString ran = folder + QStringLiteral("/ditto-ran");
        const QString attaching = folder + QStringLiteral("/attaching");
        const QString go = folder + QStringLiteral("/go");
        // Attaching waits for the test's word, which comes once the
        // extraction has returned (or for 5 s, so that an extraction that
        // waits for the attach returns, late).
        FakeTools tools;
        addHdiutil(tools, folder, attachFails ? QByteArray() : attachPlist(volume), attachFails ? 1 : 0,
                   attachFails ? QByteArray("hdiutil: attach failed - no mountable file systems\n") : QByteArray(),
                   "touch " + UpdateInstaller::shellQuoted(attaching).toUtf8() + "; i=0; while [ ! -e "
                       + UpdateInstaller::shellQuoted(go).toUtf8()
                       + " ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i+1)); done");
        tools.add(QStringLiteral("ditto"), "touch " + UpdateInstaller::shellQuoted(ran).toUtf8() + "\n");
        UpdateInstaller::ExtractionLimits limits;
        limits.timeLimit = std::chrono::milliseconds(timeLimitMs);
        const UpdateInstaller::Cancellation cancellation;
        QElapsedTimer clock;
        clock.start();
        std::atomic<qint64> stoppedAt{-1};
        std::thread stopper;
        if (stop) {
            stopper = std::thread([&] {
                awaitFile(attaching);
                stoppedAt = clock.elapsed();
                cancellation.cancel();
            });
        }
        const auto letTheAttachEnd = qScopeGuard([&] {
            if (stopper.joinable())
                stopper.join();
            writeFile(go, "go");
        });
        const QString extracted = folder + QStringLiteral("/estratto");
        const QString image = folder + QStringLiteral("/Editor.dmg");
        const std::optional<Failure> result =
            tool ? UpdateInstaller::extractDiskImageWithSystemTool(image, extracted, limits, cancellation)
                 : UpdateInstaller::extractArchive(image, DirectDownload::Kind::dmg, extracted, limits, cancellation);
        const qint64 returnedAt = clock.elapsed();
        if (stopper.joinable())
            stopper.join();
        QVERIFY(writeFile(go, "go"));
        QCOMPARE(result, stop ? std::optional<Failure>(Failure::cancelled())
                              : std::optional<Failure>(Failure::installFailed(
                                    QStringLiteral("l'estrazione dell'archivio ha richiesto troppo tempo"))));
        if (stop)
            QVERIFY2(returnedAt - stoppedAt < 1000, qPrintable(QStringLiteral("%1 ms after the stop").arg(returnedAt - stoppedAt)));
        else
            QVERIFY2(returnedAt - timeLimitMs < 1000, qPrintable(QStringLiteral("%1 ms after the time limit").arg(returnedAt - timeLimitMs)));
        QVERIFY(QDir(extracted).isEmpty());
        QVERIFY(!QFileInfo::exists(ran));
        if (timeLimitMs == 0) {
            QCOMPARE(hdiutilCalls(folder), QStringList());
            return;
        }
        awaitCall(folder, attachFails ? QStringLiteral("info") : QStringLiteral("detach"));
        const QStringList calls = hdiutilCalls(folder);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.last(), attachFails ? QStringLiteral("info\n-plist") : detachCall());
    }

    // A copy that fails: the image is still detached, the copy's error is
    // reported and the items after it are not copied.
    void diskImageCopyFails()
    {
        const QString folder = freshFolder();
        const QString volume = folder + QStringLiteral("/Volumes/Editor");
        QVERIFY(writeFile(volume + "/Editor.app/Contents/Info.plist", bundleInfoPlist("com.example.editor")));
        QVERIFY(writeFile(volume + "/Setup.pkg", "xar!"));
        // Something that is not a folder already stands at the copy's place.
        QVERIFY(writeFile(folder + "/estratto/Editor.app", "in the way"));
        FakeTools tools;
        addHdiutil(tools, folder, attachPlist(volume));

        const std::optional<Failure> failure = UpdateInstaller::extractDiskImage(folder + "/Editor.dmg", folder + "/estratto");
        QVERIFY(failure);
        QCOMPARE(failure->kind, Failure::Kind::installFailed);
        QVERIFY(!QFileInfo::exists(folder + "/estratto/Setup.pkg"));
        QCOMPARE(hdiutilCalls(folder).size(), 2);
        QCOMPARE(hdiutilCalls(folder).last(), detachCall());
    }

    void replacement()
    {
        ScopedHome home;
        const QString applications = QDir::homePath() + QStringLiteral("/Applications");
        const QString installed = applications + QStringLiteral("/Editor.app");
        QVERIFY(writeFile(installed + "/Contents/Info.plist", bundleInfoPlist("com.example.editor")));
        QVERIFY(writeFile(installed + "/Contents/old.txt", "old"));
        const QString fresh = QDir::homePath() + QStringLiteral("/work/estratto/Editor.app");
        QVERIFY(writeFile(fresh + "/Contents/Info.plist", bundleInfoPlist("com.example.editor")));
        QVERIFY(writeFile(fresh + "/Contents/new.txt", "new"));
        QVERIFY(writeFile(fresh + "/Contents/Resources/.env", "MODE=release"));
        QVERIFY(QFile::link(QStringLiteral("new.txt"), fresh + "/Contents/current"));
        const InstalledApp bundleApp(QStringLiteral("Editor"), QStringLiteral("com.example.editor"),
                               QUrl::fromLocalFile(installed), 0, false, QStringLiteral("1.0"), false, std::nullopt);
        int quitAsked = 0;
        UpdateInstaller::ReplacementHooks hooks;
        hooks.quitRunningApp = [&quitAsked](const InstalledApp &) -> std::optional<Failure> {
            ++quitAsked;
            return std::nullopt;
        };

        const UpdateInstaller::Replacement done = UpdateInstaller::replaceApp(bundleApp, fresh, hooks);
        QVERIFY2(!done.failure, qPrintable(done.failure ? done.failure->errorDescription() : QString()));
        QVERIFY(done.previousVersionInTrash);
        QCOMPARE(quitAsked, 1);
        QVERIFY(QFileInfo::exists(installed + "/Contents/new.txt"));
        QVERIFY(QFileInfo::exists(installed + "/Contents/Resources/.env"));
        QVERIFY(!QFileInfo::exists(installed + "/Contents/old.txt"));
        QCOMPARE(QFileInfo(installed + "/Contents/current").symLinkTarget(), installed + "/Contents/new.txt");
        QVERIFY(QFileInfo::exists(TrashService::homeTrashFolder() + "/files/Editor.app/Contents/old.txt"));
        QCOMPARE(QDir(applications).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Editor.app"});
    }

    void failedReplacements()
    {
        ScopedHome home;
        const QString applications = QDir::homePath() + QStringLiteral("/Applications");
        const QString installed = applications + QStringLiteral("/Editor.app");
        QVERIFY(writeFile(installed + "/Contents/old.txt", "old"));
        const QString fresh = QDir::homePath() + QStringLiteral("/work/Editor.app");
        QVERIFY(writeFile(fresh + "/Contents/new.txt", "new"));
        const InstalledApp bundleApp(QStringLiteral("Editor"), QStringLiteral("com.example.editor"),
                               QUrl::fromLocalFile(installed), 0, false, QStringLiteral("1.0"), false, std::nullopt);
        UpdateInstaller::ReplacementHooks hooks;
        hooks.quitRunningApp = [](const InstalledApp &) -> std::optional<Failure> { return std::nullopt; };

        // Still running: nothing changes.
        UpdateInstaller::ReplacementHooks running = hooks;
        running.quitRunningApp = [](const InstalledApp &a) -> std::optional<Failure> {
            return Failure::appStillRunning(a.name);
        };
        QCOMPARE(UpdateInstaller::replaceApp(bundleApp, fresh, running).failure,
                 std::optional<Failure>(Failure::appStillRunning(QStringLiteral("Editor"))));
        QVERIFY(QFileInfo::exists(installed + "/Contents/old.txt"));

        // The move into place fails: the old bundle comes back from the Trash.
        UpdateInstaller::ReplacementHooks failing = hooks;
        failing.moveIntoPlace = [](const QString &, const QString &, QString *error) {
            *error = QStringLiteral("disco pieno");
            return false;
        };
        UpdateInstaller::Replacement result = UpdateInstaller::replaceApp(bundleApp, fresh, failing);
        QCOMPARE(result.failure, std::optional<Failure>(Failure::restoredAfterFailure(QStringLiteral("disco pieno"))));
        QVERIFY(QFileInfo::exists(installed + "/Contents/old.txt"));
        QCOMPARE(QDir(applications).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Editor.app"});

        // ... and when it cannot come back, the failure says where it is.
        UpdateInstaller::ReplacementHooks blocked = hooks;
        blocked.moveIntoPlace = [installed](const QString &, const QString &, QString *error) {
            writeFile(installed, "something else took the place");
            *error = QStringLiteral("disco pieno");
            return false;
        };
        result = UpdateInstaller::replaceApp(bundleApp, fresh, blocked);
        QVERIFY(result.failure);
        QCOMPARE(result.failure->kind, Failure::Kind::installFailed);
        QVERIFY(result.failure->text.contains(TrashService::homeTrashFolder()));
        QVERIFY(!result.failure->errorDescription().contains(QStringLiteral("rimessa al suo posto")));
    }

    // The running copies of the application are asked once to quit, the
    // wait ends as soon as none runs, and a copy that stays fails the quit.
    void quittingRunningCopies()
    {
        struct ScriptedSource final : RunningBundles::Source
        {
            // How many more checks each copy keeps running (-1: for ever).
            mutable QMap<qint64, int> remaining;
            mutable QStringList identifiers;
            mutable QList<qint64> asked;
            QList<qint64> running(const QString &identifier, const QString &) const override
            {
                identifiers.append(identifier);
                QList<qint64> ids;
                for (auto it = remaining.begin(); it != remaining.end(); ++it) {
                    if (it.value() != 0)
                        ids.append(it.key());
                }
                for (auto it = remaining.begin(); it != remaining.end(); ++it) {
                    if (it.value() > 0 && asked.contains(it.key()))
                        --it.value();
                }
                return ids;
            }
            void askToQuit(qint64 id) const override { asked.append(id); }
        };
        const InstalledApp bundleApp(QStringLiteral("Editor"), QStringLiteral("com.example.editor"),
                               QUrl::fromLocalFile(QStringLiteral("/Applications/Editor.app")), 0, false,
                               QStringLiteral("1.0"), false, std::nullopt);
        UpdateInstaller::QuitWaiting waiting;
        waiting.timeout = std::chrono::milliseconds(400);
        waiting.pollInterval = std::chrono::milliseconds(5);

        ScriptedSource idle;
        waiting.source = &idle;
        QCOMPARE(UpdateInstaller::quitRunningApp(bundleApp, waiting), std::nullopt);
        QVERIFY(idle.asked.isEmpty());
        QCOMPARE(idle.identifiers, QStringList{"com.example.editor"});

        ScriptedSource twoCopies;
        twoCopies.remaining = {{41, 2}, {42, 3}};
        waiting.source = &twoCopies;
        QCOMPARE(UpdateInstaller::quitRunningApp(bundleApp, waiting), std::nullopt);
        QCOMPARE(twoCopies.asked, (QList<qint64>{41, 42}));

        ScriptedSource stubborn;
        stubborn.remaining = {{41, 0}, {43, -1}};
        waiting.source = &stubborn;
        QCOMPARE(UpdateInstaller::quitRunningApp(bundleApp, waiting),
                 std::optional<Failure>(Failure::appStillRunning(QStringLiteral("Editor"))));
        QCOMPARE(stubborn.asked, QList<qint64>{43});

        // Without an identifier the source is asked with the empty text.
        const InstalledApp anonymous(QStringLiteral("Tool"), std::nullopt, bundleApp.url, 0, false, QString(), false,
                                     std::nullopt);
        ScriptedSource none;
        waiting.source = &none;
        QCOMPARE(UpdateInstaller::quitRunningApp(anonymous, waiting), std::nullopt);
        QCOMPARE(none.identifiers, QStringList{QString()});
    }

#ifdef Q_OS_LINUX
    // Real processes running from inside the installed bundle: one that
    // quits on request lets the replacement go ahead; one that ignores the
    // request stops it with nothing changed.
    void runningProcessesInsideTheBundle()
    {
        ScopedHome home;
        const QString installed = QDir::homePath() + QStringLiteral("/Applications/Editor.app");
        const QString macos = installed + QStringLiteral("/Contents/MacOS");
        QVERIFY(writeFile(installed + "/Contents/old.txt", "old"));
        QVERIFY(QDir().mkpath(macos));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sh"), macos + "/Editor"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), macos + "/Helper"));
        const QString fresh = QDir::homePath() + QStringLiteral("/work/Editor.app");
        QVERIFY(writeFile(fresh + "/Contents/new.txt", "new"));
        const InstalledApp bundleApp(QStringLiteral("Editor"), QStringLiteral("com.example.editor"),
                               QUrl::fromLocalFile(installed), 0, false, QStringLiteral("1.0"), false, std::nullopt);
        UpdateInstaller::ReplacementHooks hooks;
        hooks.quitRunningApp = [](const InstalledApp &a) {
            UpdateInstaller::QuitWaiting waiting;
            waiting.timeout = std::chrono::milliseconds(700);
            waiting.pollInterval = std::chrono::milliseconds(20);
            return UpdateInstaller::quitRunningApp(a, waiting);
        };

        // Ignores SIGTERM: the replacement does not go ahead.
        QProcess stubborn;
        stubborn.start(macos + "/Editor", {"-c", "trap '' TERM; echo ready; while :; do read -t 1 x; done"});
        QVERIFY(stubborn.waitForReadyRead(5000));
        QVERIFY(RunningBundles::processesInside("/proc", installed).contains(stubborn.processId()));
        const UpdateInstaller::Replacement refused = UpdateInstaller::replaceApp(bundleApp, fresh, hooks);
        QCOMPARE(refused.failure, std::optional<Failure>(Failure::appStillRunning(QStringLiteral("Editor"))));
        QCOMPARE(stubborn.state(), QProcess::Running);
        QVERIFY(QFileInfo::exists(installed + "/Contents/old.txt"));
        QVERIFY(!QFileInfo::exists(installed + "/Contents/new.txt"));
        QCOMPARE(QDir(QDir::homePath() + "/Applications").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Editor.app"});
        stubborn.kill();
        QVERIFY(stubborn.waitForFinished(5000));

        // Quits on request: asked, gone, and the new version is in place.
        QProcess helper;
        helper.start(macos + "/Helper", {"30"});
        QVERIFY(helper.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(RunningBundles::processesInside("/proc", installed).contains(helper.processId()), 5000);
        const UpdateInstaller::Replacement done = UpdateInstaller::replaceApp(bundleApp, fresh, hooks);
        QVERIFY2(!done.failure, qPrintable(done.failure ? done.failure->errorDescription() : QString()));
        QVERIFY(helper.waitForFinished(5000));
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit); // ended by the signal
        QVERIFY(QFileInfo::exists(installed + "/Contents/new.txt"));
    }
#endif

    // The administrator line where the user cannot write the folder: the
    // new version in place and the old one in the Trash; a failed copy or a
    // refused password leaves the old one in place; an application outside
    // the application folders is never handed to the line.
    void administratorReplacement_data()
    {
        QTest::addColumn<QByteArray>("pkexec");
        QTest::addColumn<QByteArray>("ditto");
        QTest::addColumn<QString>("failure"); // empty: success
        QTest::newRow("replaced") << QByteArray() << QByteArray("cp -a \"$1\" \"$2\"\n") << QString();
        QTest::newRow("copy fails") << QByteArray()
                                    << QByteArray("mkdir -p \"$2/Contents\"; echo partial > \"$2/Contents/new.txt\"\n"
                                                  "echo 'ditto: No space left on device' >&2; exit 1\n")
                                    << QStringLiteral("ditto: No space left on device");
        QTest::newRow("password refused")
            << QByteArray("echo 'Error executing command as another user: Not authorized' >&2; exit 126\n")
            << QByteArray("exit 0\n") << QStringLiteral("Error executing command as another user: Not authorized");
        // The signature check passes and says so; the copy into place fails: its message is the reason.
        QTest::newRow("copy into place fails after a talkative check")
            << QByteArray()
            << QByteArray("case \"$2\" in */verificata.app) cp -a \"$1\" \"$2\" ;;\n"
                          "*) mkdir -p \"$2/Contents\"; echo partial > \"$2/Contents/new.txt\"\n"
                          "   echo 'ditto: No space left on device' >&2; exit 1 ;; esac\n")
            << QStringLiteral("ditto: No space left on device");
    }

    void administratorReplacement()
    {
        QFETCH(QByteArray, pkexec);
        QFETCH(QByteArray, ditto);
        QFETCH(QString, failure);
        ScopedHome home;
        const QString applications = QDir::homePath() + QStringLiteral("/Applications");
        // A name the shell would otherwise split or expand.
        const QString installed = applications + QStringLiteral("/Bob's $(touch pwned) App.app");
        QVERIFY(writeFile(installed + "/Contents/old.txt", "old"));
        const QString fresh = QDir::homePath() + QStringLiteral("/work/estratto/Bob's App.app");
        QVERIFY(writeFile(fresh + "/Contents/new.txt", "new"));
        FakeTools tools;
        const QString log = tools.path() + QStringLiteral("/pkexec.log");
        tools.add(QStringLiteral("pkexec"), "printf '%s\\n' \"$@\" > " + UpdateInstaller::shellQuoted(log).toUtf8() + "\n"
                                                + (pkexec.isEmpty() ? QByteArray("exec \"$@\"\n") : pkexec));
        tools.add(QStringLiteral("ditto"), ditto);
        tools.add(QStringLiteral("xattr"), "exit 0\n");
        tools.add(QStringLiteral("codesign"), "for a; do last=$a; done\n"
                                              "echo \"$last: valid on disk\" >&2\n"
                                              "echo \"$last: satisfies its Designated Requirement\" >&2\n");
        // Each move notes its target and the mode and owner of the target's folder.
        const QString moves = tools.path() + QStringLiteral("/mv.log");
        tools.add(QStringLiteral("mv"), "printf '%s|%s\\n' \"$2\" \"$(stat -c '%a %u' \"$(dirname \"$2\")\")\" >> "
                                            + UpdateInstaller::shellQuoted(moves).toUtf8() + "\nexec /bin/mv \"$@\"\n");
        const auto backups = [] {
            return QDir(QDir::tempPath()).entryList({QStringLiteral("tidoraclean-backup-*")}, QDir::AllEntries);
        };
        const QStringList backupsBefore = backups();

        const UpdateInstaller::Replacement result = replaceAsAdministrator(installed, fresh);
        QVERIFY(QFileInfo::exists(log));
        QCOMPARE(backups(), backupsBefore);
        // The installed copy is moved aside into a folder the line made, which only root can enter.
        QFile moveLog(moves);
        const QStringList moved = moveLog.open(QIODevice::ReadOnly)
                                      ? QString::fromUtf8(moveLog.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                      : QStringList();
        if (failure.isEmpty())
            QVERIFY(!moved.isEmpty());
        if (!moved.isEmpty()) {
            const QStringList aside = moved.first().split(u'|');
            QVERIFY2(aside.at(0).startsWith(QLatin1String(UpdateInstaller::rootFolderPrefix)), qPrintable(aside.at(0)));
            QCOMPARE(aside.at(1), QStringLiteral("700 %1").arg(::getuid()));
            QVERIFY(!QFileInfo::exists(QFileInfo(aside.at(0)).path()));
        }
        QVERIFY(!QFileInfo::exists(QDir::homePath() + "/pwned"));
        QCOMPARE(QDir(applications).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(installed).fileName()});
        if (failure.isEmpty()) {
            QVERIFY2(!result.failure, qPrintable(result.failure ? result.failure->errorDescription() : QString()));
            QVERIFY(QFileInfo::exists(installed + "/Contents/new.txt"));
            QVERIFY(!QFileInfo::exists(installed + "/Contents/old.txt"));
            QVERIFY(result.previousVersionInTrash);
            const QStringList trashed = QDir(TrashService::homeTrashFolder() + "/files").entryList({"tidoraclean-backup-*.app"});
            QCOMPARE(trashed.size(), 1);
            QVERIFY(QFileInfo::exists(TrashService::homeTrashFolder() + "/files/" + trashed.first() + "/Contents/old.txt"));
        } else {
            QCOMPARE(result.failure, std::optional<Failure>(Failure::restoredAfterFailure(failure)));
            QVERIFY(!result.previousVersionInTrash);
            QVERIFY(QFileInfo::exists(installed + "/Contents/old.txt"));
            QVERIFY(!QFileInfo::exists(installed + "/Contents/new.txt"));
        }
    }

    // The administrator line fails to copy the new version in, and then
    // cannot put the old one back: the partial copy will not go (a locked
    // file), or the move back fails. The failure says so, and the old
    // version is not left in the line's root-only folder, which the system
    // clears at restart: it is the user's again, in the Trash, at the place
    // the failure names.
    void administratorRestoreFails_data()
    {
        QTest::addColumn<bool>("partialCopyStays");
        QTest::newRow("the partial copy cannot be removed") << true;
        QTest::newRow("the move back fails") << false;
    }

    void administratorRestoreFails()
    {
        QFETCH(bool, partialCopyStays);
        ScopedHome home;
        const QString applications = QDir::homePath() + QStringLiteral("/Applications");
        const QString installed = applications + QStringLiteral("/Bob's App.app");
        QVERIFY(writeFile(installed + "/Contents/old.txt", "old"));
        const QString fresh = QDir::homePath() + QStringLiteral("/work/estratto/Bob's App.app");
        QVERIFY(writeFile(fresh + "/Contents/new.txt", "new"));
        const QByteArray o = UpdateInstaller::shellQuoted(installed).toUtf8();
        FakeTools tools;
        administratorTools(tools);
        // The copy into place stops halfway.
        tools.add(QStringLiteral("ditto"), dittoStopsHalfwayInto(o));
        if (partialCopyStays)
            tools.add(QStringLiteral("rm"), "for a; do if [ \"$a\" = " + o + " ]; then echo \"rm: $a/Contents/new.txt: "
                                            "Operation not permitted\" >&2; exit 1; fi; done\nexec /bin/rm \"$@\"\n");
        else
            // Any move to the old version's place, or into its folder.
            tools.add(QStringLiteral("mv"), "if [ \"$2\" = " + UpdateInstaller::shellQuoted(applications).toUtf8()
                                                + " ] || [ \"$2\" = " + o
                                                + " ]; then echo 'mv: rename failed: Operation not permitted' >&2; exit 1; fi\n"
                                                  "exec /bin/mv \"$@\"\n");

        const UpdateInstaller::Replacement result = replaceAsAdministrator(installed, fresh);
        QVERIFY(result.failure);
        const QString text = result.failure->errorDescription();
        QVERIFY2(result.failure->kind == Failure::Kind::installFailed, qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("ditto: No space left on device")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("non è tornata al suo posto")), qPrintable(text));
        // The old version: in the Trash, where the failure says.
        const QString trashed = TrashService::homeTrashFolder() + QStringLiteral("/files/Bob's App.app");
        QVERIFY2(text.contains(trashed), qPrintable(text));
        QVERIFY(QFileInfo::exists(trashed + "/Contents/old.txt"));
        // The line's root-only folder is gone.
        const QString lineFolder = madeFolder(tools);
        QVERIFY(lineFolder.startsWith(QLatin1String(UpdateInstaller::rootFolderPrefix)));
        QVERIFY(!QFileInfo::exists(lineFolder));
        // Nothing of it inside whatever stands at its place.
        if (partialCopyStays) {
            QVERIFY(QFileInfo::exists(installed + "/Contents/new.txt"));
            QCOMPARE(QDir(installed).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{"Contents"});
        } else {
            QVERIFY(!QFileInfo::exists(installed));
        }
    }

    // A move of the administrator line across volumes stops halfway: mv
    // copies, then removes the source, and either half can fail. While the
    // old version is not whole at its place, its backup is never deleted: it
    // is the user's, in the Trash, where the failure says; "restored" is said
    // only when the old version is whole at its place, and then what is left
    // of the copy goes.
    void administratorMoveStopsHalfway_data()
    {
        QTest::addColumn<QByteArray>("mv"); // a fake mv's first lines; O: the installed copy's path
        QTest::addColumn<bool>("copyInFails");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("wholeInPlace");
        QTest::newRow("aside: the source is partly removed")
            << QByteArray("if [ \"$1\" = \"$O\" ]; then cp -a \"$1\" \"$2\"; rm -rf \"$1/Contents/Resources\"\n"
                          "echo \"rm: $1/Contents/MacOS/Bob: Operation not permitted\" >&2\n"
                          "echo 'mv: /bin/rm: terminated with 1 (non-zero) status' >&2; exit 1; fi\n")
            << false << "mv: /bin/rm: terminated with 1 (non-zero) status" << false;
        QTest::newRow("aside: the copy stops partway")
            << QByteArray("if [ \"$1\" = \"$O\" ]; then mkdir -p \"$2/Contents\"\n"
                          "cp -a \"$1/Contents/Info.plist\" \"$2/Contents/\"\n"
                          "echo \"mv: $2/Contents/MacOS: No space left on device\" >&2; exit 1; fi\n")
            << false << "No space left on device" << true;
        // The copy in place fails; the old version goes back whole, and the
        // move back cannot remove all of its source.
        QTest::newRow("back: the source is partly removed")
            << QByteArray("if [ \"$2\" = \"$(dirname \"$O\")\" ]; then cp -a \"$1\" \"$2/\"\n"
                          "rm -rf \"$1/Contents/Resources\"\n"
                          "echo 'mv: /bin/rm: terminated with 1 (non-zero) status' >&2; exit 1; fi\n")
            << true << "ditto: No space left on device" << true;
    }

    void administratorMoveStopsHalfway()
    {
        QFETCH(QByteArray, mv);
        QFETCH(bool, copyInFails);
        QFETCH(QString, reason);
        QFETCH(bool, wholeInPlace);
        ScopedHome home;
        const QString applications = QDir::homePath() + QStringLiteral("/Applications");
        const QString installed = applications + QStringLiteral("/Bob's App.app");
        QVERIFY(writeFile(installed + "/Contents/Info.plist", bundleInfoPlist("com.example.bob")));
        QVERIFY(writeFile(installed + "/Contents/MacOS/Bob", "binary"));
        QVERIFY(writeFile(installed + "/Contents/Resources/a.txt", "a"));
        QVERIFY(writeFile(installed + "/Contents/Resources/b.txt", "b"));
        const qint64 oldBytes = allBytesUnder(installed);
        const QString fresh = QDir::homePath() + QStringLiteral("/work/estratto/Bob's App.app");
        QVERIFY(writeFile(fresh + "/Contents/new.txt", "new"));
        const QByteArray o = UpdateInstaller::shellQuoted(installed).toUtf8();
        FakeTools tools;
        administratorTools(tools);
        tools.add(QStringLiteral("ditto"),
                  copyInFails ? dittoStopsHalfwayInto(o) : QByteArray("cp -a \"$1\" \"$2\"\n"));
        tools.add(QStringLiteral("mv"), "O=" + o + "\n" + mv + "exec /bin/mv \"$@\"\n");

        const UpdateInstaller::Replacement result = replaceAsAdministrator(installed, fresh);
        QVERIFY(result.failure);
        QVERIFY(!result.previousVersionInTrash);
        const QString text = result.failure->errorDescription();
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY(!QFileInfo::exists(installed + "/Contents/new.txt"));
        // The line's root-only folder is gone.
        const QString lineFolder = madeFolder(tools);
        QVERIFY(lineFolder.startsWith(QLatin1String(UpdateInstaller::rootFolderPrefix)));
        QVERIFY(!QFileInfo::exists(lineFolder));
        const QString trashed = TrashService::homeTrashFolder() + QStringLiteral("/files/Bob's App.app");
        if (wholeInPlace) {
            QCOMPARE(result.failure->kind, Failure::Kind::restoredAfterFailure);
            QCOMPARE(allBytesUnder(installed), oldBytes);
            QVERIFY(QFileInfo::exists(installed + "/Contents/Resources/b.txt"));
            QVERIFY(!QFileInfo::exists(trashed));
        } else {
            QVERIFY2(result.failure->kind == Failure::Kind::installFailed, qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("non è tornata al suo posto")), qPrintable(text));
            QVERIFY2(text.contains(trashed), qPrintable(text));
            // The backup whole in the Trash; what is left at the place stays there.
            QCOMPARE(allBytesUnder(trashed), oldBytes);
            QVERIFY(QFileInfo::exists(trashed + "/Contents/Resources/b.txt"));
            QVERIFY(QFileInfo::exists(installed + "/Contents/MacOS/Bob"));
            QVERIFY(!QFileInfo::exists(installed + "/Contents/Resources"));
        }
    }

    void administratorLineOnlyInApplicationFolders()
    {
        ScopedHome home;
        const QString installed = QDir::homePath() + QStringLiteral("/Downloads/Editor.app");
        QVERIFY(writeFile(installed + "/Contents/old.txt", "old"));
        const QString fresh = QDir::homePath() + QStringLiteral("/work/Editor.app");
        QVERIFY(writeFile(fresh + "/Contents/new.txt", "new"));
        FakeTools tools;
        const QString log = tools.path() + QStringLiteral("/pkexec.log");
        tools.add(QStringLiteral("pkexec"), "echo ran > " + UpdateInstaller::shellQuoted(log).toUtf8() + "\nexec \"$@\"\n");
        const InstalledApp bundleApp(QStringLiteral("Editor"), QStringLiteral("com.example.editor"),
                               QUrl::fromLocalFile(installed), 0, false, QStringLiteral("1.0"), false, std::nullopt);
        UpdateInstaller::ReplacementHooks hooks;
        hooks.quitRunningApp = [](const InstalledApp &) -> std::optional<Failure> { return std::nullopt; };
        hooks.folderWritable = [](const QString &) { return false; };

        QCOMPARE(UpdateInstaller::replaceApp(bundleApp, fresh, hooks).failure,
                 std::optional<Failure>(Failure::installFailed(
                     QStringLiteral("la cartella %1 non è scrivibile").arg(QDir::homePath() + "/Downloads"))));
        QVERIFY(!QFileInfo::exists(log));
        QVERIFY(QFileInfo::exists(installed + "/Contents/old.txt"));
        QCOMPARE(QDir(QDir::homePath() + "/Downloads").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Editor.app"});
    }

    // The installed copy may not be moved (a folder of another user's) and
    // no administrator can take over (it lies outside the application
    // folders): the failure says why in the interface language, and the
    // system's own words go to the log.
    void installedCopyThatStaysSaysWhy_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("reason");
        QTest::newRow("Italian") << "it" << "Installazione non riuscita: Editor non è andata nel Cestino "
                                            "(non hai il permesso di modificarlo)";
        QTest::newRow("English") << "en" << "Installation failed: Editor did not go to the Trash "
                                            "(you do not have permission to change it)";
    }

    void installedCopyThatStaysSaysWhy()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("needs a thread with an unprivileged identity");
#else
        QFETCH(QString, language);
        QFETCH(QString, reason);
        QVERIFY(Translations::install(language));
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        ScopedHome home;
        const QString downloads = QDir::homePath() + QStringLiteral("/Downloads");
        const QString installed = downloads + QStringLiteral("/Editor.app");
        QVERIFY(writeFile(installed + "/Contents/old.txt", "old"));
        const QString fresh = QDir::homePath() + QStringLiteral("/work/Editor.app");
        QVERIFY(writeFile(fresh + "/Contents/new.txt", "new"));
        // Everything the unprivileged user's but the installed copy: a
        // folder it may not move, in a folder it may change.
        QVERIFY(giveToUnprivilegedUser(home.path(), installed));
        const InstalledApp bundleApp(QStringLiteral("Editor"), QStringLiteral("com.example.editor"),
                                     QUrl::fromLocalFile(installed), 0, false, QStringLiteral("1.0"), false,
                                     std::nullopt);
        UpdateInstaller::ReplacementHooks hooks;
        hooks.quitRunningApp = [](const InstalledApp &) -> std::optional<Failure> { return std::nullopt; };
        hooks.folderWritable = [](const QString &) { return true; };

        std::optional<Failure> failure;
        bool unprivileged = true;
        {
            const UnprivilegedThreadAccess access;
            unprivileged = access.active();
            if (unprivileged) {
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Editor\\.app: .*denied")));
                failure = UpdateInstaller::replaceApp(bundleApp, fresh, hooks).failure;
            }
        }
        if (!unprivileged)
            QSKIP("this process may not take an unprivileged identity");
        QVERIFY(failure);
        QCOMPARE(failure->errorDescription(), reason);
        QVERIFY(QFileInfo::exists(installed + "/Contents/old.txt"));
        QCOMPARE(QDir(downloads).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Editor.app"});
#endif
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "/Applications/Editor.app" << "'/Applications/Editor.app'";
        QTest::newRow("quote") << "/Applications/Bob's App.app" << "'/Applications/Bob'\\''s App.app'";
        QTest::newRow("shell characters") << "/tmp/$(x); rm" << "'/tmp/$(x); rm'";
    }

    void quoting()
    {
        QFETCH(QString, path);
        QFETCH(QString, quoted);
        QCOMPARE(UpdateInstaller::shellQuoted(path), quoted);
    }
};

QTEST_GUILESS_MAIN(TestUpdateUnpacking)
#include "tst_updateunpacking.moc"
