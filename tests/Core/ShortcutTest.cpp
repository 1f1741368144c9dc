/*
 * Checks how a key combination is shown as text, stored as JSON, compared, and recorded from a key
 * press. A Shortcut holds a key code, a modifier mask and the key's text, and most tests build one
 * by braces in that order. In the mask 0x100 is Super, 0x200 Shift, 0x800 Alt and 0x1000 Ctrl; the
 * expected values are sums of these. Reading JSON or a key event gives an optional, which is empty
 * when the input makes no usable shortcut. The last test ties recording to the built-in
 * combinations, which have to compare equal to recorded ones.
 */
#include "Pelorin/Core/Shortcut.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QTest>

// QCOMPARE prints values through this overload when they differ. It is found by argument-dependent
// lookup, so it has to be in the same namespace as Shortcut. Qt Test frees the result with
// delete[], which is why both paths return a qstrdup() copy.
char* toString(const std::optional<Shortcut>& shortcut)
{
    if (!shortcut)
        return qstrdup("no shortcut");
    // Alt+T, for example, prints as 0x74 mask 0x800 "T". The UTF-8 bytes are a temporary that
    // lives until the end of this statement, long enough to be copied.
    return qstrdup(QStringLiteral("0x%1 mask 0x%2 \"%3\"")
                       .arg(shortcut->keyCode, 0, 16)
                       .arg(shortcut->modifiers, 0, 16)
                       .arg(shortcut->key)
                       .toUtf8()
                       .constData());
}

class ShortcutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void text_data();
    void text();
    void jsonRoundTrip();
    void unreadableJson_data();
    void unreadableJson();
    void equalityIncludesTheKeyText();
    void fromKeyEvent_data();
    void fromKeyEvent();
    void recordingGivesTheKeysTheCommandsUse();
};

void ShortcutTest::text_data()
{
    QTest::addColumn<Shortcut>("shortcut");
    QTest::addColumn<QString>("text");
    QTest::newRow("Super+Alt and a digit")
        << Shortcut{'1', 0x900, "1"} << QStringLiteral("Super+Alt+1");
    QTest::newRow("control and a letter") << Shortcut{'q', 0x1000, "Q"} << QStringLiteral("Ctrl+Q");
    // 0x1b00 is 0x1000 + 0x800 + 0x200 + 0x100. The order of the names is fixed and doesn't follow
    // the size of the bits.
    QTest::newRow("all four, in order")
        << Shortcut{'k', 0x1b00, "K"} << QStringLiteral("Super+Ctrl+Alt+Shift+K");
    // Of these four bits only 0x800 is a modifier that has a name, so the text shows Alt alone.
    QTest::newRow("other bits ignored")
        << Shortcut{'t', 0x800 | 0x1 | 0x400 | 0x10000, "T"} << QStringLiteral("Alt+T");
    QTest::newRow("no modifiers") << Shortcut{0xffc2, 0, "F5"} << QStringLiteral("F5");
    QTest::newRow("a named key") << Shortcut{0xff56, 0x800, "Page Down"}
                                 << QStringLiteral("Alt+Page Down");
    // Recorded by an older version, which stored glyphs for these keys.
    QTest::newRow("a stored glyph shows the key's name")
        << Shortcut{0xff0d, 0x100, "↩"} << QStringLiteral("Super+Return");
    // The name comes from the key code 0xff52, not from the stored arrow.
    QTest::newRow("a stored arrow") << Shortcut{0xff52, 0x1000, "↑"} << QStringLiteral("Ctrl+Up");
}

void ShortcutTest::text()
{
    QFETCH(Shortcut, shortcut);
    QFETCH(QString, text);
    QCOMPARE(shortcut.text(), text);
    // With an empty key text the modifiers stand alone, with no plus sign after the last one. With
    // no modifiers either, the result is empty.
    QCOMPARE(Shortcut::name(0x1900, QString()), QStringLiteral("Super+Ctrl+Alt"));
    QCOMPARE(Shortcut::name(0, QString()), QString());
}

void ShortcutTest::jsonRoundTrip()
{
    const Shortcut shortcut{17, 2048, QStringLiteral("T")};
    QCOMPARE(Shortcut::fromJson(shortcut.toJson()), shortcut);

    const QJsonObject written = shortcut.toJson();
    // QJsonObject gives its keys in sorted order, so this checks which members are written, not
    // the order of writing.
    QCOMPARE(written.keys(), (QStringList{"key", "keyCode", "modifiers"}));
    QVERIFY(written.value("keyCode").isDouble());
    QVERIFY(written.value("key").isString());

    // An unknown member is skipped and doesn't make the shortcut unreadable.
    const auto read = Shortcut::fromJson(
        QJsonDocument::fromJson(R"({"keyCode": 17, "modifiers": 2048, "key": "T", "extra": 1})").object());
    QCOMPARE(read, shortcut);
}

void ShortcutTest::unreadableJson_data()
{
    QTest::addColumn<QByteArray>("json");
    // Each row spoils one thing: a member is missing, has the wrong type, or holds a number that
    // can't be a key code. Nothing is filled in with a default; the whole shortcut is refused.
    QTest::newRow("no key") << QByteArray(R"({"keyCode": 17, "modifiers": 2048})");
    QTest::newRow("no keyCode") << QByteArray(R"({"modifiers": 2048, "key": "T"})");
    QTest::newRow("no modifiers") << QByteArray(R"({"keyCode": 17, "key": "T"})");
    QTest::newRow("key as number") << QByteArray(R"({"keyCode": 17, "modifiers": 2048, "key": 5})");
    QTest::newRow("modifiers as text") << QByteArray(R"({"keyCode": 17, "modifiers": "2048", "key": "T"})");
    QTest::newRow("keyCode null") << QByteArray(R"({"keyCode": null, "modifiers": 2048, "key": "T"})");
    QTest::newRow("fractional keyCode") << QByteArray(R"({"keyCode": 17.5, "modifiers": 2048, "key": "T"})");
    // 1e12 is a whole number but doesn't fit in 32 bits, so it must be refused, not cut down to
    // some other key.
    QTest::newRow("keyCode too large") << QByteArray(R"({"keyCode": 1e12, "modifiers": 2048, "key": "T"})");
    QTest::newRow("an array") << QByteArray(R"([17, 2048, "T"])");
}

void ShortcutTest::unreadableJson()
{
    QFETCH(QByteArray, json);
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // object() on an array document returns an empty object, so without this choice the array row
    // would only test missing members.
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    QCOMPARE(Shortcut::fromJson(value), std::nullopt);
}

void ShortcutTest::equalityIncludesTheKeyText()
{
    // The inner parentheses are needed: the preprocessor would otherwise split the macro's
    // argument at the commas inside the braces.
    QVERIFY((Shortcut{3, 2048, "F"}) == (Shortcut{3, 2048, "F"}));
    QVERIFY((Shortcut{3, 2048, "F"}) != (Shortcut{3, 2048, "f"}));
    QVERIFY((Shortcut{3, 2048, "F"}) != (Shortcut{3, 256, "F"}));
    QVERIFY((Shortcut{3, 2048, "F"}) != (Shortcut{4, 2048, "F"}));
}

void ShortcutTest::fromKeyEvent_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("flags");
    QTest::addColumn<quint32>("keysym"); // the native virtual key; 0 for events made by Qt alone
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<Shortcut>>("shortcut");

    const int press = QEvent::KeyPress;
    const int ctrl = Qt::ControlModifier;
    const int alt = Qt::AltModifier;
    const int shift = Qt::ShiftModifier;
    const int meta = Qt::MetaModifier;
    const std::optional<Shortcut> none;
    const std::optional<Shortcut> optionT = Shortcut{0x74, 0x800, "T"};

    // With no native keysym the code is derived from the Qt key: Key_T is 0x54, which becomes the
    // lower-case 0x74. The next row gets the same result from the keysym X sends.
    QTest::newRow("option-T") << press << int(Qt::Key_T) << alt << 0u << "t" << optionT;
    QTest::newRow("option-T from X") << press << int(Qt::Key_T) << alt << 0x74u << "t" << optionT;
    QTest::newRow("shift-option-T keeps the key's lower-case keysym")
        << press << int(Qt::Key_T) << (alt | shift) << 0x54u << "T"
        << std::optional(Shortcut{0x74, 0xa00, "T"});
    // The typed text is a blank, so the key is shown by its name. The mask is 0x100 + 0x200.
    QTest::newRow("command-shift-space") << press << int(Qt::Key_Space) << (meta | shift) << 0x20u
                                         << " " << std::optional(Shortcut{0x20, 0x300, "Space"});
    QTest::newRow("control-F5") << press << int(Qt::Key_F5) << ctrl << 0u << ""
                                << std::optional(Shortcut{0xffc2, 0x1000, "F5"});
    QTest::newRow("control-F5 from X") << press << int(Qt::Key_F5) << ctrl << 0xffc2u << ""
                                       << std::optional(Shortcut{0xffc2, 0x1000, "F5"});
    QTest::newRow("command-return") << press << int(Qt::Key_Return) << meta << 0xff0du << "\r"
                                    << std::optional(Shortcut{0xff0d, 0x100, "Return"});
    // Shift turns Tab into Backtab, with its own keysym 0xfe20. It is recorded as Tab, 0xff09, and
    // Shift stays in the mask: 0x1000 + 0x200.
    QTest::newRow("control-shift-tab is Tab")
        << press << int(Qt::Key_Backtab) << (ctrl | shift) << 0xfe20u << ""
        << std::optional(Shortcut{0xff09, 0x1200, "Tab"});
    QTest::newRow("option-page down") << press << int(Qt::Key_PageDown) << alt << 0u << ""
                                      << std::optional(Shortcut{0xff56, 0x800, "Page Down"});
    QTest::newRow("all four modifiers")
        << press << int(Qt::Key_Up) << (ctrl | alt | shift | meta) << 0xff52u << ""
        << std::optional(Shortcut{0xff52, 0x1b00, "Up"});
    // The code and the text are those of the typed symbol, and Shift is kept as well: 0x1000 +
    // 0x800 + 0x200 is 0x1a00.
    QTest::newRow("shift and a digit type its symbol")
        << press << int(Qt::Key_Exclam) << (ctrl | alt | shift) << 0x21u << "!"
        << std::optional(Shortcut{0x21, 0x1a00, "!"});
    // Ctrl makes the event's text the unprintable \x01, so the name has to come from the key.
    QTest::newRow("control and a letter type a control character")
        << press << int(Qt::Key_A) << ctrl << 0x61u << "\x01"
        << std::optional(Shortcut{0x61, 0x1000, "A"});
    // Lower-casing goes beyond ASCII: 0xc9 becomes 0xe9, while the shown text stays a capital.
    QTest::newRow("Latin-1 capital from X") << press << 0xc9 << (ctrl | shift) << 0xc9u << "É"
                                            << std::optional(Shortcut{0xe9, 0x1200, "É"});
    QTest::newRow("a key of an older character set")
        << press << 0x424 << alt << 0x6c6u << "ф" << std::optional(Shortcut{0x6c6, 0x800, "Ф"});
    // The keysym is the Cyrillic one from the row above, but Qt reports the Latin key A. The Latin
    // key wins, giving 0x61.
    QTest::newRow("control on a non-Latin layout takes the Latin key")
        << press << int(Qt::Key_A) << ctrl << 0x6c6u << "\x01"
        << std::optional(Shortcut{0x61, 0x1000, "A"});
    // The keypad flag selects 0xffb1 in place of the ordinary digit's 0x31, and leaves no bit in
    // the mask.
    QTest::newRow("keypad digit") << press << int(Qt::Key_1) << (alt | int(Qt::KeypadModifier))
                                  << 0u << "1" << std::optional(Shortcut{0xffb1, 0x800, "1"});
    QTest::newRow("keypad digit from X")
        << press << int(Qt::Key_1) << (alt | int(Qt::KeypadModifier)) << 0xffb1u << "1"
        << std::optional(Shortcut{0xffb1, 0x800, "1"});

    // From here on nothing may be recorded. Shift alone is not enough for a shortcut, and neither
    // is the keypad flag; Ctrl, Alt or Super has to be held.
    QTest::newRow("shift-A alone") << press << int(Qt::Key_A) << shift << 0x41u << "A" << none;
    QTest::newRow("a bare key") << press << int(Qt::Key_A) << 0 << 0x61u << "a" << none;
    QTest::newRow("keypad and shift only")
        << press << int(Qt::Key_1) << (shift | int(Qt::KeypadModifier)) << 0u << "1" << none;
    QTest::newRow("a modifier key itself")
        << press << int(Qt::Key_Control) << ctrl << 0xffe3u << "" << none;
    QTest::newRow("escape shows no text")
        << press << int(Qt::Key_Escape) << alt << 0xff1bu << "\x1b" << none;
    QTest::newRow("escape shows no text, Qt alone")
        << press << int(Qt::Key_Escape) << alt << 0u << "" << none;
    QTest::newRow("an unknown key") << press << int(Qt::Key_unknown) << alt << 0u << "" << none;
    // The same key and modifiers as a press would record Alt+T; only the event type rules this one
    // out.
    QTest::newRow("a release") << int(QEvent::KeyRelease) << int(Qt::Key_T) << alt << 0x74u << "t"
                               << none;
}

void ShortcutTest::fromKeyEvent()
{
    QFETCH(int, type);
    QFETCH(int, qtKey);
    QFETCH(int, flags);
    QFETCH(quint32, keysym);
    QFETCH(QString, text);
    QFETCH(std::optional<Shortcut>, shortcut);

    // The scan code and the native modifiers are 0 in every row, so the result can rest only on
    // the columns.
    const QKeyEvent event(QEvent::Type(type), qtKey, Qt::KeyboardModifiers(flags), 0, keysym, 0,
                          text);
    QCOMPARE(Shortcut::fromKeyEvent(event), shortcut);
}

void ShortcutTest::recordingGivesTheKeysTheCommandsUse()
{
    // The recorder and the built-in combinations (digit keys, the default Super+Alt+F) must agree,
    // or a recorded shortcut would not match the one registered from the defaults.
    constexpr int superAlt = Shortcut::cmdKey | Shortcut::optionKey;
    const QList<int>& digits = Shortcut::digitKeys();
    QCOMPARE(digits.size(), 9);
    for (int i = 0; i < 9; ++i) {
        const QString digit = QString::number(i + 1);
        // The index starts at 0 while the digits start at 1: for i = 4 this is Key_5 with keysym
        // 0x35 and text "5", to be equal to digit(4, superAlt).
        const QKeyEvent event(QEvent::KeyPress, Qt::Key_1 + i, Qt::MetaModifier | Qt::AltModifier,
                              0, 0x31 + i, 0, digit);
        QCOMPARE(Shortcut::fromKeyEvent(event), Shortcut::digit(i, superAlt));
    }
    const QKeyEvent superAltF(QEvent::KeyPress, Qt::Key_F, Qt::MetaModifier | Qt::AltModifier, 0,
                              0x66, 0, "f");
    QCOMPARE(Shortcut::fromKeyEvent(superAltF), (Shortcut{0x66, superAlt, "F"}));
}

// The key events are built by hand and passed directly, so no window or display is needed.
QTEST_GUILESS_MAIN(ShortcutTest)
#include "ShortcutTest.moc"
