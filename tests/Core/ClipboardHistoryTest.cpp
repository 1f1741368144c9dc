#include "Pelorin/Core/Widgets/ClipboardHistory.h"

#include "Support/FakeClipboard.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// One copy by another program: its text (none: an image), its types and its password hint.
struct Copy {
    std::optional<QString> text;
    QStringList types{QStringLiteral("UTF8_STRING")};
    QByteArray hint;
};

Copy text(const QString& value)
{
    return Copy{value, {QStringLiteral("UTF8_STRING")}, {}};
}

Copy marked(const QString& value, const QString& type)
{
    return Copy{value, {QStringLiteral("UTF8_STRING"), type}, {}};
}

} // namespace

Q_DECLARE_METATYPE(QList<Copy>)

// What the clipboard history keeps of the copies it hears, and when it listens.
class ClipboardHistoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void records_data()
    {
        QTest::addColumn<QList<Copy>>("copies");
        QTest::addColumn<QStringList>("items");
        const QString composed = QStringLiteral("caf\u00e9");
        const QString decomposed = QStringLiteral("cafe\u0301");
        QList<Copy> eleven;
        QStringList tenNewest;
        for (int i = 1; i <= 11; ++i) {
            eleven.append(text(QString::number(i)));
            if (i > 1)
                tenNewest.prepend(QString::number(i));
        }
        QTest::newRow("again moves to the front")
            << QList<Copy>{text("A"), text("B"), text("A")} << QStringList{"A", "B"};
        QTest::newRow("eleven keep the ten newest") << eleven << tenNewest;
        QTest::newRow("blanks and line breaks only")
            << QList<Copy>{text(" \n\t \n")} << QStringList{};
        QTest::newRow("spaces around a letter are kept")
            << QList<Copy>{text("  x  ")} << QStringList{"  x  "};
        const QString longCopy = QString(1 << 20, u' ') + QStringLiteral("x\n");
        QTest::newRow("a megabyte of blanks before a letter, kept whole")
            << QList<Copy>{text(longCopy)} << QStringList{longCopy};
        QTest::newRow("case matters") << QList<Copy>{text("a"), text("A")} << QStringList{"A", "a"};
        QTest::newRow("canonically equal texts are one entry")
            << QList<Copy>{text(composed), text("x"), text(decomposed)}
            << QStringList{decomposed, "x"};
        QTest::newRow("an image only")
            << QList<Copy>{Copy{std::nullopt, {QStringLiteral("image/png")}, {}}} << QStringList{};
        for (const QString& type : ClipboardHistory::skippedTypes()) {
            QTest::addRow("%s skipped, the next copy kept", qPrintable(type))
                << QList<Copy>{marked("hunter2", type), text("b")} << QStringList{"b"};
        }
        QTest::newRow("a password manager's secret")
            << QList<Copy>{Copy{"hunter2",
                                {"UTF8_STRING", "x-kde-passwordManagerHint"},
                                "secret"}}
            << QStringList{};
        QTest::newRow("a password manager's hint that isn't secret")
            << QList<Copy>{Copy{"note", {"UTF8_STRING", "x-kde-passwordManagerHint"}, "public"}}
            << QStringList{"note"};
    }

    void records()
    {
        QFETCH(QList<Copy>, copies);
        QFETCH(QStringList, items);
        FakeClipboard clipboard;
        ClipboardHistory history(clipboard);
        history.setIsActive(true);
        for (const Copy& copy : copies) {
            clipboard.copy(copy.text, copy.types, copy.hint);
            clipboard.answer();
        }
        QCOMPARE(history.items(), items);
    }

    // It listens only while on: neither what is on the clipboard when it starts nor anything
    // copied while it is off is recorded, also not a read that was under way when it stopped.
    void listensOnlyWhileOn()
    {
        FakeClipboard clipboard;
        ClipboardHistory history(clipboard);
        clipboard.copy(QStringLiteral("before"));
        QVERIFY(!clipboard.watching);
        history.setIsActive(true);
        QVERIFY(clipboard.watching);
        QCOMPARE(clipboard.reads, 0);

        clipboard.copy(QStringLiteral("one"));
        clipboard.answer();
        QCOMPARE(history.items(), QStringList{"one"});

        clipboard.copy(QStringLiteral("under way"));
        history.setIsActive(false);
        QVERIFY(!clipboard.watching);
        clipboard.answer();
        clipboard.copy(QStringLiteral("while off"));
        history.setIsActive(true);
        clipboard.answer();
        QCOMPARE(history.items(), QStringList{"one"});
        QCOMPARE(clipboard.reads, 2);
    }

    // A burst of copies during a read reads once more and records only the last.
    void aBurstRecordsTheLast()
    {
        FakeClipboard clipboard;
        ClipboardHistory history(clipboard);
        history.setIsActive(true);
        clipboard.copy(QStringLiteral("first"));
        clipboard.copy(QStringLiteral("second"));
        clipboard.copy(QStringLiteral("third"));
        QCOMPARE(clipboard.pending(), 1);
        clipboard.answer();
        QCOMPARE(clipboard.pending(), 1);
        clipboard.answer();
        QCOMPARE(history.items(), QStringList{"third"});
        QCOMPARE(clipboard.reads, 2);
    }

    // Copying an entry again puts it on the clipboard and at the front, also while off; a read
    // under way at that moment saw the clipboard before and records nothing. Clearing empties the
    // list, and tells of it even when it was empty.
    void copyAgainAndClear()
    {
        FakeClipboard clipboard;
        ClipboardHistory history(clipboard);
        history.setIsActive(true);
        for (const char* entry : {"a", "b", "c"}) {
            clipboard.copy(QString::fromLatin1(entry));
            clipboard.answer();
        }
        clipboard.copy(QStringLiteral("d"));
        QSignalSpy changed(&history, &ClipboardHistory::itemsChanged);
        history.copy(QStringLiteral("a"));
        QCOMPARE(clipboard.text, QStringLiteral("a"));
        QCOMPARE(clipboard.written, 1);
        clipboard.answer();
        QCOMPARE(history.items(), (QStringList{"a", "c", "b"}));
        QCOMPARE(changed.count(), 1);

        history.setIsActive(false);
        history.copy(QStringLiteral("e"));
        QCOMPARE(history.items(), (QStringList{"e", "a", "c", "b"}));

        history.clear();
        QVERIFY(history.items().isEmpty());
        history.clear();
        QCOMPARE(changed.count(), 4);
        history.setIsActive(true);
        clipboard.copy(QStringLiteral("f"));
        clipboard.answer();
        QCOMPARE(history.items(), QStringList{"f"});
    }
};

QTEST_GUILESS_MAIN(ClipboardHistoryTest)
#include "ClipboardHistoryTest.moc"
