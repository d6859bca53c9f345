// Times FolderSize::measure against `du -sb` (GNU coreutils) on the same warm
// tree, for several shapes of tree, and checks that both add up to the same
// total.
//
//   build/bin/bench_foldersize [--shape bushy|comb|deep|flat]... [--files N]
//                              [--depth D] [--rounds R] [--dir PARENT]
//
// Shapes (all four by default, in this order; --shape may be repeated or take
// a comma-separated list):
//   bushy  three levels of folders, files in the leaves, some links and
//          hidden files: an ordinary tree (N files, 200,000 by default);
//   comb   a spine of folders N / 1,000 levels deep, each level holding a
//          folder of 1,000 files (build trees);
//   deep   a chain of D folders (4,000 by default), one file in each, so the
//          paths grow far past the system's path limit;
//   flat   one folder holding N files (caches, node_modules/.bin).
// The files are sparse (apparent sizes only) and made in a temporary folder
// that is removed afterwards.
//
// Each round runs du once and the walk once, alternately, after one untimed
// warm-up of each. The walk timed is the one the engines run (file sizes
// only, so folders and links need no lookup); each round also times, apart,
// the walk that adds up the own sizes of folders and links as du does, and
// that one's total is checked against du's. Printed per shape: the wall time
// of every round, the medians, the median of the per-round ratios walk/du
// for the wall time and for the processor time (user + system, all threads;
// du's from its own resource usage), and the totals. The exit status is 1
// when a total disagrees with du's or changes between rounds, 2 when a tree
// cannot be made or du does not run.
//
// Comparing like with like: `du -sb` adds up the apparent size of every entry
// it meets, the folders' own sizes and the links' own sizes included, and the
// measured folder itself. The walk reports regular files in `bytes` and the
// own sizes of folders, links and other entries in `ownSizesOfOthers`, so the
// comparable figure is bytes + ownSizesOfOthers (with countOwnSizes), measured
// with hidden entries counted (du skips nothing). The trees have no hard links, which du would
// count once. The du time includes starting the du process (about a
// millisecond).

#include "foldersize.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

QTextStream out(stdout);

// Makes the files of a tree relative to open folders and counts them.
class TreeMaker
{
public:
    qint64 made = 0;

    void file(int folder, const char *name)
    {
        const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        // Sizes from 0 to about 1 MB, apparent only (sparse).
        if (::ftruncate(fd, (made * 7919) % 1'048'573) == 0)
            ++made;
        ::close(fd);
    }

    void files(int folder, qint64 count, const char *prefix = "file-")
    {
        char name[64];
        for (qint64 i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "%s%lld.bin", prefix, static_cast<long long>(i));
            file(folder, name);
        }
    }

    // Makes the folder `name` in `parent` and opens it (-1 on failure).
    static int folder(int parent, const char *name)
    {
        ::mkdirat(parent, name, 0755);
        return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
};

// Folders of three levels with files in each leaf folder, a few files at the
// upper levels, and some links and hidden files.
qint64 buildBushy(int root, qint64 wantedFiles)
{
    const int top = 25, middle = 20, leaves = 8;
    const qint64 leafFolders = qint64(top) * middle * leaves;
    const qint64 perLeaf = std::max<qint64>(1, (wantedFiles + leafFolders - 1) / leafFolders);
    TreeMaker maker;
    char name[64];
    for (int a = 0; a < top; ++a) {
        std::snprintf(name, sizeof name, "group-%d", a);
        const int aFd = TreeMaker::folder(root, name);
        if (aFd < 0)
            return -1;
        maker.file(aFd, "index.db");
        ::symlinkat("index.db", aFd, "link-to-index");
        for (int b = 0; b < middle; ++b) {
            std::snprintf(name, sizeof name, "folder-%d", b);
            const int bFd = TreeMaker::folder(aFd, name);
            if (bFd < 0)
                return -1;
            maker.file(bFd, ".hidden-state");
            for (int c = 0; c < leaves; ++c) {
                std::snprintf(name, sizeof name, "leaf-%d", c);
                const int cFd = TreeMaker::folder(bFd, name);
                if (cFd < 0)
                    return -1;
                maker.files(cFd, perLeaf);
                ::close(cFd);
            }
            ::close(bFd);
        }
        ::close(aFd);
    }
    return maker.made;
}

// A spine of `levels` folders; each level holds "teeth" with `perTooth` files
// and "next", the following level.
qint64 buildComb(int root, qint64 levels, qint64 perTooth)
{
    TreeMaker maker;
    int level = ::dup(root);
    for (qint64 i = 0; i < levels && level >= 0; ++i) {
        const int teeth = TreeMaker::folder(level, "teeth");
        if (teeth < 0)
            break;
        maker.files(teeth, perTooth);
        ::close(teeth);
        const int next = i + 1 < levels ? TreeMaker::folder(level, "next") : -1;
        ::close(level);
        level = next;
    }
    if (level >= 0)
        ::close(level);
    return maker.made;
}

// A chain of `depth` folders with one file in each.
qint64 buildDeep(int root, qint64 depth)
{
    TreeMaker maker;
    int level = ::dup(root);
    for (qint64 i = 0; i < depth && level >= 0; ++i) {
        const int next = TreeMaker::folder(level, "d");
        maker.file(level, "f");
        ::close(level);
        level = next;
    }
    if (level >= 0)
        ::close(level);
    return maker.made;
}

qint64 buildFlat(int root, qint64 files)
{
    TreeMaker maker;
    maker.files(root, files);
    return maker.made;
}

double seconds(const struct timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double cpuSeconds(const struct rusage &usage)
{
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct DuRun
{
    qint64 total = -1;
    double cpuMs = 0;
};

// Runs `du -sb root` and reads its total and its processor time.
DuRun runDu(const QString &root)
{
    DuRun run;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const QByteArray rootName = QFile::encodeName(root);
    char du[] = "du", sb[] = "-sb";
    char *argv[] = {du, sb, const_cast<char *>(rootName.constData()), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "du", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    ::close(pipeFds[0]);
    if (spawned != 0)
        return run;
    int status = 0;
    struct rusage usage;
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.cpuMs = cpuSeconds(usage) * 1000;
    char *end = nullptr;
    const long long total = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() && *end == '\t')
        run.total = total;
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double ownCpuMs()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage) * 1000;
}

// Removes a tree of any depth (rm walks relative to open folders).
void removeTree(const QString &path)
{
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--"), path});
}

struct Settings
{
    qint64 files = 200'000;
    qint64 depth = 4'000;
    int rounds = 7;
    QString parent;
};

// Builds one shape, times it, removes it. Returns 0, 1 (totals differ) or 2.
int benchShape(const QString &shape, const Settings &settings)
{
    QTemporaryDir dir(QDir(settings.parent).filePath(QStringLiteral("bench-foldersize-XXXXXX")));
    if (!dir.isValid()) {
        out << "cannot make a temporary folder in " << settings.parent << "\n";
        return 2;
    }
    dir.setAutoRemove(false);
    const QString root = dir.path();
    const int rootFd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    QElapsedTimer timer;
    timer.start();
    qint64 files = -1;
    QString description;
    if (shape == QLatin1String("bushy")) {
        files = buildBushy(rootFd, settings.files);
        description = QStringLiteral("4,000 leaf folders over 3 levels");
    } else if (shape == QLatin1String("comb")) {
        const qint64 levels = std::max<qint64>(1, settings.files / 1000);
        files = buildComb(rootFd, levels, 1000);
        description = QStringLiteral("%1 levels, a 1,000-file folder at each").arg(levels);
    } else if (shape == QLatin1String("deep")) {
        files = buildDeep(rootFd, settings.depth);
        description = QStringLiteral("%1 levels, one file at each").arg(settings.depth);
    } else if (shape == QLatin1String("flat")) {
        files = buildFlat(rootFd, settings.files);
        description = QStringLiteral("one folder");
    }
    ::close(rootFd);
    out << "\n== " << shape << ": " << files << " files, " << description << ", made in " << timer.elapsed()
        << " ms; " << QThread::idealThreadCount() << " cores\n";
    out.flush();
    if (files <= 0) {
        out << "cannot make the tree in " << root << "\n";
        removeTree(root);
        return 2;
    }

    // Timed: the walk as the engines ask for it (no own sizes of folders
    // and links, so no lookup for what the listing already tells). Checked
    // against du: the same walk adding up the own sizes too.
    FolderSize::Options options;
    options.skipHidden = false; // du counts everything
    options.countFiles = false;
    FolderSize::Options full = options;
    full.countOwnSizes = true;
    auto walkBytes = [&] { return FolderSize::measure(root, options).bytes; };

    // Warm the caches, and compare the totals.
    const qint64 duTotal = runDu(root).total;
    const FolderSize::Result fullResult = FolderSize::measure(root, full);
    const qint64 ourTotal = fullResult.bytes + fullResult.ownSizesOfOthers;
    const qint64 ourBytes = walkBytes();
    if (duTotal < 0) {
        out << "du -sb did not run (GNU coreutils needed)\n";
        removeTree(root);
        return 2;
    }

    std::vector<double> duTimes, ourTimes, fullTimes, duCpus, ourCpus, ratios, cpuRatios;
    bool changed = ourBytes != fullResult.bytes;
    for (int round = 0; round < settings.rounds; ++round) {
        timer.restart();
        const DuRun d = runDu(root);
        const double duMs = double(timer.nsecsElapsed()) / 1e6;
        const double cpuBefore = ownCpuMs();
        timer.restart();
        const qint64 o = walkBytes();
        const double ourMs = double(timer.nsecsElapsed()) / 1e6;
        const double ourCpu = ownCpuMs() - cpuBefore;
        timer.restart();
        const FolderSize::Result f = FolderSize::measure(root, full);
        const double fullMs = double(timer.nsecsElapsed()) / 1e6;
        changed = changed || d.total != duTotal || o != ourBytes || f.bytes + f.ownSizesOfOthers != ourTotal;
        duTimes.push_back(duMs);
        ourTimes.push_back(ourMs);
        fullTimes.push_back(fullMs);
        duCpus.push_back(d.cpuMs);
        ourCpus.push_back(ourCpu);
        ratios.push_back(ourMs / duMs);
        cpuRatios.push_back(d.cpuMs > 0 ? ourCpu / d.cpuMs : 0);
        out << QString::asprintf(
            "round %d: du %8.1f ms (cpu %7.1f)   walk %8.1f ms (cpu %7.1f, with own sizes %7.1f ms)   ratio %.3f\n",
            round + 1, duMs, d.cpuMs, ourMs, ourCpu, fullMs, ourMs / duMs);
        out.flush();
    }
    if (changed)
        out << "totals changed between rounds\n";

    out << QString::asprintf("median: du %.1f ms (cpu %.1f), walk %.1f ms (cpu %.1f), with own sizes %.1f ms\n",
        median(duTimes), median(duCpus), median(ourTimes), median(ourCpus), median(fullTimes));
    out << QString::asprintf("%s: median ratio walk/du: wall %.3f, cpu %.3f\n", qPrintable(shape), median(ratios),
        median(cpuRatios));
    out << "totals: du -sb " << duTotal << ", walk (files + own sizes of folders and links) " << ourTotal
        << (duTotal == ourTotal ? " — equal\n" : " — DIFFERENT\n");
    out.flush();
    removeTree(root);
    return duTotal == ourTotal && !changed ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("FolderSize::measure against du -sb"));
    parser.addHelpOption();
    const QCommandLineOption shapeOption(QStringLiteral("shape"),
        QStringLiteral("Shape of tree: bushy, comb, deep or flat (repeatable; all by default)."),
        QStringLiteral("SHAPE"));
    const QCommandLineOption filesOption(QStringLiteral("files"),
        QStringLiteral("Files in the bushy, comb and flat trees."), QStringLiteral("N"), QStringLiteral("200000"));
    const QCommandLineOption depthOption(
        QStringLiteral("depth"), QStringLiteral("Levels of the deep tree."), QStringLiteral("D"), QStringLiteral("4000"));
    const QCommandLineOption roundsOption(
        QStringLiteral("rounds"), QStringLiteral("Timed rounds."), QStringLiteral("R"), QStringLiteral("7"));
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Parent of the temporary trees."),
        QStringLiteral("PARENT"), QDir::tempPath());
    parser.addOptions({shapeOption, filesOption, depthOption, roundsOption, dirOption});
    parser.process(app);

    Settings settings;
    settings.files = std::max<qint64>(1, parser.value(filesOption).toLongLong());
    settings.depth = std::max<qint64>(1, parser.value(depthOption).toLongLong());
    settings.rounds = std::max(1, parser.value(roundsOption).toInt());
    settings.parent = parser.value(dirOption);

    const QStringList known{
        QStringLiteral("bushy"), QStringLiteral("comb"), QStringLiteral("deep"), QStringLiteral("flat")};
    QStringList shapes;
    for (const QString &value : parser.values(shapeOption)) {
        for (const QString &shape : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!known.contains(shape)) {
                out << "unknown shape " << shape << " (bushy, comb, deep or flat)\n";
                return 2;
            }
            shapes.push_back(shape);
        }
    }
    if (shapes.isEmpty())
        shapes = known;

    int status = 0;
    for (const QString &shape : shapes)
        status = std::max(status, benchShape(shape, settings));
    out << "\ntargets on 8 cores: wall bushy <= 0.15, comb <= 0.3, flat <= 0.4, deep <= 1.0; cpu <= 1.2\n";
    return status;
}
