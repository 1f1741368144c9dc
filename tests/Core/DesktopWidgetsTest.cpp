#include "Pelorin/Core/Widgets/DesktopWidgets.h"
#include "Pelorin/Platform/Defaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString itemsKey = QStringLiteral("desktopWidgets");
const QString mode = QStringLiteral("writing");

QJsonValue json(const char* text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    return document.array().at(0);
}

WidgetItem item(DockWidget::Case kind, WidgetSize::Case size)
{
    return {DockWidget(kind), WidgetSize(size)};
}

} // namespace

using Items = QHash<QString, QList<WidgetItem>>;
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(std::optional<quint32>)

class DesktopWidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsStoredLists_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Items>("expected");
        const auto clock = [](WidgetSize::Case size) { return item(DockWidget::clock, size); };
        QTest::newRow("missing") << QString() << Items{};
        QTest::newRow("not a dictionary") << R"(["clock:large"])" << Items{};
        QTest::newRow("pieces")
            << R"({"writing": ["clock:large", "timer", "note:", "calendar::small", ":github:small",
                               "sky:huge", "photo:large:x", "watch:large", "", ":::"]})"
            << Items{{mode,
                      {clock(WidgetSize::large), item(DockWidget::timer, WidgetSize::medium),
                       item(DockWidget::note, WidgetSize::medium),
                       item(DockWidget::calendar, WidgetSize::small),
                       item(DockWidget::github, WidgetSize::small),
                       item(DockWidget::sky, WidgetSize::medium),
                       item(DockWidget::photo, WidgetSize::large)}}};
        QTest::newRow("repeated kinds kept, empty list kept")
            << R"({"writing": ["clock:small", "clock:large"], "gone": []})"
            << Items{{mode, {clock(WidgetSize::small), clock(WidgetSize::large)}},
                     {QStringLiteral("gone"), {}}};
        // One bad mode value costs only that mode's list.
        QTest::newRow("one mode not an array")
            << R"({"writing": ["clock:small"], "bad": "clock:small"})"
            << Items{{mode, {clock(WidgetSize::small)}}};
        QTest::newRow("one mode with a number")
            << R"({"writing": ["clock:small"], "bad": ["clock", 3]})"
            << Items{{mode, {clock(WidgetSize::small)}}};
    }

    void readsStoredLists()
    {
        QFETCH(QString, stored);
        QFETCH(Items, expected);
        Defaults defaults{QString()};
        if (!stored.isEmpty()) {
            const QJsonValue value = json(stored.toUtf8().constData());
            QVERIFY(!value.isUndefined());
            defaults.setValue(itemsKey, value);
        }
        const DesktopWidgets store(defaults);
        QCOMPARE(store.items(), expected);
    }

    void readsPlacement_data()
    {
        QTest::addColumn<QString>("corner");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<DesktopWidgets::Corner>("expectedCorner");
        QTest::addColumn<std::optional<quint32>>("expectedDisplay");
        QTest::addColumn<QSizeF>("expectedOffset");
        using C = DesktopWidgets::Corner;
        QTest::newRow("missing") << ""
                                 << ""
                                 << "" << C::topRight << std::optional<quint32>() << QSizeF(0, 0);
        QTest::newRow("stored") << R"("topLeft")"
                                << "4000000000"
                                << "[12, 40.5]" << C::topLeft << std::optional<quint32>(4000000000u)
                                << QSizeF(12, 40.5);
        QTest::newRow("other corner text, too many numbers")
            << R"("bottomLeft")"
            << "7"
            << "[12, 40, 0]" << C::topRight << std::optional<quint32>(7) << QSizeF(0, 0);
        QTest::newRow("negative display, one number")
            << R"("topRight")"
            << "-1"
            << "[12]" << C::topRight << std::optional<quint32>() << QSizeF(0, 0);
        QTest::newRow("display too large, text in offset")
            << ""
            << "4294967296"
            << R"(["12", 40])" << C::topRight << std::optional<quint32>() << QSizeF(0, 0);
        QTest::newRow("display not an integer")
            << ""
            << "2.5"
            << "{}" << C::topRight << std::optional<quint32>() << QSizeF(0, 0);
    }

    void readsPlacement()
    {
        QFETCH(QString, corner);
        QFETCH(QString, display);
        QFETCH(QString, offset);
        Defaults defaults{QString()};
        const auto put = [&](const char* key, const QString& text) {
            if (!text.isEmpty())
                defaults.setValue(QLatin1String(key), json(text.toUtf8().constData()));
        };
        put("desktopWidgetCorner", corner);
        put("desktopWidgetDisplay", display);
        put("desktopWidgetOffset", offset);
        const DesktopWidgets store(defaults);
        QTEST(store.corner(), "expectedCorner");
        QTEST(store.display(), "expectedDisplay");
        QTEST(store.offset(), "expectedOffset");
    }

    void editsStoreTheListsAndTell()
    {
        Defaults defaults{QString()};
        defaults.setValue(itemsKey, json(R"({"writing": ["clock:small", "watch:large"]})"));
        DesktopWidgets store(defaults);
        int changes = 0;
        store.onChange = [&] { ++changes; };
        const auto stored = [&] { return defaults.value(itemsKey).toObject(); };

        // The same kind at another size: nothing at all.
        store.add(item(DockWidget::clock, WidgetSize::large), mode);
        QCOMPARE(changes, 0);
        QVERIFY(defaults.value(itemsKey).toObject().value(mode).toArray().contains(
            QStringLiteral("watch:large")));

        // The first save drops what could not be read.
        store.add(item(DockWidget::timer, WidgetSize::medium), mode);
        QCOMPARE(changes, 1);
        QCOMPARE(stored().value(mode).toArray(),
                 (QJsonArray{QStringLiteral("clock:small"), QStringLiteral("timer:medium")}));
        QVERIFY(store.contains(DockWidget::timer, mode));
        QVERIFY(!store.contains(DockWidget::timer, QStringLiteral("other")));

        store.add(item(DockWidget::sky, WidgetSize::large), QStringLiteral("new"));
        QCOMPARE(stored().value(QStringLiteral("new")).toArray(),
                 QJsonArray{QStringLiteral("sky:large")});

        // Resizing to the same size still stores and tells; a missing kind does neither.
        store.resize(DockWidget::clock, WidgetSize::small, mode);
        QCOMPARE(changes, 3);
        store.resize(DockWidget::clock, WidgetSize::large, mode);
        QCOMPARE(stored().value(mode).toArray().first(), QJsonValue(QStringLiteral("clock:large")));
        store.resize(DockWidget::photo, WidgetSize::large, mode);
        store.resize(DockWidget::clock, WidgetSize::large, QStringLiteral("nowhere"));
        QCOMPARE(changes, 4);

        // Removing the last items leaves an empty list; removing what is not there still saves.
        store.remove(DockWidget::sky, QStringLiteral("new"));
        QCOMPARE(stored().value(QStringLiteral("new")), QJsonValue(QJsonArray()));
        store.remove(DockWidget::photo, QStringLiteral("nowhere"));
        QCOMPARE(changes, 6);
        QVERIFY(!stored().contains(QStringLiteral("nowhere")));

        // What was stored reads back the same.
        const DesktopWidgets again(defaults);
        QCOMPARE(again.items(), store.items());
    }

    void placementIsStoredOnEveryAssignment()
    {
        Defaults defaults{QString()};
        DesktopWidgets store(defaults);
        QSignalSpy offsetChanges(&store, &DesktopWidgets::offsetChanged);
        store.setOffset(QSizeF(30, 8));
        store.setOffset(QSizeF(30, 8));
        QCOMPARE(offsetChanges.count(), 1);
        QCOMPARE(defaults.value(QStringLiteral("desktopWidgetOffset")),
                 QJsonValue(QJsonArray{30.0, 8.0}));

        // The corner already chosen still snaps the stack back to it.
        QSignalSpy cornerChanges(&store, &DesktopWidgets::cornerChanged);
        store.setCorner(DesktopWidgets::Corner::topRight);
        QCOMPARE(cornerChanges.count(), 0);
        QCOMPARE(store.offset(), QSizeF(0, 0));
        QCOMPARE(defaults.stringValue(QStringLiteral("desktopWidgetCorner")),
                 QStringLiteral("topRight"));
        QCOMPARE(defaults.value(QStringLiteral("desktopWidgetOffset")),
                 QJsonValue(QJsonArray{0.0, 0.0}));

        store.setDisplay(12);
        QCOMPARE(defaults.integerValue(QStringLiteral("desktopWidgetDisplay")), 12);
        store.setCorner(DesktopWidgets::Corner::topLeft);
        store.setOffset(QSizeF(5, 6));
        {
            const DesktopWidgets again(defaults);
            QCOMPARE(again.display(), std::optional<quint32>(12));
            QCOMPARE(again.corner(), DesktopWidgets::Corner::topLeft);
            QCOMPARE(again.offset(), QSizeF(5, 6));
        }
        store.setDisplay(std::nullopt);
        QVERIFY(!defaults.contains(QStringLiteral("desktopWidgetDisplay")));
        QCOMPARE(DesktopWidgets(defaults).display(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(DesktopWidgetsTest)
#include "DesktopWidgetsTest.moc"
