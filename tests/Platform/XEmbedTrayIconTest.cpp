// The icon in the headless session's X11 tray (trayer): it docks, takes the size the tray gives
// it, draws the icon over the tray's background, tells clicks where they happened, and moves to
// a tray that takes over, and waits when that tray goes.

#include "Pelorin/Platform/Linux/XEmbedTrayIcon.h"

#include "Support/PointerInput.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"

#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace {

const QColor ink(230, 0, 160);

// A disc of `ink` on transparency: the corners show what lies behind.
QIcon discIcon()
{
    QIcon icon;
    for (int size : {16, 48}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(
            QRectF(image.rect()).adjusted(size / 8.0, size / 8.0, -size / 8.0, -size / 8.0));
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// Where a window is on the screen, as the server says.
QRect onScreen(WId window)
{
    const QString info = SessionWindows::run(QStringLiteral("xwininfo"),
                                             {QStringLiteral("-id"), QString::number(window)});
    const auto value = [&](const QString& label) {
        return QRegularExpression(label + QStringLiteral(":\\s+(-?\\d+)"))
            .match(info)
            .captured(1)
            .toInt();
    };
    return QRect(value(QStringLiteral("Absolute upper-left X")),
                 value(QStringLiteral("Absolute upper-left Y")), value(QStringLiteral("Width")),
                 value(QStringLiteral("Height")));
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
        && std::abs(a.blue() - b.blue()) < 24;
}

// How many lines of text `tip` shows: bands of rows inside its border that hold ink (light on a
// dark ground, dark on a light one), parted by rows without.
int inkLines(const QImage& tip, bool dark)
{
    int lines = 0;
    bool inLine = false;
    for (int y = 1; y < tip.height() - 1; ++y) {
        bool ink = false;
        for (int x = 1; x < tip.width() - 1 && !ink; ++x) {
            const int lightness = tip.pixelColor(x, y).lightness();
            ink = dark ? lightness > 140 : lightness < 110;
        }
        if (ink && !inLine)
            ++lines;
        inLine = ink;
    }
    return lines;
}

// A tray host of the test's own on a connection of its own: it takes the tray selection and
// hears the icons' requests to dock, but embeds nothing. It offers icons a visual with alpha.
class TrayHost {
public:
    TrayHost() : m_connection(xcb_connect(nullptr, &m_screenNumber))
    {
        auto roots = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screenNumber; ++i)
            xcb_screen_next(&roots);
        m_screen = roots.data;
        m_root = m_screen->root;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    ~TrayHost()
    {
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }

    // Takes the selection, naming the screen's first visual with an alpha channel as the one
    // for icons.
    bool take()
    {
        xcb_visualid_t alpha = 0;
        for (auto depths = xcb_screen_allowed_depths_iterator(m_screen); depths.rem && !alpha;
             xcb_depth_next(&depths)) {
            if (depths.data->depth == 32 && depths.data->visuals_len > 0)
                alpha = xcb_depth_visuals(depths.data)->visual_id;
        }
        const xcb_atom_t visual = atom("_NET_SYSTEM_TRAY_VISUAL");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, visual,
                            XCB_ATOM_VISUALID, 32, 1, &alpha);
        const xcb_atom_t selection =
            atom("_NET_SYSTEM_TRAY_S" + QByteArray::number(m_screenNumber));
        xcb_set_selection_owner(m_connection, m_window, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = m_root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = m_window;
        xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
        const bool taken = owner && owner->owner == m_window;
        std::free(owner);
        return taken;
    }

    // The icon window of the latest SYSTEM_TRAY_REQUEST_DOCK heard.
    std::optional<xcb_window_t> dockRequest()
    {
        const xcb_atom_t opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == opcode
                && message->data.data32[1] == 0)
                m_requested = message->data.data32[2];
            std::free(event);
        }
        return m_requested;
    }

private:
    xcb_atom_t atom(const QByteArray& name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    int m_screenNumber = 0;
    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    std::optional<xcb_window_t> m_requested;
};

} // namespace

class XEmbedTrayIconTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void docksDrawsAndTellsClicks();
    void movesToATrayThatTakesOver();
};

void XEmbedTrayIconTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xwininfo", "trayer"}))
        return;
}

void XEmbedTrayIconTest::docksDrawsAndTellsClicks()
{
    XEmbedTrayIcon tray(XConnection::shared());
    QVERIFY(tray.hostExists());
    tray.setIcon(discIcon());
    tray.show();
    QTRY_VERIFY(tray.isDocked());
    QWindow* window = tray.window();
    QVERIFY(window);

    // Square at the tray's thickness, inside the tray's panel.
    QRect icon;
    QTRY_VERIFY((icon = onScreen(window->winId())).height() >= 16 && icon.width() >= 16);
    QCOMPARE(window->size(), icon.size());
    // The side the icon is drawn at, for a picture that changes only by whole pixels of it.
    QCOMPARE(tray.iconSide(), std::min(icon.width(), icon.height()));
    const QRect panel =
        onScreen(SessionWindows::run(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--class"), QStringLiteral("^trayer$")})
                     .section(QLatin1Char('\n'), 0, 0)
                     .toULongLong());
    QVERIFY2(panel.contains(icon),
             qPrintable(QStringLiteral("icon %1,%2 %3x%4 not in the tray")
                            .arg(icon.x())
                            .arg(icon.y())
                            .arg(icon.width())
                            .arg(icon.height())));

    // The disc in the middle; the tray's own background in the corners, never black.
    QImage shown;
    QTRY_VERIFY(
        (shown = Screenshots::grab(icon), near(shown.pixelColor(shown.rect().center()), ink)));
    const QColor corner = shown.pixelColor(0, 0);
    QVERIFY2(!near(corner, Qt::black) && !near(corner, ink), qPrintable(corner.name()));
    Screenshots::save(QStringLiteral("xembed-tray-icon"), panel);

    // Resting on the icon shows the tool tip below it (the tray is at the top), in the colours
    // of the theme it is given, each line of its text on a line of its own, and tells that it
    // shows; a click hides it.
    tray.setDark(true);
    tray.setToolTip(QStringLiteral("Work\nPomodoro: Focus, 24:59 left"));
    QVERIFY(!tray.toolTipShown());
    QSignalSpy tipShown(&tray, &TrayIcon::toolTipShownChanged);
    // (Each point differs from the last: the pointer input waits for the pointer to move.)
    PointerInput::moveTo(icon.center() - QPoint(2, 2));
    QTRY_VERIFY(tray.toolTipWindow() && tray.toolTipWindow()->isVisible());
    QVERIFY(tray.toolTipShown());
    QCOMPARE(tipShown.count(), 1);
    const QRect tip = tray.toolTipWindow()->geometry();
    QVERIFY(tip.top() > icon.bottom());
    QVERIFY(tip.left() <= icon.center().x()
            || tip.right() == SessionWindows::screenSize().width() - 1);
    QTRY_VERIFY(near(Screenshots::grab(tip).pixelColor(2, tip.height() / 2), QColor(42, 42, 45)));
    QCOMPARE(inkLines(Screenshots::grab(tip), true), 2);
    Screenshots::save(QStringLiteral("xembed-tray-tooltip"),
                      QRect(QPoint(panel.right() - 240, 0), QSize(240, tip.bottom() + 8)));
    // The theme turning light while it shows.
    tray.setDark(false);
    QTRY_VERIFY(near(Screenshots::grab(tip).pixelColor(2, tip.height() / 2), QColor(250, 250, 250)));
    QCOMPARE(inkLines(Screenshots::grab(tip), false), 2);

    QSignalSpy activated(&tray, &TrayIcon::activated);
    QSignalSpy menuRequested(&tray, &TrayIcon::menuRequested);
    const QPoint point = icon.center() + QPoint(1, 2);
    PointerInput::click(point, 1);
    QTRY_COMPARE(activated.count(), 1);
    QVERIFY(!tray.toolTipWindow()->isVisible());
    QVERIFY(!tray.toolTipShown());
    QCOMPARE(tipShown.count(), 2);
    QCOMPARE(activated.at(0).at(0).toPoint(), point);
    QCOMPARE(menuRequested.count(), 0);
    const QPoint other = icon.center() + QPoint(2, 1);
    PointerInput::click(other, 3);
    QTRY_COMPARE(menuRequested.count(), 1);
    QCOMPARE(menuRequested.at(0).at(0).toPoint(), other);
    QCOMPARE(activated.count(), 1);

    // Hidden, it leaves the tray.
    tray.hide();
    QVERIFY(!tray.window());
    QVERIFY(!tray.isDocked());
    QCOMPARE(tray.iconSide(), 0);
}

void XEmbedTrayIconTest::movesToATrayThatTakesOver()
{
    XEmbedTrayIcon tray;
    QSignalSpy hostChanges(&tray, &TrayIcon::hostExistsChanged);
    tray.setIcon(discIcon());
    tray.show();
    QTRY_VERIFY(tray.isDocked());
    const WId first = tray.window()->winId();

    // Another tray takes the selection over and tells every client; the icon asks it to dock.
    auto host = std::make_unique<TrayHost>();
    QVERIFY(host->take());
    std::optional<xcb_window_t> asked;
    QTRY_VERIFY((asked = host->dockRequest()).has_value());
    QVERIFY(tray.window());
    QCOMPARE(WId(*asked), tray.window()->winId());
    QVERIFY(*asked != first);
    QVERIFY(!tray.isDocked());
    // The new tray blends icons: the window has an alpha channel.
    QVERIFY(SessionWindows::run(QStringLiteral("xwininfo"),
                                {QStringLiteral("-id"), QString::number(*asked)})
                .contains(QRegularExpression(QStringLiteral("Depth: 32\\b"))));

    // That tray goes with nothing in its place: the icon waits without a window.
    host.reset();
    QTRY_VERIFY(!tray.hostExists());
    QVERIFY(!tray.window());
    QVERIFY(tray.isVisible());
    QCOMPARE(hostChanges.count(), 1);
}

QTEST_MAIN(XEmbedTrayIconTest)
#include "XEmbedTrayIconTest.moc"
