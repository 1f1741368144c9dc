#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Platform/Linux/XCompositorWatch.h"
#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"
#include "Support/Screenshots.h"
#include "Support/SessionWindows.h"
#include "Support/ToolCheck.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

const QStringList apps{QStringLiteral("app0"), QStringLiteral("app1"), QStringLiteral("app2")};
// What lies behind the dragged picture: the window the dock stands in, coloured as a wallpaper.
const QColor wallpaper(46, 107, 143);
const QRgb white = 0xffffffff;
const QRgb black = 0xff000000;

// A red disc on a clear square: an icon whose corners show what lies behind it.
QIcon disc()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0));
    painter.drawEllipse(QRectF(0, 0, 64, 64));
    return QIcon(QPixmap::fromImage(image));
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// Whether `shot` of the picture's square shows the disc where the pointer holds it: its middle
// and the middle of each of its sides, not one of the places it passed on the way.
bool inPlace(const QImage& shot)
{
    const int middle = shot.width() / 2;
    const int last = shot.width() - 4;
    for (const QPoint point : {QPoint(middle, middle), QPoint(middle, 3), QPoint(middle, last),
                               QPoint(3, middle), QPoint(last, middle)}) {
        if (!isRed(shot.pixel(point)))
            return false;
    }
    return true;
}

Mode writing()
{
    Mode mode;
    mode.id = QStringLiteral("Writing");
    mode.name = mode.id;
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::amber;
    mode.apps = apps;
    return mode;
}

struct Rig : DockRig {
    Rig() : DockRig({writing()}, apps)
    {
        platform.appDirectory.setIcon(QStringLiteral("app0"), disc());
        // Icons keep their size and place under the pointer.
        platform.screens.setReduceMotion(true);
        // As the session is.
        platform.panelWindowing.compositing = false;
    }
    DockEdge edge{Preferences::DockPosition::bottom};
};

void xdotool(const QStringList& arguments)
{
    SessionWindows::run(QStringLiteral("xdotool"), arguments);
}

void movePointer(QPoint to, bool sync = false)
{
    QStringList arguments{QStringLiteral("mousemove")};
    if (sync)
        arguments.append(QStringLiteral("--sync"));
    xdotool(arguments << QString::number(to.x()) << QString::number(to.y()));
}

// Moves the pressed pointer to `to` in steps, as a hand does.
void glide(QPoint from, QPoint to)
{
    constexpr int steps = 10;
    for (int step = 1; step <= steps; ++step) {
        movePointer(from + (to - from) * step / steps);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

// Keeps the pressed pointer at `at`, moving it by a pixel and back, until `until` is released
// or 10 s have passed.
void hold(QPoint at, QSemaphore& until)
{
    QDeadlineTimer deadline(10000);
    for (int step = 0; !until.tryAcquire(1, 50) && !deadline.hasExpired(); ++step)
        movePointer(at + QPoint(step % 2, 0));
}

// Empty when `shot` of the picture's square shows none of the window's square around the icon:
// no white (what Qt fills the square with) anywhere, and in the square's corners, which the icon
// leaves clear, no black either (what the server shows of a window's clear pixels without a
// compositor); else what is wrong. The corners may still show the icon where it was a moment
// ago, until the window behind it has drawn what it uncovered.
QString misdrawn(const QImage& shot)
{
    const int last = shot.width() - 3;
    for (const QPoint corner :
         {QPoint(2, 2), QPoint(last, 2), QPoint(2, last), QPoint(last, last)}) {
        const QRgb pixel = shot.pixel(corner);
        if (pixel == white || pixel == black)
            return QStringLiteral("the corner at %1,%2 shows %3, not what lies behind it")
                .arg(corner.x())
                .arg(corner.y())
                .arg(QColor(pixel).name());
    }
    int whites = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            whites += shot.pixel(x, y) == white ? 1 : 0;
    }
    return whites == 0 ? QString() : QStringLiteral("%1 white pixels").arg(whites);
}

} // namespace

// Dragging an app icon of the dock in a real window of the session, moved by XTest as a user's
// mouse, on a desktop without a compositor: the picture under the pointer is the icon alone, with
// what lies behind it showing around it; it goes when the drag ends, and the drop lands as before.
//
// The drag runs in a loop of its own on the main thread until the button is released, so the
// pointer is driven from a thread beside it, and the main thread looks at the screen from a
// timer that runs inside the drag's loop.
class AppDragX11Test : public QObject {
    Q_OBJECT

    // One dock for every drag, as the user drags again and again in the same one.
    std::unique_ptr<Rig> m_rig;
    std::unique_ptr<DockViewModel> m_dock;
    std::unique_ptr<QmlViewRig> m_qml;
    QQuickItem* m_view = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        PELORIN_REQUIRE(QGuiApplication::platformName() == QLatin1String("xcb"),
                        "Needs the X11 session");
        PELORIN_REQUIRE(ToolCheck::onPath(QStringLiteral("xdotool")), "xdotool is missing");
        QVERIFY2(!XCompositorWatch(XConnection::shared()).isActive(),
                 "a compositor runs in the session");
        m_rig = std::make_unique<Rig>();
        m_rig->edge.setRoom(1280);
        m_dock = std::make_unique<DockViewModel>(m_rig->parts(), m_rig->edge);
        m_qml = std::make_unique<QmlViewRig>();
        AppIconProvider::install(m_qml->engine(), m_rig->workspace);
        m_view = m_qml->show(QStringLiteral("DockView.qml"),
                             {{QStringLiteral("dock"), QVariant::fromValue(m_dock.get())}},
                             QSize(1280, 420));
        m_qml->window()->setColor(wallpaper);
        // Escape reaches the drag through the window that has the keyboard.
        m_qml->window()->requestActivate();
        QTRY_VERIFY(m_qml->window()->isActive());
    }
    void cleanupTestCase()
    {
        m_qml.reset();
        m_dock.reset();
        m_rig.reset();
    }

    void theDraggedIconShowsOnlyItself_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("order");
        // Onto the far half of the last icon: the app moves after it.
        QTest::newRow("dropped on an icon")
            << QStringLiteral("drop on icon")
            << QStringList{QStringLiteral("app1"), QStringLiteral("app2"), QStringLiteral("app0")};
        QTest::newRow("dropped on the desktop") << QStringLiteral("drop on desktop") << apps;
        QTest::newRow("cancelled with Escape over an icon") << QStringLiteral("escape") << apps;
    }
    void theDraggedIconShowsOnlyItself()
    {
        QFETCH(QString, ending);
        QFETCH(QStringList, order);
        Rig& rig = *m_rig;
        DockViewModel& dock = *m_dock;
        QQuickItem* view = m_view;
        QQuickWindow* window = m_qml->window();
        // Each drag starts from the mode's own order.
        rig.engine.moveApp(QStringLiteral("app0"), QStringLiteral("app1"), false,
                           rig.engine.current());
        QCOMPARE(rig.engine.current().apps, apps);
        QQuickItem* source = QmlViewRig::find(view, QStringLiteral("app:app0"));
        QQuickItem* target = QmlViewRig::find(view, QStringLiteral("app:app2"));
        QVERIFY(source && target);
        QQuickItem* targetArea = QmlViewRig::find(target, QStringLiteral("dropArea"));
        QVERIFY(targetArea);
        const int side = dock.iconSize();
        const auto iconCentre = [&] {
            return source->mapToGlobal(QPointF(source->width() / 2, side / 2.0)).toPoint();
        };
        // The frame that shows the icon at rest is on screen: the order was just put back, and the
        // icons glide to their places (the icon holds still between two looks).
        QPoint lastCentre;
        QTRY_VERIFY([&] {
            const QPoint centre = iconCentre();
            const bool still = centre == std::exchange(lastCentre, centre);
            return still && isRed(Screenshots::grab(QRect(centre, QSize(1, 1))).pixel(0, 0));
        }());
        const QPoint from = iconCentre();
        // Into the open, below the bar, away from any label over the icons.
        const QPoint open = from + QPoint(240, 200);
        const QPoint onto =
            target->mapToGlobal(QPointF(target->width() * 0.8, side / 2.0)).toPoint();
        const QRect square(open - QPoint(side / 2, side / 2), QSize(side, side));
        QVERIFY(window->geometry().contains(square));
        // Only the wallpaper there, the last drag's picture long gone from it.
        QImage before(square.size(), QImage::Format_RGB32);
        before.fill(wallpaper);
        QTRY_COMPARE(Screenshots::grab(square), before);

        // The main thread's look at the screen, inside the drag's loop. Once the picture rests
        // under the pointer, the window behind it may still be drawing what the picture uncovered
        // on its way: its corners have a few seconds to come right.
        QString verdict = QStringLiteral("the picture never showed");
        bool judged = false;
        std::optional<QDeadlineTimer> settling;
        bool overTarget = false;
        QSemaphore seen;
        QSemaphore entered;
        QTimer look;
        look.setInterval(10);
        connect(&look, &QTimer::timeout, this, [&] {
            if (!judged) {
                const QImage shot = Screenshots::grab(square);
                if (!inPlace(shot))
                    return;
                if (!settling)
                    settling = QDeadlineTimer(3000);
                verdict = misdrawn(shot);
                if (!verdict.isEmpty() && !settling->hasExpired())
                    return;
                judged = true;
                Screenshots::save(QStringLiteral("app-drag-") + QString(ending).replace(' ', '-'),
                                  square.adjusted(-40, -40, 40, 40));
                seen.release();
            } else if (!overTarget && targetArea->property("dropTarget").toBool()) {
                overTarget = true;
                entered.release();
            }
        });
        look.start();

        // The hand on the mouse.
        std::atomic<bool> done = false;
        std::thread pointer([&] {
            movePointer(from, true);
            xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
            // As a hand rests on the button a moment before it moves (PointerInput::drag).
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            glide(from, open);
            // The hand rests there, trembling by a pixel as a hand does, until the picture has
            // been looked at: a drag that began after the last move hears of the pointer only
            // from the next one.
            hold(open, seen);
            if (ending == QLatin1String("drop on desktop")) {
                xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            } else {
                glide(open, onto);
                // Until the icon under it hears of the drag.
                hold(onto, entered);
                if (ending == QLatin1String("escape"))
                    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
                xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            }
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        pointer.join();
        look.stop();

        QVERIFY2(judged && verdict.isEmpty(), qPrintable(verdict));
        if (ending != QLatin1String("drop on desktop"))
            QVERIFY(overTarget);
        // The picture is gone from where the pointer let it go.
        if (ending == QLatin1String("drop on desktop"))
            QTRY_COMPARE(Screenshots::grab(square), before);
        QTRY_VERIFY(!targetArea->property("dropTarget").toBool());
        QTRY_COMPARE(rig.engine.current().apps, order);
        QCOMPARE(rig.engine.current().apps, order);
    }
};

QTEST_MAIN(AppDragX11Test)
#include "AppDragX11Test.moc"
