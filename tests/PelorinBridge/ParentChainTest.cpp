/*
 * Checks how parentChain() climbs from a process to its ancestors and how Link::helloLine() writes
 * a list of ids. The climb is first driven by a table, through a lookup that stands in for the
 * system. It then runs on this process's real ancestors, where getppid() gives the answer to
 * compare with.
 */
#include "PelorinBridge/ParentChain.h"
#include "PelorinBridge/Link.h"

#include <QTest>

#include <sys/prctl.h>
#include <unistd.h>

class ParentChainTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void walk_data();
    void walk();
    void thisProcess();
    void hello();
};

void ParentChainTest::walk_data()
{
    QTest::addColumn<int>("parent");
    // Each id's parent: ids[i + 1] is the parent of ids[i]; an id not listed can't be read.
    QTest::addColumn<QList<int>>("ancestry");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("up to the first process")
        << 40 << QList<int>{40, 30, 20, 1} << QList<int>{40, 30, 20};
    QTest::newRow("six at most") << 90 << QList<int>{90, 80, 70, 60, 50, 40, 30, 20, 1}
                                 << QList<int>{90, 80, 70, 60, 50, 40};
    QTest::newRow("unreadable ancestor") << 40 << QList<int>{40, 30} << QList<int>{40, 30};
    QTest::newRow("parent is the first process") << 1 << QList<int>{1} << QList<int>{};
    QTest::newRow("no parent") << 0 << QList<int>{} << QList<int>{};
}

void ParentChainTest::walk()
{
    QFETCH(int, parent);
    QFETCH(QList<int>, ancestry);
    QFETCH(QList<int>, expected);

    const auto parentOf = [&ancestry](int pid) {
        const qsizetype at = ancestry.indexOf(pid);
        // The last listed id has no successor and gives -1 like an unlisted one: with {40, 30} the
        // chain keeps 30 and ends there.
        return at >= 0 && at + 1 < ancestry.size() ? ancestry.at(at + 1) : -1;
    };
    const std::vector<int> chain = parentChain(parent, parentOf);
    QCOMPARE(QList<int>(chain.begin(), chain.end()), expected);
}

void ParentChainTest::thisProcess()
{
    QCOMPARE(parentProcessOf(int(::getpid())), int(::getppid()));
    QCOMPARE(parentProcessOf(-5), -1);
    // A process name may hold spaces and parentheses.
    char name[16] = {};
    QVERIFY(::prctl(PR_GET_NAME, name) == 0);
    QVERIFY(::prctl(PR_SET_NAME, ") 1 2 (x) 3") == 0);
    // Read before the name is put back but compared after, because a failing QCOMPARE returns at
    // once and would leave the process renamed.
    const int parent = parentProcessOf(int(::getpid()));
    ::prctl(PR_SET_NAME, name);
    QCOMPARE(parent, int(::getppid()));

    const std::vector<int> chain = parentChain();
    // A parent of 1 or 0 is not part of a chain, so the chain is empty and front() below must not
    // be reached.
    if (::getppid() < 2) {
        QVERIFY(chain.empty());
        return;
    }
    QCOMPARE(chain.front(), int(::getppid()));
    QVERIFY(chain.size() <= 6);
    for (std::size_t i = 1; i < chain.size(); ++i)
        QCOMPARE(chain[i], parentProcessOf(chain[i - 1]));
}

void ParentChainTest::hello()
{
    QCOMPARE(Link::helloLine({4012, 377, 2}), R"({"type":"hello","pids":[4012,377,2]})");
    QCOMPARE(Link::helloLine({}), R"({"type":"hello","pids":[]})");
}

QTEST_GUILESS_MAIN(ParentChainTest)
#include "ParentChainTest.moc"
