#include "Pelorin/UI/Dock/DockAppList.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

QList<DockAppList::Entry> entries(const QStringList& keys, bool running = false)
{
    QList<DockAppList::Entry> list;
    for (const QString& key : keys)
        list.append({key, key.section('/', -1), running, {}, {}});
    return list;
}

} // namespace

class DockAppListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An update keeps the rows whose identity stays (their views live on), moves them in place,
    // and only inserts or removes the others.
    void keepsIdentities()
    {
        DockAppList list;
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setEntries(entries({"a/x", "a/y", "a/z"}));
        QSignalSpy inserted(&list, &DockAppList::rowsInserted);
        QSignalSpy removed(&list, &DockAppList::rowsRemoved);
        QSignalSpy moved(&list, &DockAppList::rowsMoved);
        QSignalSpy changed(&list, &DockAppList::dataChanged);
        QSignalSpy ids(&list, &DockAppList::idsChanged);

        list.setEntries(entries({"a/z", "a/x", "a/w"}));
        QCOMPARE(list.ids(), (QStringList{"z", "x", "w"}));
        QCOMPARE(removed.count(), 1);  // y
        QCOMPARE(moved.count(), 1);    // z to the front
        QCOMPARE(inserted.count(), 1); // w
        QCOMPARE(changed.count(), 0);
        QCOMPARE(ids.count(), 1);

        // The same list again changes nothing; a changed field changes only its row.
        list.setEntries(entries({"a/z", "a/x", "a/w"}));
        QCOMPARE(ids.count(), 1);
        auto running = entries({"a/z", "a/x", "a/w"});
        running[1].running = true;
        list.setEntries(running);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(list.data(list.index(1), DockAppList::RunningRole).toBool(), true);

        // New identities for the same apps (a mode switch) replace every row.
        inserted.clear();
        removed.clear();
        list.setEntries(entries({"b/z", "b/x"}));
        QCOMPARE(removed.count(), 3);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(list.ids(), (QStringList{"z", "x"}));
        list.setEntries({});
        QCOMPARE(list.count(), 0);
    }
};

QTEST_GUILESS_MAIN(DockAppListTest)
#include "DockAppListTest.moc"
