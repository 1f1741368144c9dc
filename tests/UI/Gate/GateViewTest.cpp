// The gate card as the user meets it, drawn in a window of the offscreen platform: what it says,
// where typing and Return go, how its switch button looks while off and while counting down.

#include "Pelorin/UI/Gate/GateView.h"
#include "Pelorin/Core/Gate.h"
#include "Pelorin/UI/Gate/GateViewModel.h"
#include "Pelorin/UI/Kit/AppIconPicture.h"
#include "Pelorin/UI/Kit/TextLabel.h"
#include "Pelorin/UI/Widgets/DesktopAppearance.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QQmlEngine>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

namespace {

Mode makeMode(const QString& id, const QString& name, double delay)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::coral;
    mode.entryDelay = delay;
    return mode;
}

// The models the card reads over doubles: two saved modes (the second with a 10 s wait) and an
// installed app, and the card in a window.
struct Card : DockRig {
    Card()
        : DockRig({makeMode("write", "Writing", 0), makeMode("build", "Building", 10)}, {"editor"})
    {
        model.onStay = [this] { ++stays; };
        model.onSwitch = [this] { ++switches; };
        model.onAllowOnce = [this] { ++allowed; };
    }

    void block(Gate::Blocked::Kind kind)
    {
        Gate::Blocked blocked;
        blocked.kind = kind;
        blocked.owner = engine.modes().at(1);
        if (kind == Gate::Blocked::Kind::app) {
            blocked.bundleID = QStringLiteral("editor");
            blocked.name = QStringLiteral("Editor");
            blocked.icon = *workspace.icon(blocked.bundleID);
        } else {
            blocked.host = QStringLiteral("example.org");
            blocked.name = QStringLiteral("example.org");
            blocked.note = QStringLiteral("<i>note</i>");
        }
        gate.setBlocked(blocked);
    }

    GateView* show()
    {
        view = new GateView(model, workspace);
        rig.show(view);
        rig.draw();
        return view;
    }

    QQuickItem* child(const char* name) { return QmlViewRig::child(view, QLatin1String(name)); }
    QString text(const char* name) { return child(name)->property("text").toString(); }

    double contrast(QQuickItem* item) { return rig.contrast(item); }

    Gate gate;
    GateViewModel model{gate, engine, preferences, budget, platform.clock};
    QmlViewRig rig;
    GateView* view = nullptr;
    int stays = 0;
    int switches = 0;
    int allowed = 0;
};

} // namespace

class GateViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // Strict: a reason is asked for. Typing goes to it, Return there asks for the switch (which
    // the controller refuses while the reason is short) and is not Stay; without a reason to
    // ask for, the field goes and Return is Stay.
    void theReasonFieldTakesTypingAndReturn()
    {
        Card card;
        card.preferences.setStrictness(Preferences::Strictness::strict);
        card.block(Gate::Blocked::Kind::site);
        GateView* view = card.show();
        QVERIFY(!qmlEngine(view));

        // Outside text stays plain text.
        QCOMPARE(card.text("ownerLine"), QStringLiteral("belongs to Building · <i>note</i>"));
        QVERIFY(card.child("siteIcon")->isVisible());
        QVERIFY(!card.child("appIcon")->isVisible());
        auto* reason = card.child("reason");
        QVERIFY(reason->isVisible());
        auto* switchButton = card.child("switch");
        QVERIFY(!switchButton->isEnabled());
        const double disabledContrast = card.contrast(switchButton);

        QVERIFY(reason->hasActiveFocus());
        for (const char key : {'d', 'o', 'c', 's'})
            QTest::keyClick(card.rig.window(), key);
        QCOMPARE(card.gate.reason(), QStringLiteral("docs"));
        QTest::keyClick(card.rig.window(), Qt::Key_Return);
        QCOMPARE(card.switches, 1);
        QCOMPARE(card.stays, 0);
        QTest::keyClick(card.rig.window(), Qt::Key_Enter);
        QCOMPARE(card.switches, 2);
        QCOMPARE(card.stays, 0);

        card.gate.setReason(QStringLiteral("a good reason"));
        QCOMPARE(card.text("reason"), QStringLiteral("a good reason"));
        QVERIFY(switchButton->isEnabled());
        // The button looked off while it was: its label faded, not only its ground.
        const double enabledContrast = card.contrast(switchButton);
        QVERIFY2(disabledContrast < 0.7 * enabledContrast,
                 qPrintable(QStringLiteral("disabled %1, enabled %2")
                                .arg(disabledContrast)
                                .arg(enabledContrast)));
        card.rig.click(card.child("stay"));
        QCOMPARE(card.stays, 1);
        card.rig.click(card.child("allowOnce"));
        QCOMPARE(card.allowed, 1);

        card.preferences.setStrictness(Preferences::Strictness::gentle);
        QVERIFY(!reason->isVisible());
        QTest::keyClick(card.rig.window(), Qt::Key_Return);
        QCOMPARE(card.stays, 2);
        QCOMPARE(card.switches, 2);

        card.gate.setBlocked(std::nullopt);
        QVERIFY(!view->isVisible());
        QCOMPARE(view->implicitWidth(), 0.0);
    }

    // An app shows its own icon, from the workspace's cache.
    // The card takes the theme every window of Pelorin's takes: light, then dark, then light
    // again, its texts readable on it each time.
    void followsTheTheme()
    {
        Card card;
        card.block(Gate::Blocked::Kind::app);
        GateView* view = card.show();
        QQuickItem* ground = view->childItems().first();
        DesktopAppearance& theme = DesktopAppearance::instance();
        const auto restore = qScopeGuard([&theme] { theme.setDark(false); });
        QVERIFY(card.rig.luminance(ground) > 0.8);
        theme.setDark(true);
        QVERIFY2(card.rig.luminance(ground) < 0.3,
                 qPrintable(QString::number(card.rig.luminance(ground))));
        QVERIFY(card.contrast(card.child("name")) > 0.5);
        theme.setDark(false);
        QVERIFY(card.rig.luminance(ground) > 0.8);
        QVERIFY(card.contrast(card.child("name")) > 0.5);
    }

    void anAppShowsItsIcon()
    {
        Card card;
        card.block(Gate::Blocked::Kind::app);
        card.show();
        auto* icon = qobject_cast<AppIconPicture*>(card.child("appIcon"));
        QVERIFY(icon && icon->isVisible());
        QVERIFY(!icon->icon().isNull());
        QVERIFY(!card.child("siteIcon")->isVisible());
        QCOMPARE(card.text("name"), QStringLiteral("Editor"));
    }

    // While the switch waits, the button counts down with its digits in cells of one width (the
    // label keeps still) and the hint shows; a press on it cuts the wait.
    void theCountdownKeepsStill()
    {
        Card card;
        card.block(Gate::Blocked::Kind::site);
        card.show();
        QVERIFY(!card.child("hint")->isVisible());
        card.engine.requestSwitch(card.engine.modes().at(1));
        QVERIFY(card.model.isSwitching());
        QVERIFY(card.child("hint")->isVisible());

        auto* label = qobject_cast<TextLabel*>(
            QmlViewRig::find(card.child("switch"), QStringLiteral("label")));
        QVERIFY(label);
        const qreal width = label->implicitWidth();
        QStringList shown;
        for (int second = 0; second < 4; ++second) {
            shown.append(card.text("switch"));
            QCOMPARE(label->implicitWidth(), width);
            card.platform.clock.advance(1);
        }
        QCOMPARE(shown.first(), QStringLiteral("Switching in 0:10"));
        QCOMPARE(shown.last(), QStringLiteral("Switching in 0:07"));
        card.rig.click(card.child("switch"));
        QCOMPARE(card.switches, 1);
    }
};

QTEST_MAIN(GateViewTest)
#include "GateViewTest.moc"
