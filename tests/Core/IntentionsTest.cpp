#include "Pelorin/Core/Widgets/Intentions.h"
#include "Pelorin/Models/Mode.h"
#include "Support/SteppedClock.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

Mode makeMode(const QString& id, const QString& name)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    return mode;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A store over a file of a temporary folder, on the stepped clock (9:00 on 2 March 2026).
struct Rig {
    QTemporaryDir dir;
    SteppedClock clock;
    QString path = dir.filePath(QStringLiteral("Pelorin/Intentions.json"));

    std::unique_ptr<Intentions> open() { return std::make_unique<Intentions>(clock, path); }
    QJsonObject saved() { return QJsonDocument::fromJson(readAll(path)).object(); }
    QStringList asides()
    {
        return QDir(QFileInfo(path).absolutePath())
            .entryList({QStringLiteral("Intentions.json.unreadable-*")}, QDir::Files);
    }
};

} // namespace

class IntentionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noFileIsAnEmptyStoreAndWritesNothing()
    {
        Rig rig;
        auto store = rig.open();
        QVERIFY(store->current().isEmpty());
        QVERIFY(store->doneToday().isEmpty());
        store->complete(makeMode("work", "Work")); // none to complete
        store->flush();
        QVERIFY(!QFileInfo::exists(rig.path));
    }

    // What is set and finished comes back in the next run, in the file's own form: dates count
    // seconds from 2001, the done entry records the mode's name (and now its id).
    void roundTrip()
    {
        Rig rig;
        {
            auto store = rig.open();
            store->set(QStringLiteral("  Draft the intro \n"), QStringLiteral("writing"));
            store->set(QStringLiteral("Inbox zero"), QStringLiteral("mail"));
            QCOMPARE(store->intention(QStringLiteral("writing"))->text,
                     QStringLiteral("Draft the intro"));
            rig.clock.advance(60);
            store->complete(makeMode("mail", "Mail"));
            QCOMPARE(store->intention(QStringLiteral("mail")), std::nullopt);
        }
        const QJsonObject saved = rig.saved();
        const QJsonObject writing = saved.value("current").toObject().value("writing").toObject();
        QCOMPARE(writing.value("text").toString(), QStringLiteral("Draft the intro"));
        const QDateTime nine(QDate(2026, 3, 2), QTime(9, 0), Qt::LocalTime);
        QCOMPARE(writing.value("since").toDouble(), nine.toSecsSinceEpoch() - 978307200.0);
        const QJsonObject done = saved.value("done").toArray().at(0).toObject();
        QCOMPARE(done.value("mode").toString(), QStringLiteral("Mail"));
        QCOMPARE(done.value("modeID").toString(), QStringLiteral("mail"));

        auto again = rig.open();
        QCOMPARE(again->current().size(), 1);
        QCOMPARE(again->intention(QStringLiteral("writing")),
                 std::optional(Intentions::Intention{QStringLiteral("Draft the intro"), nine}));
        QCOMPARE(again->doneToday(),
                 (QList<Intentions::Done>{{QStringLiteral("Inbox zero"), QStringLiteral("Mail"),
                                           nine.addSecs(60), QStringLiteral("mail")}}));
    }

    // Only blanks clear the intention, and the file is written all the same; the same text again
    // starts its time again.
    void setTrimsClearsAndRestarts()
    {
        Rig rig;
        auto store = rig.open();
        store->set(QStringLiteral("Outline"), QStringLiteral("writing"));
        rig.clock.advance(30);
        store->set(QStringLiteral("Outline"), QStringLiteral("writing"));
        QCOMPARE(store->intention(QStringLiteral("writing"))->since, rig.clock.now());
        store->set(QStringLiteral(" \n\t "), QStringLiteral("writing"));
        QCOMPARE(store->intention(QStringLiteral("writing")), std::nullopt);
        store->set(QStringLiteral(""), QStringLiteral("other"));
        store->flush();
        QCOMPARE(rig.saved().value("current").toObject(), QJsonObject());
    }

    // Entries of earlier days leave `doneToday` at midnight, are dropped at loading and stay in
    // the file until the next save.
    void doneTodayKeepsOnlyToday()
    {
        Rig rig;
        {
            auto store = rig.open();
            store->set(QStringLiteral("Yesterday's"), QStringLiteral("a"));
            store->complete(makeMode("a", "A"));
            QCOMPARE(store->doneToday().size(), 1);
            rig.clock.advance(15 * 3600); // past midnight
            QVERIFY(store->doneToday().isEmpty());
        }
        auto store = rig.open();
        QVERIFY(store->doneToday().isEmpty());
        QCOMPARE(rig.saved().value("done").toArray().size(), 1);
        store->set(QStringLiteral("Today's"), QStringLiteral("b"));
        store->complete(makeMode("b", "B"));
        store->flush();
        const QJsonArray done = rig.saved().value("done").toArray();
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.at(0).toObject().value("text").toString(), QStringLiteral("Today's"));
    }

    // A member that can't be read is skipped; the rest loads (an entry of the older form, with
    // no mode id, included).
    void badMembersAreSkipped()
    {
        Rig rig;
        QDir().mkpath(QFileInfo(rig.path).absolutePath());
        const double nine =
            QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::LocalTime).toSecsSinceEpoch()
            - 978307200.0;
        const QJsonObject file{
            {"current",
             QJsonObject{{"good", QJsonObject{{"text", "Keep me"}, {"since", nine}}},
                         {"stringDate", QJsonObject{{"text", "x"}, {"since", "yesterday"}}},
                         {"noText", QJsonObject{{"since", nine}}},
                         {"notAnObject", 3}}},
            {"done",
             QJsonArray{QJsonObject{{"text", "Old form"}, {"mode", "Mail"}, {"at", nine}},
                        QJsonObject{{"text", "No mode"}, {"at", nine}}, QJsonValue("junk")}},
            {"extra", true}};
        write(rig.path, QJsonDocument(file).toJson());
        auto store = rig.open();
        QCOMPARE(store->current().keys(), QStringList{"good"});
        QCOMPARE(store->doneToday().size(), 1);
        QCOMPARE(store->doneToday().first().modeID, std::nullopt);
        QCOMPARE(store->doneToday().first().mode, QStringLiteral("Mail"));
        // A file without "done" loads its intentions all the same.
        write(rig.path, QJsonDocument(QJsonObject{{"current", file.value("current")}}).toJson());
        QCOMPARE(rig.open()->current().size(), 1);
    }

    // A file that is no JSON object is never overwritten as if empty: it stays until the first
    // change, which sets it aside before writing a new one.
    void unreadableFileIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"current\": {");
        QTest::newRow("an array") << QByteArray("[1, 2]");
    }
    void unreadableFileIsSetAside()
    {
        QFETCH(QByteArray, content);
        Rig rig;
        QDir().mkpath(QFileInfo(rig.path).absolutePath());
        write(rig.path, content);
        auto store = rig.open();
        QVERIFY(store->current().isEmpty());
        QCOMPARE(readAll(rig.path), content);
        QVERIFY(rig.asides().isEmpty());

        store->set(QStringLiteral("Fresh start"), QStringLiteral("work"));
        store->flush();
        QCOMPARE(rig.asides().size(), 1);
        QCOMPARE(readAll(QFileInfo(rig.path).absolutePath() + "/" + rig.asides().first()), content);
        QCOMPARE(rig.saved().value("current").toObject().keys(), QStringList{"work"});
        // Only once.
        store->set(QStringLiteral("Again"), QStringLiteral("work"));
        store->flush();
        QCOMPARE(rig.asides().size(), 1);
    }

    void dateNumbersCountFrom2001()
    {
        const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        QCOMPARE(Intentions::dateNumber(reference), 0.0);
        QCOMPARE(Intentions::fromDateNumber(90.5), reference.addMSecs(90500));
    }
};

QTEST_GUILESS_MAIN(IntentionsTest)
#include "IntentionsTest.moc"
