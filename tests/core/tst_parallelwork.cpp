#include "parallelwork.h"
#include "testsupport.h"

#include <QDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace {

// Waits until `done()` holds, at most 10 seconds; returns whether it held.
template <typename Condition> bool waitUntil(Condition done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

class TestParallelWork : public QObject
{
    Q_OBJECT

private slots:
    void smallListsRunOnCaller()
    {
        int calls = 0;
        const QList<int> none = ParallelWork::map(QList<int>{}, [&](int v) { ++calls; return v; });
        QVERIFY(none.isEmpty());
        QCOMPARE(calls, 0);

        QThread *caller = QThread::currentThread();
        QThread *seen = nullptr;
        const QList<int> one = ParallelWork::map(QList<int>{7}, [&](int v) {
            ++calls;
            seen = QThread::currentThread();
            return v * 2;
        });
        QCOMPARE(one, QList<int>{14});
        QCOMPARE(calls, 1);
        QCOMPARE(seen, caller);
    }

    void keepsInputOrder()
    {
        QList<int> input;
        for (int i = 0; i < 100; ++i)
            input.push_back(i);
        const QList<QString> output = ParallelWork::map(input, [](int i) {
            std::this_thread::sleep_for(std::chrono::microseconds((100 - i) * 50));
            return QString::number(i);
        });
        QCOMPARE(output.size(), 100);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(output[i], QString::number(i));
    }

    // A transform that itself maps in parallel, with far more outer items
    // than threads, must neither deadlock nor lose results.
    void nestedUseCompletes()
    {
        const int outerCount = QThread::idealThreadCount() * 8 + 3;
        QList<int> outer;
        for (int i = 0; i < outerCount; ++i)
            outer.push_back(i);
        std::atomic<int> innerCalls{0};
        const QList<qint64> sums = ParallelWork::map(outer, [&](int i) {
            QList<int> inner;
            for (int j = 0; j < 20; ++j)
                inner.push_back(j);
            const QList<qint64> parts = ParallelWork::map(inner, [&](int j) {
                ++innerCalls;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                return qint64(i) * 100 + j;
            });
            qint64 sum = 0;
            for (qint64 p : parts)
                sum += p;
            return sum;
        });
        QCOMPARE(innerCalls.load(), outerCount * 20);
        for (int i = 0; i < outerCount; ++i)
            QCOMPARE(sums[i], qint64(i) * 100 * 20 + 190);
    }

    void usesSeveralThreads()
    {
        if (QThread::idealThreadCount() < 2)
            QSKIP("one core");
        QList<int> input(64, 0);
        std::atomic<int> concurrent{0};
        std::atomic<int> peak{0};
        ParallelWork::map(input, [&](int) {
            const int now = ++concurrent;
            int seen = peak.load();
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --concurrent;
            return 0;
        });
        QVERIFY(peak.load() >= 2);
    }

    // A loop started while every helper is busy elsewhere is joined by the
    // helpers as soon as they become free: its pending items do not wait
    // for the calling thread alone.
    void helpersFreedLaterJoin()
    {
        const int helpers = QThread::idealThreadCount() - 1;
        if (helpers < 1)
            QSKIP("one core");

        // Occupy every helper (and one more thread) until released.
        std::atomic<int> busy{0};
        std::atomic<bool> release{false};
        std::atomic<bool> occupierTimedOut{false};
        std::thread occupier([&] {
            ParallelWork::map(QList<int>(helpers + 1, 0), [&](int) {
                ++busy;
                if (!waitUntil([&] { return release.load(); }))
                    occupierTimedOut = true;
                return 0;
            });
        });
        const bool occupied = waitUntil([&] { return busy.load() == helpers + 1; });

        // The first item, on this thread, frees the helpers and waits until
        // another thread has taken an item of this loop.
        QList<int> items;
        for (int i = 0; i < 4 * helpers; ++i)
            items.push_back(i);
        const std::thread::id self = std::this_thread::get_id();
        std::atomic<bool> joined{false};
        bool firstOnCaller = false;
        bool joinedInTime = false;
        ParallelWork::map(items, [&](int i) {
            if (std::this_thread::get_id() != self)
                joined = true;
            if (i == 0) {
                firstOnCaller = std::this_thread::get_id() == self;
                release = true;
                joinedInTime = waitUntil([&] { return joined.load(); });
            }
            return i;
        });
        release = true;
        occupier.join();
        QVERIFY(occupied);
        QVERIFY(!occupierTimedOut);
        QVERIFY(firstOnCaller);
        QVERIFY(joinedInTime);
    }

    void totalSizeOfChildren()
    {
        ScopedHome home;
        const QString folder = home.filePath(QStringLiteral("f"));
        auto size = [](const QString &path) -> qint64 {
            const QFileInfo info(path);
            return info.isDir() ? 100 : info.size();
        };

        QCOMPARE(ParallelWork::totalSizeOfChildren(home.filePath(QStringLiteral("missing")), size), 0);

        QDir().mkpath(folder);
        QCOMPARE(ParallelWork::totalSizeOfChildren(folder, size), 0);

        writeFile(folder + QStringLiteral("/.hidden"), QByteArray(40, 'h'));
        QCOMPARE(ParallelWork::totalSizeOfChildren(folder, size), 0);

        writeFile(folder + QStringLiteral("/visible"), QByteArray(10, 'v'));
        QDir().mkpath(folder + QStringLiteral("/sub"));
        QCOMPARE(ParallelWork::totalSizeOfChildren(folder, size), 110);
    }
};

QTEST_GUILESS_MAIN(TestParallelWork)
#include "tst_parallelwork.moc"
