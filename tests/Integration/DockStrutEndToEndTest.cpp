// The screen space the dock keeps, as the window manager sees it: the real program in the headless
// session (openbox, 1280x800). An always-shown dock keeps the strip of the bottom edge that its
// bar covers, so the desktop's work area ends above it and a maximised window stops there; a
// dock that hides keeps nothing.

#include "Support/PelorinProcess.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"

#include <QGuiApplication>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 30000; // ms; a step of the program on a slow machine

// The numbers of an X property as xprop prints them ("NAME(CARDINAL) = 1, 2, 3"); empty when
// the property is not set.
QList<int> cardinals(const QStringList& where, const QString& property)
{
    const QString out = SessionWindows::run(QStringLiteral("xprop"), where + QStringList{property});
    const int equals = out.indexOf(QLatin1Char('='));
    if (!out.contains(QLatin1String("CARDINAL")) || equals < 0)
        return {};
    QList<int> numbers;
    for (const QString& part : out.mid(equals + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        numbers.append(part.trimmed().toInt());
    return numbers;
}

} // namespace

class DockStrutEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void dockKeepsItsEdgeWhileAlwaysShown_data();
    void dockKeepsItsEdgeWhileAlwaysShown();

private:
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }

    std::unique_ptr<PelorinProcess> m_pelorin;
};

void DockStrutEndToEndTest::initTestCase()
{
    QVERIFY(SessionChecks::ready({"xprop", "xdotool"}));
}

void DockStrutEndToEndTest::cleanup()
{
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
}

void DockStrutEndToEndTest::dockKeepsItsEdgeWhileAlwaysShown_data()
{
    QTest::addColumn<bool>("autoHide");
    QTest::newRow("always shown") << false;
    QTest::newRow("auto-hide") << true;
}

void DockStrutEndToEndTest::dockKeepsItsEdgeWhileAlwaysShown()
{
    QFETCH(bool, autoHide);
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    QVERIFY(m_pelorin->installApp(QStringLiteral("obsidian"), QStringLiteral("Obsidian"),
                                  QStringLiteral("PelorinE2eStrut"), QStringLiteral("true"),
                                  QColor(Qt::magenta)));
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("autoHide"), autoHide}}));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start());

    const QSize screen = SessionWindows::screenSize();
    QVERIFY(!screen.isEmpty());
    std::optional<SessionWindows::Window> dock;
    QVERIFY2(
        m_pelorin->waitWhileRunning([&] { return bool(dock = m_pelorin->dock()); }, appDeadline),
        failure("no dock"));
    const QStringList dockWindow{QStringLiteral("-id"), QString::number(dock->id)};
    const QStringList root{QStringLiteral("-root")};

    if (autoHide) {
        // Nothing kept: the work area stays the whole screen, also once the dock has settled.
        QTest::qWait(2000);
        QVERIFY2(cardinals(dockWindow, QStringLiteral("_NET_WM_STRUT_PARTIAL")).isEmpty(),
                 failure("a dock that hides keeps a strip of the edge"));
        const QList<int> area = cardinals(root, QStringLiteral("_NET_WORKAREA"));
        QVERIFY(area.size() >= 4);
        QCOMPARE(area.at(3), screen.height());
        return;
    }

    // The strip of the bottom edge: from the bar's top down, along the bar, within the window.
    QList<int> strut;
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] {
                     strut = cardinals(dockWindow, QStringLiteral("_NET_WM_STRUT_PARTIAL"));
                     return strut.size() == 12 && strut.at(3) > 0;
                 },
                 appDeadline),
             failure("the always-shown dock keeps no strip of its edge"));
    dock = m_pelorin->dock();
    QVERIFY(dock);
    const int bottom = strut.at(3);
    QCOMPARE(strut.at(0) + strut.at(1) + strut.at(2), 0);
    // The bar's resting thickness and the gap below it, not the window's room around the bar.
    QVERIFY2(bottom >= 40 && bottom < dock->geometry.height(),
             qPrintable(QStringLiteral("strip of %1 for a dock window %2 high")
                            .arg(bottom)
                            .arg(dock->geometry.height())));
    QVERIFY(strut.at(10) >= dock->geometry.left() && strut.at(10) < strut.at(11));
    QVERIFY(strut.at(11) <= dock->geometry.right());

    // The window manager takes it off the work area, and a maximised window stops above it.
    QTRY_COMPARE_WITH_TIMEOUT(cardinals(root, QStringLiteral("_NET_WORKAREA")).value(3),
                              screen.height() - bottom, 10000);
    QRasterWindow window;
    window.setTitle(QStringLiteral("maximised"));
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY2_WITH_TIMEOUT(
        window.frameGeometry().bottom() < screen.height() - bottom + 1,
        qPrintable(
            QStringLiteral("the maximised window ends at %1").arg(window.frameGeometry().bottom())),
        10000);
    QVERIFY(window.frameGeometry().height() > screen.height() / 2);

    // The dock stays where it stood: it doesn't climb by its own strip. (Along the edge its
    // window follows the bar, whose cards may still settle their width.)
    QTest::qWait(1000);
    const std::optional<SessionWindows::Window> after = m_pelorin->dock();
    QVERIFY(after);
    QCOMPARE(after->geometry.top(), dock->geometry.top());
    QCOMPARE(after->geometry.height(), dock->geometry.height());
    // Its strip keeps its thickness; along the edge it follows the bar, whose cards may still
    // settle their width.
    const QList<int> later = cardinals(dockWindow, QStringLiteral("_NET_WM_STRUT_PARTIAL"));
    QCOMPARE(later.size(), 12);
    QCOMPARE(later.at(3), bottom);
    QVERIFY(later.at(10) >= after->geometry.left() && later.at(10) < later.at(11));
    QVERIFY(later.at(11) <= after->geometry.right());
}

QTEST_MAIN(DockStrutEndToEndTest)
#include "DockStrutEndToEndTest.moc"
