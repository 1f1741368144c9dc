#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Widgets/CardShellModel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Dock/DockView.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Windowing/OnDemandPopup.h"
#include "Pelorin/UI/Windowing/PopupWindowing.h"

#include "Support/DockRig.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <xcb/xcb.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

RunningApps::App editor()
{
    RunningApps::App app;
    app.pid = 20;
    app.bundleID = QStringLiteral("editor");
    return app;
}

Mode withClock()
{
    Mode mode;
    mode.id = QStringLiteral("work");
    mode.name = QStringLiteral("Work");
    mode.symbol = QStringLiteral("pencil");
    mode.widgets = {{DockWidget::clock, WidgetSize::medium}};
    return mode;
}

// The model of the first card in the visual tree (a repeater's views hang only there).
CardShellModel* find(QQuickItem* root)
{
    if (auto* model = root->findChild<CardShellModel*>(QString(), Qt::FindDirectChildrenOnly))
        return model;
    for (QQuickItem* child : root->childItems()) {
        if (CardShellModel* model = find(child))
            return model;
    }
    return nullptr;
}

// A clock card on a dock bar in a real window, its entrance finished.
struct DockedClock {
    DockRig rig{{withClock()}, {}, {editor()}};
    DockEdge edge{Preferences::DockPosition::bottom};
    DockViewModel dock{rig.parts(), edge};
    QQmlEngine engine;
    QQuickWindow window;
    CardShellModel* card = nullptr;
    QQuickItem* shell = nullptr;

    bool show()
    {
        rig.platform.runningApps.bringToFront(editor());
        AppIconProvider::install(engine, rig.workspace);
        // In the engine's context, so that the cards it makes from QML come from this engine.
        auto* view = new DockView;
        QQmlEngine::setContextForObject(view, engine.rootContext());
        view->setDock(&dock);
        window.setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        window.setGeometry(100, 500, 1000, 250);
        view->setParentItem(window.contentItem());
        view->setParent(&window);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        card = find(view);
        if (!card)
            return false;
        shell = qobject_cast<QQuickItem*>(card->parent());
        // The popover takes its place from the card's as it opens: let the new card finish
        // coming in first.
        QPointF settled(-1, -1);
        int still = 0;
        return QTest::qWaitFor([&] {
            const QPointF now = shell->mapToGlobal(QPointF(shell->width() / 2, 0));
            still = now == settled ? still + 1 : 0;
            settled = now;
            return still >= 4;
        });
    }
};

// A window of another client, to give the keyboard focus to: not Pelorin's, and left alone by the
// window manager (override-redirect), which would otherwise hand the focus on by itself.
struct ForeignWindow {
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection{
        xcb_connect(nullptr, nullptr), xcb_disconnect};
    xcb_window_t id = 0;

    ForeignWindow()
    {
        xcb_connection_t* c = connection.get();
        if (xcb_connection_has_error(c))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        id = xcb_generate_id(c);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, 0, 0, 4, 4, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_map_window(c, id);
        sync();
    }

    // Gives the focus to `window` (0: to this one), as the X server does for any client.
    void focus(xcb_window_t window = 0)
    {
        xcb_connection_t* c = connection.get();
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window ? window : id,
                            XCB_CURRENT_TIME);
        sync();
    }

private:
    // A round trip: everything asked before it is done.
    void sync()
    {
        xcb_connection_t* c = connection.get();
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
};

// The card's details window while it exists.
QQuickWindow* details(QQuickItem* shell)
{
    for (QQuickWindow* candidate : shell->findChildren<QQuickWindow*>()) {
        if (candidate->title() == QLatin1String("Details"))
            return candidate;
    }
    return nullptr;
}

} // namespace

// A card's details in real windows of the session's window manager: the popover takes the focus
// when it opens, closes when another window takes it, and then hands the focus back to the app
// that was in front.
class CardDetailsX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One card for the whole run: the popovers' focus hand-back is shared by the process, made
    // with the first place's parts.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_docked = std::make_unique<DockedClock>();
        QVERIFY(m_docked->show());
    }
    void cleanupTestCase() { m_docked.reset(); }

    // A closed popover keeps its window a while, so opening it again soon finds the same one;
    // after that the window is freed, and the next opening makes it again, whole.
    void freesItsWindowAWhileAfterClosing()
    {
        DockedClock& docked = *m_docked;
        SteppedClock& clock = docked.rig.platform.clock;
        const double delay = OnDemandPopup::closedSeconds;

        const auto open = [&] {
            docked.card->openDetails();
            QQuickWindow* popover = details(docked.shell);
            return popover && QTest::qWaitFor([popover] { return popover->isExposed(); })
                ? popover : nullptr;
        };
        const auto close = [&](QQuickWindow* popover) {
            docked.shell->setProperty("showing", false);
            return QTest::qWaitFor([popover] { return !popover->isVisible(); });
        };

        QPointer<QQuickWindow> first = open();
        QVERIFY(first);
        // It stands for the card's window, so the window manager keeps it above the card.
        QCOMPARE(first->transientParent(), docked.shell->window());
        QVERIFY(close(first));
        clock.advance(delay - 1);
        QCOMPARE(open(), first.data());
        QVERIFY(close(first));
        clock.advance(delay + 1);
        QTRY_VERIFY(!first);
        QVERIFY(!details(docked.shell));
        QVERIFY(!docked.shell->property("detailsWindow").value<QObject*>());

        QQuickWindow* again = open();
        QVERIFY(again);
        QCOMPARE(again->transientParent(), docked.shell->window());
        const auto* content = again->findChild<QQuickItem*>(QStringLiteral("detailsContent"));
        QVERIFY(content);
        QTRY_VERIFY(content->implicitHeight() > 0);
        QVERIFY(again->height() > content->implicitHeight());
        QVERIFY(close(again));
        clock.advance(delay + 1);
        QTRY_VERIFY(!details(docked.shell));
    }

    // Just after it opens, the focus may leave for no window of Pelorin's for a moment (the window
    // manager handing it over, a menu's grab ending) and come back: the popover stays. Later, or
    // when the focus stays away, the same closes it.
    void staysOpenThroughAMomentWithoutTheFocus()
    {
        DockedClock& docked = *m_docked;
        SteppedClock& clock = docked.rig.platform.clock;
        ForeignWindow elsewhere;
        QVERIFY(elsewhere.id);

        docked.card->openDetails();
        QQuickWindow* popover = details(docked.shell);
        QVERIFY(popover);
        QTRY_VERIFY(popover->isActive());

        elsewhere.focus();
        QTRY_VERIFY(!popover->isActive());
        QVERIFY(popover->isVisible());
        elsewhere.focus(popover->winId());
        QTRY_VERIFY(popover->isActive());
        clock.advance(PopupWindowing::graceSeconds + 0.1);
        QVERIFY(popover->isVisible());
        QVERIFY(docked.shell->property("showing").toBool());

        // The focus leaves again and stays away: the popover closes once the grace is over.
        elsewhere.focus();
        QTRY_VERIFY(!popover->isActive());
        QVERIFY(popover->isVisible());
        clock.advance(PopupWindowing::graceSeconds + 0.1);
        QTRY_VERIFY(!popover->isVisible());
        QVERIFY(!docked.shell->property("showing").toBool());

        // Long after it opened, a loss of the focus closes it at once.
        docked.card->openDetails();
        QTRY_VERIFY(popover->isActive());
        clock.advance(PopupWindowing::settlingSeconds + 0.1);
        elsewhere.focus();
        QTRY_VERIFY(!popover->isVisible());
        QVERIFY(!docked.shell->property("showing").toBool());
    }

    // Last: it takes the card away.
    void opensBesideTheCardAndHandsTheFocusBack()
    {
        DockedClock& docked = *m_docked;
        DockRig& rig = docked.rig;
        QQuickWindow& window = docked.window;
        CardShellModel* card = docked.card;
        QQuickItem* shell = docked.shell;

        // The other app's window, in front before the popover opens. Frameless: a titled window
        // of this process would count as Pelorin's own and keep the focus here.
        QWindow other;
        other.setFlags(Qt::FramelessWindowHint);
        other.setTitle(QStringLiteral("other"));
        other.setGeometry(100, 100, 200, 150);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.requestActivate();
        QTRY_VERIFY(other.isActive());

        // Without a compositor the window shows only its body: the arrow would show dark.
        rig.platform.panelWindowing.setCompositing(false);
        card->openDetails();
        // The popover's window is made as the details first open.
        QQuickWindow* popover = details(shell);
        QVERIFY(popover);
        QTRY_VERIFY(popover->isVisible());
        QTRY_VERIFY(popover->isActive());
        QVERIFY(PopupWindowing::anyFocusTakerShown());
        const auto* body = popover->findChild<QQuickItem*>(QStringLiteral("detailsBody"));
        QVERIFY(body);
        FakePanelWindowing::Panel panel = rig.platform.panelWindowing.panel(popover);
        QCOMPARE(panel.level, 4);
        QVERIFY(panel.keyable);
        QVERIFY(panel.drawnArea);
        QCOMPARE(panel.drawnArea->rect,
                 QRectF(body->x(), body->y(), body->width(), body->height()));
        // Above the card, over its middle.
        const QPointF cardTop = shell->mapToGlobal(QPointF(shell->width() / 2, 0));
        QVERIFY2(popover->geometry().bottom() < cardTop.y(),
                 qPrintable(QStringLiteral("popover %1,%2 %3x%4; card top %5,%6; window %7,%8")
                                .arg(popover->x()).arg(popover->y()).arg(popover->width())
                                .arg(popover->height()).arg(cardTop.x()).arg(cardTop.y())
                                .arg(window.x()).arg(window.y())));
        QVERIFY(popover->geometry().left() < cardTop.x()
                && popover->geometry().right() > cardTop.x());
        rig.platform.runningApps.clearRequests();

        // Another window takes the focus: the popover closes, and shortly after the app that was
        // in front gets the focus back.
        other.requestActivate();
        QTRY_VERIFY(!popover->isVisible());
        QVERIFY(!shell->property("showing").toBool());
        rig.platform.runningApps.clearFront(); // the popover's focus went nowhere known
        rig.platform.clock.advance(0.2);
        QCOMPARE(rig.platform.runningApps.requests(),
                 (QList<FakeRunningApps::Request>{{QStringLiteral("activate"), 20}}));

        // A card that goes while its details are open lets the focus go back all the same.
        // With one, the arrow shows too.
        rig.platform.panelWindowing.setCompositing(true);
        rig.platform.runningApps.bringToFront(editor());
        card->openDetails();
        QTRY_VERIFY(popover->isActive());
        QVERIFY(!rig.platform.panelWindowing.panel(popover).drawnArea);
        rig.platform.runningApps.clearRequests();
        rig.platform.runningApps.clearFront();
        Mode mode = rig.engine.current();
        mode.widgets.clear();
        rig.engine.update(mode);
        QTRY_VERIFY(!PopupWindowing::anyFocusTakerShown());
        rig.platform.clock.advance(0.2);
        QCOMPARE(rig.platform.runningApps.requests(),
                 (QList<FakeRunningApps::Request>{{QStringLiteral("activate"), 20}}));
    }

private:
    std::unique_ptr<DockedClock> m_docked;
};

QTEST_MAIN(CardDetailsX11Test)
#include "CardDetailsX11Test.moc"
