#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/SoftShape.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

Mode makeMode(const QString& id, const QString& name, double delay = 0, double budget = 0)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::blue;
    mode.entryDelay = delay;
    mode.dailyBudget = budget;
    return mode;
}

struct Rig : DockRig {
    Rig() : DockRig({makeMode("write", "Writing <b>"), makeMode("build", "Building", 10, 600)}) {}
    DockEdge edge{Preferences::DockPosition::bottom};
};

} // namespace

// The mode pill and the dock background as drawn: which texts show in which colours, and that
// the glow's pictures are made once while only their opacity moves.
class DockLookQmlTest : public QObject {
    Q_OBJECT

private:
    // Shows the view at its own size, at least 100 by 100, or at `size`, and draws it once.
    QQuickItem* show(const QString& file, const QVariantMap& properties, QSize size = {})
    {
        QQuickItem* item = m_qml->make(file, properties);
        m_qml->show(item,
                    size.isValid()
                        ? size
                        : QSize(qMax(100, int(item->width())), qMax(100, int(item->height()))));
        m_qml->draw();
        return item;
    }

    static bool shows(QQuickItem* item) { return item->isVisible() && item->opacity() > 0; }

    std::unique_ptr<Rig> m_rig;
    std::unique_ptr<DockViewModel> m_dock;
    std::unique_ptr<QmlViewRig> m_qml;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_rig = std::make_unique<Rig>();
        m_dock = std::make_unique<DockViewModel>(m_rig->parts(), m_rig->edge);
        m_qml = std::make_unique<QmlViewRig>();
    }

    void cleanup()
    {
        m_qml.reset();
        m_dock.reset();
        m_rig.reset();
    }

    void pillItems()
    {
        QQuickItem* pill = show("ModePill.qml", {{"dock", QVariant::fromValue(m_dock.get())}});
        auto* write = m_qml->child(pill, "mode:write");
        auto* build = m_qml->child(pill, "mode:build");
        // The current item: its name verbatim, white on its tint.
        auto* name = m_qml->child(write, "modeText");
        QCOMPARE(name->property("text").toString(), QStringLiteral("Writing <b>"));
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(name->property("color").value<QColor>(), QColor(Qt::white));
        QVERIFY(!shows(m_qml->child(build, "modeText")));
        QCOMPARE(write->height(), 30.0);

        // A budgeted mode carries its meter; untouched, it shows no bar and no lock.
        QVERIFY(!m_qml->find(write, "budgetMeter")->isVisible());
        QVERIFY(m_qml->child(build, "budgetMeter")->isVisible());
        QVERIFY(!shows(m_qml->child(build, "meterBar")));
        QVERIFY(!shows(m_qml->child(build, "lock")));

        // Clicked: the switch waits, with its countdown on the item, white on the tint.
        m_qml->click(build, QPointF(build->width() / 2, 15));
        auto* waiting = m_qml->child(build, "modeText");
        QVERIFY(shows(waiting));
        QCOMPARE(waiting->property("text").toString(), QStringLiteral("Building 0:10"));
        QCOMPARE(waiting->property("color").value<QColor>(), QColor(Qt::white));
        m_rig->platform.clock.advance(1);
        QCOMPARE(waiting->property("text").toString(), QStringLiteral("Building 0:09"));
    }

    void sideDockPillIsSquares()
    {
        m_rig->edge.setPosition(Preferences::DockPosition::left);
        QQuickItem* pill = show("ModePill.qml", {{"dock", QVariant::fromValue(m_dock.get())}});
        for (const QString& id : {QStringLiteral("write"), QStringLiteral("build")}) {
            auto* item = m_qml->child(pill, "mode:" + id);
            QCOMPARE(item->size(), QSizeF(30, 30));
            QVERIFY(!shows(m_qml->child(item, "modeText")));
        }
        QVERIFY(pill->height() > pill->width());
    }

    void glowPicturesAreMadeOnce()
    {
        m_rig->preferences.setFocusGlow(true);
        QQuickItem* background = show(
            "DockBackground.qml", {{"dock", QVariant::fromValue(m_dock.get())}}, QSize(400, 200));
        background->setPosition(QPointF(60, 60));
        background->setSize(QSizeF(280, 60));
        auto* outer = m_qml->child<SoftShape>(background, "outerGlow");
        m_qml->draw();
        QCOMPARE(outer->pictures(), 0); // no glow yet: nothing drawn, nothing held
        QVERIFY(!outer->holdsPicture());

        m_rig->platform.clock.shiftWall(10 * 60);
        m_rig->focusGlow.update();
        QTRY_VERIFY(outer->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(outer->opacity() > 0.2, 3000);
        m_qml->draw();
        const int pictures = outer->pictures();
        QCOMPARE(pictures, 1);
        QVERIFY(outer->holdsPicture());
        // While it builds, frames only change its opacity.
        for (int frame = 0; frame < 5; ++frame) {
            QTest::qWait(50);
            m_qml->draw();
        }
        QCOMPARE(outer->pictures(), pictures);

        // Without a compositor nothing outside the shape can show: no halo.
        m_rig->platform.panelWindowing.setCompositing(false);
        QVERIFY(!outer->isVisible() || !outer->parentItem()->isVisible());
        // and the hidden halo lets its picture go.
        m_qml->draw();
        QVERIFY(!outer->holdsPicture());
        QCOMPARE(m_qml->child(background, "glass")->property("color").value<QColor>().alpha(), 255);
    }
};

QTEST_MAIN(DockLookQmlTest)
#include "DockLookQmlTest.moc"
