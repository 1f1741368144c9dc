/*
 * Checks when a typed reason survives a change of the blocked subject, and how its length is
 * measured. The first test sets a subject and a reason on a Gate, then a second subject, and reads
 * the outcome from the reason and from signal counts. The second needs no Gate: it feeds texts to
 * the static length functions, whose unit is the letter as displayed, with blanks at both ends
 * left out.
 */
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
    // Takes everything after the first colon, so "app:chat" gives "chat" and a value with a colon
    // of its own stays whole.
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
    void countsTheReasonAsTheUserSeesIt_data();
    void countsTheReasonAsTheUserSeesIt();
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
    // Both spies start after the setup, so the signals of the first subject and reason are not
    // counted.
    QSignalSpy blockedChanges(&gate, &Gate::blockedChanged);
    QSignalSpy reasonChanges(&gate, &Gate::reasonChanged);

    // A new note makes the record differ from the one before, with the same key.
    gate.setBlocked(subject(after, QStringLiteral("again")));
    // One signal for the call in every row, even from nothing to nothing, where the note is unused
    // and both values are empty.
    QCOMPARE(blockedChanges.count(), 1);
    QCOMPARE(gate.reason(), kept ? QStringLiteral("need the docs") : QString());
    QCOMPARE(reasonChanges.count(), kept ? 0 : 1);
}

void GateTest::countsTheReasonAsTheUserSeesIt_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("length");

    QTest::newRow("empty") << "" << 0;
    QTest::newRow("7 letters") << "reading" << 7;
    QTest::newRow("8 letters") << "research" << 8;
    QTest::newRow("3 letters among blanks") << "  abc  " << 3;
    // Four letters and the three blanks between them make 7; the two at each end don't count.
    QTest::newRow("blanks inside count") << "  a b c d  " << 7;
    QTest::newRow("line breaks and tabs around") << "\n\t need it\r\n" << 7;
    QTest::newRow("a line break inside") << "need\ndocs" << 9;
    // The no-break space and the line separator are trimmed like ordinary blanks.
    QTest::newRow("only blanks") << " \u00a0\u2028\n " << 0;
    // "café" written with a combining accent: five code units, four letters.
    QTest::newRow("combining accent") << QStringLiteral("cafe\u0301 menu") << 9;
    // Both accents belong to the a, so it counts once and the six letters after it make 7.
    QTest::newRow("accent stacked twice") << QStringLiteral("a\u0301\u0323bcdefg") << 7;
    // Family (four people joined by zero-width joiners) and a waving hand with a skin tone.
    QTest::newRow("joined emoji")
        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 call")
        << 6;
    // Eight UTF-16 code units but two hands: counting units would wrongly pass this as long
    // enough.
    QTest::newRow("skin tone") << QStringLiteral("\U0001F44B\U0001F3FD\U0001F44B\U0001F3FD") << 2;
    // Two regional indicators form one flag, and the blank with "trip!" adds six.
    QTest::newRow("flag") << QStringLiteral("\U0001F1EB\U0001F1F7 trip!") << 7;
    // Four flames, two thumbs with a skin tone and two hearts with a variation selector: 4 + 2 + 2
    // = 8.
    QTest::newRow("eight emoji")
        << QStringLiteral("\U0001F525\U0001F525\U0001F525\U0001F525"
                          "\U0001F44D\U0001F3FB\U0001F44D\U0001F3FB\u2764\uFE0F\u2764\uFE0F")
        << 8;
}

void GateTest::countsTheReasonAsTheUserSeesIt()
{
    QFETCH(QString, reason);
    QFETCH(int, length);

    QCOMPARE(Gate::reasonLength(reason), length);
    // The limit is 8 letters; the rows of 7 and 8 letters lie on either side of it.
    QCOMPARE(Gate::reasonIsLongEnough(reason), length >= 8);
}

QTEST_GUILESS_MAIN(GateTest)
#include "GateTest.moc"
