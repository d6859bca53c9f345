#include "parallelwork.h"
#include "testsupport.h"

#include <QDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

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
