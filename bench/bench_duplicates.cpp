// Times the duplicate finder of "File grandi e duplicati" against jdupes and
// rmlint on the same warm tree and checks that all three find the same sets
// of identical files.
//
//   build/bin/bench_duplicates [--files N] [--small M] [--rounds R] [--dir PARENT] [--keep]
//
// The tree, made in a temporary folder under PARENT (the system's temporary
// folder by default) and removed at the end unless --keep is given, holds N
// files of 1 to 2 MiB of real bytes (3,000 by default, about 4.5 GB): 30 %
// of them copies of other files, 2 % sharing a file's size and its first
// 64 KiB but not the rest, 2 % sharing only a file's size; and M smaller
// files (2,000 by default, some of them copies, some exactly one byte below
// 1 MiB) that every tool must leave out. The free space of PARENT is checked
// first. After one untimed warm-up of each tool (which also reads the whole
// tree into the page cache), each round runs, one after the other:
//
//   the project's search  FileGrandiDuplicatiEngine::findDuplicates over the
//                         folder, categories and items included;
//   jdupes                jdupes -r -q -A -X size+=:1M <folder>
//   rmlint                rmlint -T df -o fdupes:stdout --size 1MB <folder>
//                         (run from an empty folder, writing nothing there)
//
// Printed: the load average before and after, every round's times, the
// medians, and the median of the per-round ratios project/jdupes (the target
// is at most 0.7 on 8 cores) and project/rmlint. The exit status is 1 when
// the three disagree on the sets, 2 when a tool is missing or the tree
// cannot be made.

#include "filegrandiduplicatiengine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

QTextStream out(stdout);

constexpr qint64 mebibyte = 1'048'576;
constexpr qint64 partial = 65'536;

// Fills `buffer` with bytes that depend only on `seed` (xorshift64*).
void fill(char *buffer, qint64 size, quint64 seed)
{
    quint64 state = seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL;
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        const quint64 word = state * 0x2545F4914F6CDD1DULL;
        std::memcpy(buffer + i, &word, 8);
    }
    for (; i < size; ++i)
        buffer[i] = char(seed + quint64(i));
}

struct Spec
{
    qint64 size;
    quint64 seed;
    // Bytes from this offset on come from `tailSeed` (a file that matches
    // another one's start only); -1: none.
    qint64 tailFrom = -1;
    quint64 tailSeed = 0;
};

bool writeSpec(const QString &path, const Spec &spec, std::vector<char> &buffer)
{
    buffer.resize(std::size_t(spec.size));
    fill(buffer.data(), spec.size, spec.seed);
    if (spec.tailFrom >= 0)
        fill(buffer.data() + spec.tailFrom, spec.size - spec.tailFrom, spec.tailSeed);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    qint64 written = 0;
    while (written < spec.size) {
        const ssize_t n = ::write(fd, buffer.data() + written, std::size_t(spec.size - written));
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += n;
    }
    return ::close(fd) == 0;
}

// The tree below `folder`; returns the bytes written, or -1.
qint64 buildTree(const QString &folder, int files, int small)
{
    QRandomGenerator random(20240611);
    std::vector<Spec> large;
    const int copies = files * 30 / 100;
    const int lateTwins = files * 2 / 100;
    const int sameSize = files * 2 / 100;
    const int originals = files - copies - lateTwins - sameSize;
    quint64 seed = 1;
    for (int i = 0; i < originals; ++i)
        large.push_back(Spec{mebibyte + qint64(random.bounded(int(mebibyte) + 1)), seed++});
    for (int i = 0; i < copies; ++i)
        large.push_back(large[std::size_t(random.bounded(originals))]);
    for (int i = 0; i < lateTwins; ++i) {
        Spec twin = large[std::size_t(random.bounded(originals))];
        twin.tailFrom = partial + qint64(random.bounded(int(twin.size - partial)));
        twin.tailSeed = seed++;
        large.push_back(twin);
    }
    for (int i = 0; i < sameSize; ++i)
        large.push_back(Spec{large[std::size_t(random.bounded(originals))].size, seed++});

    std::vector<Spec> smaller;
    for (int i = 0; i < small; ++i) {
        if (i % 5 == 4 && !smaller.empty())
            smaller.push_back(smaller[std::size_t(random.bounded(int(smaller.size())))]);
        else if (i % 50 == 7)
            smaller.push_back(Spec{mebibyte - 1, 999'999}); // copies of one file below the floor
        else
            smaller.push_back(Spec{4096 + qint64(random.bounded(int(mebibyte - 4096))), seed++});
    }

    std::vector<Spec> all = large;
    all.insert(all.end(), smaller.begin(), smaller.end());
    std::shuffle(all.begin(), all.end(), std::mt19937(7));
    std::vector<char> buffer;
    qint64 bytes = 0;
    const int perFolder = 100;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const QString sub = QStringLiteral("%1/cartella-%2").arg(folder).arg(i / perFolder, 3, 10, QLatin1Char('0'));
        if (i % perFolder == 0 && !QDir().mkpath(sub))
            return -1;
        if (!writeSpec(QStringLiteral("%1/file-%2.bin").arg(sub).arg(i), all[i], buffer))
            return -1;
        bytes += all[i].size;
    }
    return bytes;
}

using Sets = QSet<QStringList>;

Sets normalized(const QList<QStringList> &groups)
{
    Sets sets;
    for (QStringList group : groups) {
        group.sort();
        sets.insert(group);
    }
    return sets;
}

// Groups of paths separated by blank lines (the fdupes form of both tools).
QList<QStringList> parseGroups(const QByteArray &output)
{
    QList<QStringList> groups;
    QStringList current;
    for (const QByteArray &line : output.split('\n')) {
        if (line.trimmed().isEmpty()) {
            if (current.size() > 1)
                groups.append(current);
            current.clear();
            continue;
        }
        current.append(QFile::decodeName(line));
    }
    if (current.size() > 1)
        groups.append(current);
    return groups;
}

struct Run
{
    qint64 nanoseconds = 0;
    Sets sets;
    bool ok = true;
};

Run runTool(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    Run run;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start();
    if (!process.waitForStarted(10'000) || !process.waitForFinished(600'000)) {
        run.ok = false;
        return run;
    }
    run.nanoseconds = timer.nsecsElapsed();
    run.sets = normalized(parseGroups(process.readAllStandardOutput()));
    // rmlint ends with status 1 when it found lint.
    run.ok = process.exitStatus() == QProcess::NormalExit;
    return run;
}

// Where the project's search spends its time, from its progress reports:
// the walk (until 0.1), the partial pass (until the first whole slice), the
// whole pass and the categories (after the last slice).
struct Phases
{
    double walk = 0, partial = 0, whole = 0, categories = 0;
};

Run runProject(const QString &folder, Phases *phases = nullptr)
{
    Run run;
    QElapsedTimer timer;
    timer.start();
    qint64 walked = -1, firstSlice = -1, lastSlice = -1;
    const auto progress = [&](double fraction, const QString &) {
        const qint64 now = timer.nsecsElapsed();
        if (fraction == 0.1) {
            walked = now;
        } else if (fraction > 0.1 && fraction < 1.0) {
            if (firstSlice < 0)
                firstSlice = now;
            lastSlice = now;
        }
    };
    const QList<CleanableCategory> categories = FileGrandiDuplicatiEngine::findDuplicates(
        {folder}, folder, progress, FileGrandiDuplicatiEngine::Services::standard());
    run.nanoseconds = timer.nsecsElapsed();
    if (phases && walked >= 0 && firstSlice >= 0) {
        phases->walk = walked / 1e6;
        // The first slice's own time is counted in the partial pass.
        phases->partial = (firstSlice - walked) / 1e6;
        phases->whole = (lastSlice - firstSlice) / 1e6;
        phases->categories = (run.nanoseconds - lastSlice) / 1e6;
    }
    QList<QStringList> groups;
    for (const CleanableCategory &category : categories) {
        QStringList group;
        for (const CleanableItem &item : category.items)
            group.append(item.path());
        groups.append(group);
    }
    run.sets = normalized(groups);
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll().trimmed());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Duplicate finder against jdupes and rmlint."));
    parser.addHelpOption();
    const QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("Files of 1 to 2 MiB."),
                                         QStringLiteral("N"), QStringLiteral("3000"));
    const QCommandLineOption smallOption(QStringLiteral("small"), QStringLiteral("Smaller files."),
                                         QStringLiteral("M"), QStringLiteral("2000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Timed rounds."),
                                          QStringLiteral("R"), QStringLiteral("5"));
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Folder for the tree."),
                                       QStringLiteral("PARENT"), QDir::tempPath());
    const QCommandLineOption keepOption(QStringLiteral("keep"), QStringLiteral("Keep the tree at the end."));
    parser.addOptions({filesOption, smallOption, roundsOption, dirOption, keepOption});
    parser.process(app);
    const int files = std::max(10, parser.value(filesOption).toInt());
    const int small = std::max(0, parser.value(smallOption).toInt());
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    const QString jdupes = QStandardPaths::findExecutable(QStringLiteral("jdupes"));
    const QString rmlint = QStandardPaths::findExecutable(QStringLiteral("rmlint"));
    if (jdupes.isEmpty() || rmlint.isEmpty()) {
        out << "jdupes and rmlint are needed (scripts/install-deps.sh)\n";
        return 2;
    }

    const QString parent = parser.value(dirOption);
    const qint64 needed = qint64(files) * (mebibyte * 3 / 2) + qint64(small) * (mebibyte / 2);
    const qint64 margin = 5LL * 1024 * mebibyte;
    const QStorageInfo storage(parent);
    if (!storage.isValid() || storage.bytesAvailable() < needed + margin) {
        out << "not enough free space in " << parent << ": about " << (needed + margin) / mebibyte
            << " MiB needed, " << storage.bytesAvailable() / mebibyte << " MiB free\n";
        return 2;
    }

    QTemporaryDir root(parent + QStringLiteral("/bench_duplicates-XXXXXX"));
    root.setAutoRemove(!parser.isSet(keepOption));
    const QString folder = root.filePath(QStringLiteral("Documents"));
    const QString scratch = root.filePath(QStringLiteral("lavoro"));
    if (!root.isValid() || !QDir().mkpath(folder) || !QDir().mkpath(scratch)) {
        out << "cannot make the tree under " << parent << "\n";
        return 2;
    }
    out << "load average before: " << loadAverage() << "\n";
    out << "building " << files << " files of 1-2 MiB and " << small << " smaller ones in " << folder << "\n";
    out.flush();
    QElapsedTimer building;
    building.start();
    const qint64 bytes = buildTree(folder, files, small);
    if (bytes < 0) {
        out << "cannot write the tree\n";
        return 2;
    }
    ::sync();
    out << "tree: " << bytes / mebibyte << " MiB in " << building.elapsed() / 1000.0 << " s; cores "
        << QThread::idealThreadCount() << "\n";

    const QStringList jdupesArguments = {QStringLiteral("-r"), QStringLiteral("-q"), QStringLiteral("-A"),
                                         QStringLiteral("-X"), QStringLiteral("size+=:1M"), folder};
    const QStringList rmlintArguments = {QStringLiteral("-T"), QStringLiteral("df"), QStringLiteral("-o"),
                                         QStringLiteral("fdupes:stdout"), QStringLiteral("--size"),
                                         QStringLiteral("1MB"), folder};

    // Warm-up: every tool once, untimed (the tree enters the page cache).
    const Run warmProject = runProject(folder);
    const Run warmJdupes = runTool(jdupes, jdupesArguments, scratch);
    const Run warmRmlint = runTool(rmlint, rmlintArguments, scratch);
    bool agree = warmJdupes.ok && warmRmlint.ok && warmProject.sets == warmJdupes.sets
                 && warmProject.sets == warmRmlint.sets;
    out << "sets: project " << warmProject.sets.size() << ", jdupes " << warmJdupes.sets.size() << ", rmlint "
        << warmRmlint.sets.size() << (agree ? " (the same)" : " (DIFFERENT)") << "\n";

    std::vector<double> project, jd, rm, ratioJdupes, ratioRmlint;
    Phases phases;
    for (int round = 1; round <= rounds; ++round) {
        const Run p = runProject(folder, &phases);
        const Run j = runTool(jdupes, jdupesArguments, scratch);
        const Run r = runTool(rmlint, rmlintArguments, scratch);
        agree = agree && j.ok && r.ok && p.sets == warmProject.sets && j.sets == p.sets && r.sets == p.sets;
        project.push_back(p.nanoseconds / 1e6);
        jd.push_back(j.nanoseconds / 1e6);
        rm.push_back(r.nanoseconds / 1e6);
        ratioJdupes.push_back(double(p.nanoseconds) / double(std::max<qint64>(j.nanoseconds, 1)));
        ratioRmlint.push_back(double(p.nanoseconds) / double(std::max<qint64>(r.nanoseconds, 1)));
        out << "round " << round << ": project " << project.back() << " ms, jdupes " << jd.back()
            << " ms, rmlint " << rm.back() << " ms\n";
        out.flush();
    }
    const QStringList leftovers = QDir(scratch).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    out << "median: project " << median(project) << " ms, jdupes " << median(jd) << " ms, rmlint " << median(rm)
        << " ms\n";
    out << "last project run: walk " << phases.walk << " ms, partial digests (and the first slice) "
        << phases.partial << " ms, whole digests " << phases.whole << " ms, categories " << phases.categories
        << " ms\n";
    out << "median ratio project/jdupes: " << median(ratioJdupes) << " (target at most 0.7)\n";
    out << "median ratio project/rmlint: " << median(ratioRmlint) << "\n";
    out << "load average after: " << loadAverage() << "\n";
    if (!leftovers.isEmpty())
        out << "files written into the working folder: " << leftovers.join(QStringLiteral(", ")) << "\n";
    if (parser.isSet(keepOption))
        out << "tree kept in " << root.path() << "\n";
    if (!agree) {
        out << "the tools DISAGREE on the sets\n";
        return 1;
    }
    out << "all three find the same " << warmProject.sets.size() << " sets\n";
    return 0;
}
