#include "Pelorin/Core/Gate.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Blocked = Gate::Blocked;

// "app:<id>" or "site:<host>"; empty: nothing held.
std::optional<Blocked> subject(const QString& text, const QString& note = QString())
{
    if (text.isEmpty())
        return std::nullopt;
    Blocked blocked;
    const QString value = text.section(QLatin1Char(':'), 1);
    if (text.startsWith(QLatin1String("site:"))) {
        blocked.kind = Blocked::Kind::site;
        blocked.host = value;
    } else {
        blocked.bundleID = value;
    }
    blocked.name = value;
    if (!note.isEmpty())
        blocked.note = note;
    return blocked;
}

} // namespace

class GateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anotherSubjectClearsTheReason_data();
    void anotherSubjectClearsTheReason();
};

void GateTest::anotherSubjectClearsTheReason_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("kept");

    QTest::newRow("same app, another record") << "app:chat" << "app:chat" << true;
    QTest::newRow("same site") << "site:news.example" << "site:news.example" << true;
    QTest::newRow("another app") << "app:chat" << "app:mail" << false;
    QTest::newRow("another site") << "site:news.example" << "site:video.example" << false;
    QTest::newRow("an app, then a site") << "app:chat" << "site:news.example" << false;
    QTest::newRow("cleared") << "app:chat" << "" << false;
    QTest::newRow("nothing, then a subject") << "" << "app:chat" << false;
    QTest::newRow("nothing, then nothing") << "" << "" << true;
}

void GateTest::anotherSubjectClearsTheReason()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, kept);

    Gate gate;
    gate.setBlocked(subject(before));
    gate.setReason(QStringLiteral("need the docs"));
    QSignalSpy blockedChanges(&gate, &Gate::blockedChanged);
    QSignalSpy reasonChanges(&gate, &Gate::reasonChanged);

    // A new note makes the record differ from the one before, with the same key.
    gate.setBlocked(subject(after, QStringLiteral("again")));
    QCOMPARE(blockedChanges.count(), 1);
    QCOMPARE(gate.reason(), kept ? QStringLiteral("need the docs") : QString());
    QCOMPARE(reasonChanges.count(), kept ? 0 : 1);
}

QTEST_GUILESS_MAIN(GateTest)
#include "GateTest.moc"
