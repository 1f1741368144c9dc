/*
 * Checks the pure text functions behind the clipboard card, which need no window or clipboard. An
 * entry is shortened to a one-line preview or to a row text that keeps its inner line breaks, and
 * a preview is then sorted into colour, link or plain text. The data tables concentrate on the
 * borders between those outcomes, where a small change in trimming or parsing order would alter
 * what the card shows.
 */
#include "Pelorin/UI/Widgets/Core/ClipboardFace.h"

#include <QTest>

// How the clipboard card previews a copied text: one line of single-spaced words, a link as its
// host and path, a colour code as its swatch.
class ClipboardFaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void preview_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("row");
        QTest::newRow("plain") << "hello" << "hello" << "hello";
        // The preview turns inner runs of blanks, tabs and line breaks into one space; the row
        // text loses only its outer whitespace.
        QTest::newRow("indented lines")
            << "\n  if (ready) {\n\t\tgo();\n  }\n" << "if (ready) { go(); }"
            << "if (ready) {\n\t\tgo();\n  }";
        const QString longer = QString(250, u'a');
        QTest::newRow("longer than 240") << longer << QString(240, u'a') << QString(240, u'a');
        // The first 240 characters are 238 letters and two blanks. Joining those blanks afterwards
        // gives 239 characters, and the c is already gone; joining first would have let it in. The
        // row keeps both blanks, so its trimming comes before the cut.
        QTest::newRow("cut before the blanks are joined")
            << QString(238, u'b') + QStringLiteral("  \n  c") << QString(238, u'b') + u' '
            << QString(238, u'b') + QStringLiteral("  ");
    }
    void preview()
    {
        QFETCH(QString, entry);
        QFETCH(QString, preview);
        QFETCH(QString, row);
        QCOMPARE(ClipboardFace::preview(entry), preview);
        QCOMPARE(ClipboardFace::rowText(entry), row);
    }

    void color_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("color"); // #rrggbb, or empty for none
        // Three digits are doubled one by one: f, a, 0 become ff, aa, 00.
        QTest::newRow("#fa0") << "#fa0" << "#ffaa00";
        QTest::newRow("fa0") << "fa0" << "#ffaa00";
        QTest::newRow("FFAA00") << "FFAA00" << "#ffaa00";
        QTest::newRow("ffaa00 with blanks") << " \tffaa00 " << "#ffaa00";
        QTest::newRow("a word: bad") << "bad" << "#bbaadd";
        QTest::newRow("digits: 123") << "123" << "#112233";
        QTest::newRow("a word: facade") << "facade" << "#facade";
        // Six characters read as a signed hexadecimal number, so the sign takes a digit's place
        // and 0xabcde is padded to 0abcde. A minus passes only when the value is zero.
        QTest::newRow("plus sign") << "+abcde" << "#0abcde";
        QTest::newRow("minus zero") << "-00000" << "#000000";
        QTest::newRow("minus non-zero") << "-00001" << "";
        QTest::newRow("five digits") << "#abcde" << "";
        QTest::newRow("not hexadecimal") << "zzzzzz" << "";
        // Blanks and tabs at the ends are dropped, but the line break stays and makes this four
        // characters.
        QTest::newRow("a line break is not trimmed") << "fa0\n" << "";
        QTest::newRow("two signs") << "+-1234" << "";
    }
    void color()
    {
        QFETCH(QString, text);
        QFETCH(QString, color);
        const std::optional<QColor> found = ClipboardFace::color(text);
        // No colour is compared as an empty string, which a found colour's name can't be.
        QCOMPARE(found ? found->name() : QString(), color);
    }

    void clip_data()
    {
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QVariantMap>("expected");
        const auto link = [](const char* host, const char* path) {
            return QVariantMap{{"kind", "link"}, {"host", host}, {"path", path}};
        };
        const QVariantMap text{{"kind", "text"}};
        QTest::newRow("https link") << "https://www.example.org/a%20b/c?q=1"
                                    << link("example.org", "/a%20b/c");
        // A bare slash counts as no path, so both this row and the next show the word Link.
        QTest::newRow("http link, root path") << "http://example.org/" << link("example.org", "Link");
        QTest::newRow("no path") << "https://example.org" << link("example.org", "Link");
        QTest::newRow("mail") << "mailto:ada@example.org" << text;
        QTest::newRow("file") << "file:///etc/hosts" << text;
        QTest::newRow("no host") << "http:relative" << text;
        QTest::newRow("spaces") << "https://example.org and more" << text;
        // The swatch gets the expanded colour, but the code keeps its short form, in capitals.
        QTest::newRow("colour") << "#fa0"
                                << QVariantMap{{"kind", "color"},
                                               {"color", QColor(0xff, 0xaa, 0x00)},
                                               {"code", "#FA0"}};
        QTest::newRow("words") << "call Ada" << text;
    }
    void clip()
    {
        QFETCH(QString, preview);
        QFETCH(QVariantMap, expected);
        QCOMPARE(ClipboardFace::clip(preview), expected);
    }

    void eyebrow()
    {
        QCOMPARE(ClipboardFace::eyebrow(0), QStringLiteral("Clipboard"));
        QCOMPARE(ClipboardFace::eyebrow(1), QStringLiteral("Clipboard · 1"));
    }
};

QTEST_GUILESS_MAIN(ClipboardFaceTest)
#include "ClipboardFaceTest.moc"
