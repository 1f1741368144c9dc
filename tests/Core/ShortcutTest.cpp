#include "Pelorin/Core/Shortcut.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class ShortcutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void symbols_data();
    void symbols();
    void jsonRoundTrip();
    void unreadableJson_data();
    void unreadableJson();
    void equalityIncludesTheKeyText();
};

void ShortcutTest::symbols_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("glyphs");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("option") << 0x800 << QStringLiteral("⌥");
    QTest::newRow("control option command") << 0x1900 << QStringLiteral("⌃⌥⌘");
    QTest::newRow("all four") << 0x1b00 << QStringLiteral("⌃⌥⇧⌘");
    QTest::newRow("shift command") << 0x300 << QStringLiteral("⇧⌘");
    QTest::newRow("other bits ignored") << (0x100 | 0x1 | 0x400 | 0x10000) << QStringLiteral("⌘");
}

void ShortcutTest::symbols()
{
    QFETCH(int, mask);
    QFETCH(QString, glyphs);
    QCOMPARE(Shortcut::symbols(mask), glyphs);
}

void ShortcutTest::jsonRoundTrip()
{
    const Shortcut shortcut{17, 2048, QStringLiteral("T")};
    QCOMPARE(Shortcut::fromJson(shortcut.toJson()), shortcut);

    const QJsonObject written = shortcut.toJson();
    QCOMPARE(written.keys(), (QStringList{"key", "keyCode", "modifiers"}));
    QVERIFY(written.value("keyCode").isDouble());
    QVERIFY(written.value("key").isString());

    const auto read = Shortcut::fromJson(
        QJsonDocument::fromJson(R"({"keyCode": 17, "modifiers": 2048, "key": "T", "extra": 1})").object());
    QCOMPARE(read, shortcut);
}

void ShortcutTest::unreadableJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("no key") << QByteArray(R"({"keyCode": 17, "modifiers": 2048})");
    QTest::newRow("no keyCode") << QByteArray(R"({"modifiers": 2048, "key": "T"})");
    QTest::newRow("no modifiers") << QByteArray(R"({"keyCode": 17, "key": "T"})");
    QTest::newRow("key as number") << QByteArray(R"({"keyCode": 17, "modifiers": 2048, "key": 5})");
    QTest::newRow("modifiers as text") << QByteArray(R"({"keyCode": 17, "modifiers": "2048", "key": "T"})");
    QTest::newRow("keyCode null") << QByteArray(R"({"keyCode": null, "modifiers": 2048, "key": "T"})");
    QTest::newRow("fractional keyCode") << QByteArray(R"({"keyCode": 17.5, "modifiers": 2048, "key": "T"})");
    QTest::newRow("keyCode too large") << QByteArray(R"({"keyCode": 1e12, "modifiers": 2048, "key": "T"})");
    QTest::newRow("an array") << QByteArray(R"([17, 2048, "T"])");
}

void ShortcutTest::unreadableJson()
{
    QFETCH(QByteArray, json);
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    QCOMPARE(Shortcut::fromJson(value), std::nullopt);
}

void ShortcutTest::equalityIncludesTheKeyText()
{
    QVERIFY((Shortcut{3, 2048, "F"}) == (Shortcut{3, 2048, "F"}));
    QVERIFY((Shortcut{3, 2048, "F"}) != (Shortcut{3, 2048, "f"}));
    QVERIFY((Shortcut{3, 2048, "F"}) != (Shortcut{3, 256, "F"}));
    QVERIFY((Shortcut{3, 2048, "F"}) != (Shortcut{4, 2048, "F"}));
}

QTEST_GUILESS_MAIN(ShortcutTest)
#include "ShortcutTest.moc"
