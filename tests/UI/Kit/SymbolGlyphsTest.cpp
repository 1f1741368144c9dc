/*
 * Checks the table from symbol names to glyphs of an icon font from several sides: the names that
 * modes, widgets and settings panes use, the names written in the QML sources, the font file
 * installed on the system, and the images drawn. An unknown name gives a fallback glyph instead of
 * an error, so a missing entry would go unnoticed in use; the tests therefore compare with the
 * fallback or ask contains().
 */
#include "Pelorin/Models/DockWidget.h"
#include "Pelorin/Models/Mode.h"
#include "Pelorin/UI/Kit/SettingsPane.h"
#include "Pelorin/UI/Kit/SymbolGlyphs.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QRawFont>
#include <QtTest>

namespace {

const QString kFontFile = QStringLiteral(
    "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf");

// Gives the glyph's single code point, or 0 if the text is empty or holds more than one. Going
// through UCS-4 matters for glyphs above U+FFFF, which take two QChars in a QString but count as
// one here.
char32_t codepoint(const QString& glyph)
{
    const QList<uint> ucs4 = glyph.toUcs4();
    return ucs4.size() == 1 ? ucs4.first() : 0;
}

// Whether the image holds a pixel that is not fully transparent.
bool hasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

class SymbolGlyphsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyModeAndWidgetSymbolHasAGlyph();
    void unknownNamesGiveTheFallback_data();
    void unknownNamesGiveTheFallback();
    void everyGlyphIsInTheInstalledFont();
    void everySymbolTheViewsNameHasAGlyph();
    void imageDrawsTheSymbol();
};

void SymbolGlyphsTest::everyModeAndWidgetSymbolHasAGlyph()
{
    QStringList symbols { QStringLiteral("star") }; // a new mode's symbol
    for (const Mode& mode : Mode::templates())
        symbols << mode.symbol;
    for (const DockWidget kind : DockWidget::allCases())
        symbols << kind.symbol();
    // Counted before the panes are added: the star, 7 mode templates and 30 widget kinds make 38.
    // Adding a template or a kind means changing this number.
    QCOMPARE(symbols.size(), 1 + 7 + 30);
    for (const SettingsPane pane : SettingsPane::allCases())
        symbols << pane.symbol();

    const QString fallback = SymbolGlyphs::glyph(QString());
    for (const QString& symbol : symbols) {
        QVERIFY2(SymbolGlyphs::contains(symbol), qPrintable(symbol));
        // An entry that maps to the fallback's own glyph would pass contains() but fail here.
        QVERIFY2(SymbolGlyphs::glyph(symbol) != fallback, qPrintable(symbol));
    }
}

void SymbolGlyphsTest::unknownNamesGiveTheFallback_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("unknown") << QStringLiteral("no.such.symbol");
    // Lookup is exact: "pencil" is known, but neither another case nor blanks around it are
    // forgiven.
    QTest::newRow("other case") << QStringLiteral("Pencil");
    QTest::newRow("blank around") << QStringLiteral(" pencil ");
    QTest::newRow("a font icon name, not a symbol name") << QStringLiteral("music-note");
}

void SymbolGlyphsTest::unknownNamesGiveTheFallback()
{
    QFETCH(QString, name);
    QVERIFY(!SymbolGlyphs::contains(name));
    const QString fallback = SymbolGlyphs::glyph(name);
    QCOMPARE(codepoint(fallback), char32_t(0xF130)); // an empty ring
    // No known name may share the fallback's glyph, so that seeing the ring means the name is
    // unknown.
    for (const QString& known : SymbolGlyphs::names())
        QVERIFY2(SymbolGlyphs::glyph(known) != fallback, qPrintable(known));
}

void SymbolGlyphsTest::everyGlyphIsInTheInstalledFont()
{
    // Without the font package the test fails rather than being skipped.
    QVERIFY2(QFile::exists(kFontFile), "fonts-materialdesignicons-webfont is not installed");
    const int id = QFontDatabase::addApplicationFont(kFontFile);
    QVERIFY(id >= 0);
    // The family name the table gives has to be one the file declares, or text set in it would be
    // drawn in a substitute font.
    QVERIFY(QFontDatabase::applicationFontFamilies(id).contains(SymbolGlyphs::fontFamily()));

    // A raw font answers for this file alone, whereas QFont may fall back to other fonts for a
    // character it lacks.
    const QRawFont font(kFontFile, 16);
    QVERIFY(font.isValid());
    QStringList names = SymbolGlyphs::names();
    names << QString(); // the fallback
    for (const QString& name : names) {
        const char32_t ucs4 = codepoint(SymbolGlyphs::glyph(name));
        QVERIFY2(ucs4 != 0, qPrintable(name));
        QVERIFY2(font.supportsCharacter(ucs4), qPrintable(name));
    }
}

void SymbolGlyphsTest::everySymbolTheViewsNameHasAGlyph()
{
    // Symbols named as literals in the views (`symbol: "hourglass"`, `name: "scope"`): a name
    // missing from the table draws the empty fallback ring on the card.
    const QRegularExpression literal(
        QStringLiteral(R"re(\b(?:symbol|name|systemImage)\s*:\s*"([a-z][a-z0-9]*(?:\.[a-z0-9]+)*)")re"));
    QDirIterator files(QStringLiteral(PELORIN_SOURCE_DIR "/Pelorin/UI"), {QStringLiteral("*.qml")},
                       QDir::Files, QDirIterator::Subdirectories);
    int seen = 0;
    QStringList missing;
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString source = QString::fromUtf8(file.readAll());
        // Only a literal right after the colon is found: `symbol: "music.note"` gives music.note,
        // but `symbol: on ? "star" : "pencil"` gives nothing. `objectName: "bar"` is passed over
        // too, as the match is case-sensitive and starts at a word boundary.
        for (const QRegularExpressionMatch& match : literal.globalMatch(source)) {
            ++seen;
            // Misses are collected as file:name, so one failure lists them all.
            if (!SymbolGlyphs::contains(match.captured(1)))
                missing << QFileInfo(file.fileName()).fileName() + QLatin1Char(':') + match.captured(1);
        }
    }
    // If the folder or the pattern matched nothing, the list of misses would be empty as well and
    // the test would pass without checking anything.
    QVERIFY(seen > 50);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void SymbolGlyphsTest::imageDrawsTheSymbol()
{
    const QImage pencil = SymbolGlyphs::image(QStringLiteral("pencil"), 32, Qt::red);
    QCOMPARE(pencil.size(), QSize(32, 32));
    QVERIFY(hasInk(pencil));
    QCOMPARE(qAlpha(pencil.pixel(0, 0)), 0); // the background stays transparent
    bool red = false;
    // Pixels at the edges of the strokes are partly transparent and so don't equal plain red; one
    // fully covered pixel is enough.
    for (int y = 0; y < 32 && !red; ++y)
        for (int x = 0; x < 32 && !red; ++x)
            red = QColor::fromRgba(pencil.pixel(x, y)) == QColor(Qt::red);
    QVERIFY(red);

    // Different symbols draw differently (a missing font would draw the same box for both).
    const QImage star = SymbolGlyphs::image(QStringLiteral("star"), 32, Qt::red);
    QVERIFY(hasInk(star));
    QVERIFY(star != pencil);

    // An unknown name still draws something, the fallback, while a size of 0 gives a null image
    // even for a known one.
    QVERIFY(hasInk(SymbolGlyphs::image(QStringLiteral("no.such.symbol"), 16, Qt::black)));
    QVERIFY(SymbolGlyphs::image(QStringLiteral("pencil"), 0, Qt::black).isNull());
}

QTEST_MAIN(SymbolGlyphsTest)
#include "SymbolGlyphsTest.moc"
