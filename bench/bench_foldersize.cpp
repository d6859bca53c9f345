// Times FolderSize::measure against `du -sb` (GNU coreutils) on the same warm
// tree and checks that both add up to the same total.
//
//   build/bin/bench_foldersize [--files N] [--rounds R] [--dir PARENT]
//
// The tree (at least 200,000 files by default) is made of sparse files in a
// temporary folder and removed at the end. Each round runs du once and the
// walk once, alternately, after one untimed warm-up of each. Printed: the
// time of every round, the medians and the median of the per-round ratios
// walk/du; the exit status is 1 when the totals disagree.
//
// Comparing like with like: `du -sb` adds up the apparent size of every entry
// it meets, the folders' own sizes and the links' own sizes included, and the
// measured folder itself. The walk reports regular files in `bytes` and the
// own sizes of folders, links and other entries in `ownSizesOfOthers`, so the
// comparable figure is bytes + ownSizesOfOthers, measured with hidden entries
// counted (du skips nothing). The tree has no hard links, which du would count
// once. The du time includes starting the du process (about a millisecond).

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
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QTextStream out(stdout);

// Folders of three levels with `perLeaf` files in each leaf folder, a few
// files at the upper levels, and some links and hidden files.
qint64 buildTree(const QString &root, qint64 wantedFiles)
{
    const int top = 25, middle = 20, leaves = 8;
    const qint64 leafFolders = qint64(top) * middle * leaves;
    const qint64 perLeaf = std::max<qint64>(1, (wantedFiles + leafFolders - 1) / leafFolders);
    qint64 made = 0;
    auto makeFile = [&](const QByteArray &path, qint64 index) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        // Sizes from 0 to about 1 MB, apparent only (sparse).
        if (::ftruncate(fd, (index * 7919) % 1'048'573) == 0)
            ++made;
        ::close(fd);
    };
    for (int a = 0; a < top; ++a) {
        const QByteArray aPath = QFile::encodeName(root) + "/group-" + QByteArray::number(a);
        ::mkdir(aPath.constData(), 0755);
        makeFile(aPath + "/index.db", a);
        ::symlink("index.db", (aPath + "/link-to-index").constData());
        for (int b = 0; b < middle; ++b) {
            const QByteArray bPath = aPath + "/folder-" + QByteArray::number(b);
            ::mkdir(bPath.constData(), 0755);
            makeFile(bPath + "/.hidden-state", b);
            for (int c = 0; c < leaves; ++c) {
                const QByteArray cPath = bPath + "/leaf-" + QByteArray::number(c);
                ::mkdir(cPath.constData(), 0755);
                for (qint64 f = 0; f < perLeaf; ++f)
                    makeFile(cPath + "/file-" + QByteArray::number(f) + ".bin", made);
            }
        }
    }
    return made;
}

// du's total in bytes, or -1.
qint64 runDu(const QString &root)
{
    QProcess du;
    du.start(QStringLiteral("du"), {QStringLiteral("-sb"), root});
    if (!du.waitForFinished(600'000) || du.exitStatus() != QProcess::NormalExit || du.exitCode() != 0)
        return -1;
    const QByteArray text = du.readAllStandardOutput();
    bool ok = false;
    const qint64 total = text.left(text.indexOf('\t')).toLongLong(&ok);
    return ok ? total : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("FolderSize::measure against du -sb"));
    parser.addHelpOption();
    const QCommandLineOption filesOption(
        QStringLiteral("files"), QStringLiteral("Files in the tree."), QStringLiteral("N"), QStringLiteral("200000"));
    const QCommandLineOption roundsOption(
        QStringLiteral("rounds"), QStringLiteral("Timed rounds."), QStringLiteral("R"), QStringLiteral("7"));
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Parent of the temporary tree."),
        QStringLiteral("PARENT"), QDir::tempPath());
    parser.addOptions({filesOption, roundsOption, dirOption});
    parser.process(app);
    const qint64 wanted = std::max<qint64>(1, parser.value(filesOption).toLongLong());
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    QTemporaryDir dir(QDir(parser.value(dirOption)).filePath(QStringLiteral("bench-foldersize-XXXXXX")));
    if (!dir.isValid()) {
        out << "cannot make a temporary folder in " << parser.value(dirOption) << "\n";
        return 2;
    }
    const QString root = dir.path();

    QElapsedTimer timer;
    timer.start();
    const qint64 files = buildTree(root, wanted);
    out << "tree: " << files << " files in " << root << ", made in " << timer.elapsed() << " ms; "
        << QThread::idealThreadCount() << " cores\n";
    out.flush();

    FolderSize::Options options;
    options.skipHidden = false; // du counts everything
    auto walkTotal = [&] {
        const FolderSize::Result r = FolderSize::measure(root, options);
        return r.bytes + r.ownSizesOfOthers;
    };

    // Warm the caches, and compare the totals.
    const qint64 duTotal = runDu(root);
    const qint64 ourTotal = walkTotal();
    if (duTotal < 0) {
        out << "du -sb did not run (GNU coreutils needed)\n";
        return 2;
    }

    std::vector<double> duTimes, ourTimes, ratios;
    for (int round = 0; round < rounds; ++round) {
        timer.restart();
        const qint64 d = runDu(root);
        const double duMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const qint64 o = walkTotal();
        const double ourMs = double(timer.nsecsElapsed()) / 1e6;
        if (d != duTotal || o != ourTotal)
            out << "round " << round + 1 << ": totals changed between rounds\n";
        duTimes.push_back(duMs);
        ourTimes.push_back(ourMs);
        ratios.push_back(ourMs / duMs);
        out << QString::asprintf(
            "round %d: du %8.1f ms   walk %8.1f ms   ratio %.3f\n", round + 1, duMs, ourMs, ourMs / duMs);
        out.flush();
    }

    out << QString::asprintf("median: du %.1f ms, walk %.1f ms\n", median(duTimes), median(ourTimes));
    out << QString::asprintf("median ratio walk/du: %.3f (target at most 0.5 on 8 cores)\n", median(ratios));
    out << "totals: du -sb " << duTotal << ", walk (files + own sizes of folders and links) " << ourTotal
        << (duTotal == ourTotal ? " — equal\n" : " — DIFFERENT\n");
    return duTotal == ourTotal ? 0 : 1;
}
