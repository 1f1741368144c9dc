#include "Pelorin/Core/Widgets/Widgets.h"
#include "Support/FakePlatform.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Kinds = QList<DockWidget>;

QList<WidgetItem> items(const Kinds& kinds)
{
    QList<WidgetItem> list;
    for (const DockWidget kind : kinds)
        list.append({kind, WidgetSize::small});
    return list;
}

Mode mode(const QString& id, const Kinds& widgets)
{
    Mode mode;
    mode.id = id;
    mode.name = id;
    mode.widgets = items(widgets);
    return mode;
}

// The switched feeds that are on, in switching order.
Kinds activeFeeds(const Widgets& widgets)
{
    Kinds on;
    for (const DockWidget kind : Widgets::switchedKinds()) {
        if (widgets.isFeedActive(kind))
            on.append(kind);
    }
    return on;
}

Kinds everyFeed()
{
    return Widgets::switchedKinds();
}

} // namespace

Q_DECLARE_METATYPE(Kinds)

class WidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void switchesTheFeedsOfTheShownKinds_data()
    {
        QTest::addColumn<Kinds>("dock");
        QTest::addColumn<Kinds>("desktop");
        QTest::addColumn<Kinds>("otherDock");
        QTest::addColumn<Kinds>("otherDesktop");
        QTest::addColumn<bool>("gallery");
        QTest::addColumn<Kinds>("expected");
        using W = DockWidget;
        QTest::newRow("nothing shown")
            << Kinds{} << Kinds{} << Kinds{} << Kinds{} << false << Kinds{};
        QTest::newRow("dock widgets, models without a switch ignored")
            << Kinds{W::calendar, W::weather, W::timer, W::clock, W::note} << Kinds{} << Kinds{}
            << Kinds{} << false << Kinds{W::calendar, W::weather};
        QTest::newRow("the current desktop list counts")
            << Kinds{W::onAir} << Kinds{W::github, W::photo} << Kinds{} << Kinds{} << false
            << Kinds{W::github, W::onAir, W::photo};
        QTest::newRow("another mode's widgets do not")
            << Kinds{} << Kinds{} << Kinds{W::github, W::system} << Kinds{W::ticker} << false
            << Kinds{};
        QTest::newRow("clipboard in another mode's dock")
            << Kinds{} << Kinds{} << Kinds{W::clipboard} << Kinds{} << false << Kinds{W::clipboard};
        QTest::newRow("clipboard on another mode's desktop")
            << Kinds{W::sky} << Kinds{} << Kinds{} << Kinds{W::clipboard} << false
            << Kinds{W::clipboard};
        QTest::newRow("clipboard in the current mode")
            << Kinds{W::clipboard, W::wordCount} << Kinds{} << Kinds{} << Kinds{} << false
            << Kinds{W::wordCount, W::clipboard};
        QTest::newRow("gallery open: everything")
            << Kinds{W::calendar} << Kinds{} << Kinds{} << Kinds{} << true << everyFeed();
        QTest::newRow("every switched kind")
            << everyFeed() << Kinds{} << Kinds{} << Kinds{} << false << everyFeed();
    }

    void switchesTheFeedsOfTheShownKinds()
    {
        QFETCH(Kinds, dock);
        QFETCH(Kinds, desktop);
        QFETCH(Kinds, otherDock);
        QFETCH(Kinds, otherDesktop);
        QFETCH(bool, gallery);
        QFETCH(Kinds, expected);
        FakePlatform platform;
        Widgets widgets(platform.services);
        const Mode current = mode(QStringLiteral("a"), dock);
        const Mode other = mode(QStringLiteral("b"), otherDock);
        QHash<QString, QList<WidgetItem>> lists{{current.id, items(desktop)},
                                                {other.id, items(otherDesktop)}};
        widgets.desktop().setItems(lists);
        widgets.setIsGalleryOpen(gallery);
        widgets.sync(current, {current, other});
        QCOMPARE(activeFeeds(widgets), expected);

        // The same again changes nothing: no feed hears of it.
        QSignalSpy calendar(&widgets.calendar(), &CalendarFeed::isActiveChanged);
        QSignalSpy onAir(&widgets.onAir(), &OnAir::isActiveChanged);
        widgets.sync(current, {current, other});
        QCOMPARE(calendar.count() + onAir.count(), 0);
        QCOMPARE(activeFeeds(widgets), expected);
    }

    void galleryResyncsWithTheLastArguments()
    {
        FakePlatform platform;
        Widgets widgets(platform.services);
        // Before the first sync the gallery switches nothing.
        widgets.setIsGalleryOpen(true);
        QCOMPARE(activeFeeds(widgets), Kinds{});
        widgets.setIsGalleryOpen(false);

        const Mode current = mode(QStringLiteral("a"), {DockWidget::calendar});
        widgets.sync(current, {current});
        widgets.setIsGalleryOpen(true);
        QCOMPARE(activeFeeds(widgets), everyFeed());
        QVERIFY(widgets.wordCount().isActive());
        widgets.setIsGalleryOpen(false);
        QCOMPARE(activeFeeds(widgets), Kinds{DockWidget::calendar});
    }

    void desktopChangesResync()
    {
        FakePlatform platform;
        Widgets widgets(platform.services);
        const QString id = QStringLiteral("a");
        // Before the first sync a desktop change does nothing.
        widgets.desktop().add({DockWidget::onAir, WidgetSize::small}, id);
        QVERIFY(!widgets.onAir().isActive());

        const Mode current = mode(id, {});
        widgets.sync(current, {current});
        QVERIFY(widgets.onAir().isActive());
        widgets.desktop().add({DockWidget::calendar, WidgetSize::large}, id);
        QVERIFY(widgets.calendar().isActive());
        widgets.desktop().remove(DockWidget::onAir, id);
        QVERIFY(!widgets.onAir().isActive());
        // A list kept under the id of a mode that is gone counts for nothing.
        widgets.desktop().add({DockWidget::clipboard, WidgetSize::small}, QStringLiteral("gone"));
        QVERIFY(!widgets.isFeedActive(DockWidget::clipboard));
    }

    void modelsOfTheKinds()
    {
        FakePlatform platform;
        Widgets widgets(platform.services);
        QCOMPARE(widgets.model(DockWidget::calendar), &widgets.calendar());
        QCOMPARE(widgets.model(DockWidget::timer), &widgets.timer());
        QCOMPARE(widgets.model(DockWidget::note), &widgets.notes());
        QCOMPARE(widgets.model(DockWidget::countdown), &widgets.countdown());
        QCOMPARE(widgets.model(DockWidget::clock), nullptr);
    }
};

QTEST_GUILESS_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
