/*
 * Checks the cards for held messages, both as model texts and as real QML views in a window.
 * Messages are posted to the rig's notifications, read in by settle(), and then show up as an
 * alert or, after a mode change, as a digest. The tests find the items of a view by name, move and
 * click the pointer on them, and look at what the held messages and the recording callbacks
 * report. Posts must be settled before anything is checked, and the views must go before the
 * models they show.
 */
#include "Pelorin/Core/HeldMessages.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Kit/ColorMix.h"
#include "Pelorin/UI/Dock/Cards/DigestCardModel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/Cards/HeldCardModel.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <limits>

// Qt needs this to link in a static QML plugin, since no other code here refers to it.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// A delay of 0 means entering the mode takes no wait; the card for such a mode shows none.
Mode makeMode(const QString& id, const QString& name, const QStringList& apps, Tint tint,
              double delay = 0)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = QStringLiteral("pencil");
    mode.tint = tint;
    mode.apps = apps;
    mode.entryDelay = delay;
    return mode;
}

// Writing (current) and Social, whose chat app is installed and whose pager app is not.
struct Models : DockRig {
    // The "<b>" in the name shows whether a view treats a mode's name as markup. The 30 is the
    // wait in seconds that the "Go to" button announces.
    Models()
        : DockRig({makeMode("writing", "Writing", {"editor"}, Tint::amber),
                   makeMode("social", "Social <b>", {"chat", "pager"}, Tint::green, 30)},
                  {"editor", "chat"}, {}, {{"editor", "Editor"}, {"chat", "Chat"}})
    {
        // These callbacks hold `this`, so a Models has to stay where it was made. The switch and
        // open callbacks only write down what was asked for: the engine stays in Writing, and a
        // test that needs a mode change calls modeChanged() itself.
        HeldMessages& held = heldMessages;
        held.current = [this] { return std::optional(engine.current()); };
        held.modes = [this] { return engine.modes(); };
        held.isQuiet = [] { return false; };
        // A message with this word in its title becomes an alert at once instead of only being
        // counted.
        held.breakThrough = [] { return QStringList{QStringLiteral("urgent")}; };
        held.onSwitch = [this](const Mode& mode) { switched.append(mode.id); };
        held.openApp = [this](const QString& bundleID) { opened.append(bundleID); };
        settle();
    }

    // Reads until what was posted before has been taken in.
    void settle()
    {
        // A read may already be under way and miss the latest post, so one more isn't enough; the
        // second starts after it.
        const int target = platform.notifications.reads() + 2;
        // Each try asks for another refresh and then looks at the count. The extra parentheses
        // keep the macro from taking the comma as a separator between arguments.
        QTRY_VERIFY((heldMessages.refresh(), platform.notifications.reads() >= target));
    }

    void post(const QString& app, const QString& title, const QString& body,
              const QString& subtitle = QString(), int minutes = 0)
    {
        // Times count from a fixed moment, so the order of messages depends on `minutes` and not
        // on how fast the test runs: 4 means 240 seconds after the base.
        platform.notifications.post(app, title, body, subtitle,
                                    QDateTime::fromSecsSinceEpoch(1'800'000'000 + minutes * 60));
    }

    // 0 is Writing, the current mode, and 1 is Social, which holds the messages of chat and pager.
    Mode mode(int index) { return engine.modes().at(index); }

    DockEdge edge{Preferences::DockPosition::bottom};
    QStringList switched;
};

} // namespace

class HeldCardsQmlTest : public QObject {
    Q_OBJECT

    QQuickItem* show(const QString& file, const QVariantMap& properties)
    {
        // The window is at least 900 by 500, and 20 larger than the item where that is more; a
        // card 390 wide still gets 900.
        QQuickItem* item = m_qml->make(file, properties);
        // Room for what a view grows (the dock's cards) after it is shown.
        return m_qml->show(item,
                           QSize(qMax(900, int(item->implicitWidth()) + 20),
                                 qMax(500, int(item->implicitHeight()) + 20)));
    }

    // Reads the text from the item in the view, so a binding that is missing or wrong is noticed
    // even when the model is right.
    static QString text(QQuickItem* root, const QString& name)
    {
        return QmlViewRig::child(root, name)->property("text").toString();
    }

    std::unique_ptr<Models> m_models;
    std::unique_ptr<QmlViewRig> m_qml;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Makes any warning fail the test, QML binding errors included. Qt Test drops the pattern
        // after each test function, so it is set anew here.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_models = std::make_unique<Models>();
        m_qml = std::make_unique<QmlViewRig>();
        // Has to be in place before a view is made, as the views ask the engine for app icons by
        // way of this provider.
        AppIconProvider::install(m_qml->engine(), m_models->workspace);
    }

    void cleanup()
    {
        // The engine, its views and the models kept with them refer to m_models, so they have to
        // go first.
        m_qml.reset();
        m_models.reset();
    }

    void goText_data()
    {
        QTest::addColumn<double>("wait");
        QTest::addColumn<QString>("text");
        QTest::newRow("30 s") << 30.0 << "Go to Social (30s wait)";
        // Cut, not rounded: 12.9 gives 12, where rounding would give 13.
        QTest::newRow("cut to whole seconds") << 12.9 << "Go to Social (12s wait)";
        QTest::newRow("none") << 0.0 << "Go to Social";
        QTest::newRow("below none") << -1.0 << "Go to Social";
        // NaN is neither above nor below 0, and turning it or infinity into an integer is
        // undefined in C++, so both must be sorted out before the seconds are cut.
        QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << "Go to Social";
        QTest::newRow("endless") << std::numeric_limits<double>::infinity() << "Go to Social";
    }
    void goText()
    {
        QFETCH(double, wait);
        QFETCH(QString, text);
        QCOMPARE(HeldCardModel::goText(QStringLiteral("Social"), wait), text);
    }

    void cardTexts()
    {
        // Each part brings its own separator, so an empty one leaves no stray dot.
        QCOMPARE(HeldCardModel::sourceSuffix("Team", "Chat"), QStringLiteral(" · Team · Chat"));
        QCOMPARE(HeldCardModel::sourceSuffix("", "Chat"), QStringLiteral(" · Chat"));
        QCOMPARE(HeldCardModel::sourceSuffix("", ""), QString());

        QCOMPARE(DigestCardModel::countText(1), QStringLiteral("1 message held"));
        QCOMPARE(DigestCardModel::countText(7), QStringLiteral("7 messages held"));
        QCOMPARE(DigestCardModel::urgentText(0), QString());
        QCOMPARE(DigestCardModel::urgentText(1), QStringLiteral(" · 1 needs you"));
        QCOMPARE(DigestCardModel::urgentText(2), QStringLiteral(" · 2 need you"));
        // Four messages have rows of their own and only the rest is counted: 4 leaves nothing to
        // say, 5 leaves 1 and 12 leaves 8.
        QCOMPARE(DigestCardModel::moreText(4), QString());
        QCOMPARE(DigestCardModel::moreText(5), QStringLiteral("1 more in the notification list"));
        QCOMPARE(DigestCardModel::moreText(12), QStringLiteral("8 more in the notification list"));
        QCOMPARE(DigestCardModel::rowAccessibleName("Ann", "Chat", "hi", std::nullopt),
                 QStringLiteral("Ann, Chat: hi"));
        // A reason that is present but empty still adds its part; only nullopt leaves it out.
        QCOMPARE(DigestCardModel::rowAccessibleName("Ann", "Chat", "hi", QString()),
                 QStringLiteral("Ann, Chat: hi. Time-sensitive: "));
    }

    // The alert card: the message as plain text, coloured after the mode that holds it; "Later"
    // puts it away while the pointer is still on it, "Go to" asks for the switch.
    void heldCard()
    {
        Models& models = *m_models;
        // Does three jobs: "urgent" lets the message through as an alert, the tags test for plain
        // text, and the 80 letters are too wide for the card.
        const QString longTitle = QStringLiteral("<b>urgent</b> ") + QString(80, QLatin1Char('w'));
        models.post("chat", longTitle, "line one\nline two\nline three", "Team");
        models.settle();
        QVERIFY(models.heldMessages.alert());

        auto& card = m_qml->keep(
            new HeldCardModel(models.heldMessages, models.workspace, models.platform.appDirectory));
        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view =
            show("HeldCard.qml",
                 {{"card", QVariant::fromValue(&card)}, {"dock", QVariant::fromValue(&dock)}});
        QCOMPARE(view->implicitWidth(), 390.0);
        QCOMPARE(text(view, "title"), longTitle);
        QCOMPARE(text(view, "source"), QStringLiteral(" · Team · Chat"));
        QCOMPARE(text(view, "heldFor"), QStringLiteral(" · held for Social <b>"));
        QCOMPARE(m_qml->child(view, "title")->property("textFormat").toInt(), int(Qt::PlainText));
        // The title gives way; "held for" stays whole.
        QVERIFY(m_qml->child(view, "title")->property("truncated").toBool());
        QQuickItem* heldFor = m_qml->child(view, "heldFor");
        QCOMPARE(heldFor->width(), heldFor->implicitWidth());
        // The right end has to lie within the 12 wide margin, at 378 of 390; the 0.5 allows for
        // rounding.
        QVERIFY(heldFor->mapToItem(view, QPointF(heldFor->width(), 0)).x() <= 390 - 12 + 0.5);
        // The body has three lines, so two shown and cut off proves the limit.
        QCOMPARE(m_qml->child(view, "body")->property("lineCount").toInt(), 2);
        QVERIFY(m_qml->child(view, "body")->property("truncated").toBool());
        QVERIFY(m_qml->child(view, "reason")->isVisible());
        QCOMPARE(text(view, "why"), QStringLiteral(" · from ") + longTitle);
        QCOMPARE(text(view, "goText"), QStringLiteral("Go to Social <b> (30s wait)"));
        // Green belongs to Social, which holds the message; the current mode, Writing, would give
        // amber.
        QCOMPARE(card.tint(), Tint(Tint::green).color());
        QCOMPARE(card.goTop(), ColorMix::mix(Tint(Tint::green).color(), Qt::white, 0.12));
        QVERIFY(m_qml->child(view, "appIcon")->isVisible());

        m_qml->moveTo(view, QPointF(5, 5));
        QTRY_VERIFY(models.heldMessages.isHovered());
        m_qml->click(m_qml->child(view, "later"));
        QVERIFY(!models.heldMessages.alert());
        // The pointer hasn't moved since the click, so the hover has to be let go together with
        // the alert and can't wait for a leave event.
        QVERIFY(!models.heldMessages.isHovered());
        QVERIFY(models.switched.isEmpty());

        // An app that isn't installed: named by its id, with the placeholder; no wait.
        models.heldMessages.entryDelay = [](const Mode&) { return 0.0; };
        // The same card and view now have to take on a second alert, with every text changing in
        // place.
        models.post("pager", "urgent", "");
        models.settle();
        QCOMPARE(text(view, "source"), QStringLiteral(" · pager"));
        QVERIFY(!m_qml->child(view, "appIcon")->isVisible());
        QVERIFY(m_qml->child(view, "placeholderIcon")->isVisible());
        // The entryDelay callback now answers 0 in place of the mode's own 30, so the wait is left
        // out.
        QCOMPARE(text(view, "goText"), QStringLiteral("Go to Social <b>"));
        m_qml->click(m_qml->child(view, "go"));
        QCOMPARE(models.switched, QStringList{QStringLiteral("social")});
        QVERIFY(!models.heldMessages.alert());
    }

    // The digest card: the mode left, the counts, the four newest as rows, the rest counted; the
    // close button shows only under the pointer; a row opens its app.
    void digestCard()
    {
        Models& models = *m_models;
        models.post("chat", "Ann", "first");
        models.post("pager", "urgent pager", "down", "", 1);
        models.post("chat", "Bob", "second <i>x</i>", "Team", 2);
        models.post("chat", "Cy", "third", "", 3);
        models.post("chat", "Dee", "fourth", "", 4);
        models.settle();
        // All five count for Social, the one from the uninstalled pager too.
        QCOMPARE(models.heldMessages.count(models.mode(1)), 5);
        // Tells the held messages that Social was entered, which turns what it held into a digest.
        // The header still names Writing, the mode that was left.
        models.heldMessages.modeChanged(models.mode(1));
        QVERIFY(models.heldMessages.digest());

        auto& card = m_qml->keep(new DigestCardModel(models.heldMessages, models.workspace,
                                                     models.platform.appDirectory));
        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view =
            show("DigestCard.qml",
                 {{"card", QVariant::fromValue(&card)}, {"dock", QVariant::fromValue(&dock)}});
        QCOMPARE(view->implicitWidth(), 354.0);
        QCOMPARE(text(view, "header"), QStringLiteral("While you were in Writing"));
        QCOMPARE(text(view, "count"), QStringLiteral("5 messages held"));
        QCOMPARE(text(view, "urgent"), QStringLiteral(" · 1 needs you"));
        QCOMPARE(card.tint(), Tint(Tint::amber).color());
        QStringList titles;
        for (int i = 0; i < 4; ++i)
            titles.append(text(m_qml->child(view, "row" + QString::number(i)), "title"));
        // Newest first by the posted minutes, 4 down to 1. Ann's message from minute 0 is the
        // fifth and is covered by "1 more".
        QCOMPARE(titles, (QStringList{"Dee", "Cy", "Bob", "urgent pager"}));
        QVERIFY(!m_qml->find(view, "row4"));
        QCOMPARE(text(view, "more"), QStringLiteral("1 more in the notification list"));
        QQuickItem* bob = m_qml->child(view, "row2");
        QCOMPARE(text(bob, "source"), QStringLiteral(" · Team · Chat"));
        QCOMPARE(text(bob, "body"), QStringLiteral("second <i>x</i>"));
        // The reason shows only on rows that broke through, which here is just the pager's.
        QVERIFY(!m_qml->child(bob, "why")->isVisible());
        QQuickItem* pager = m_qml->child(view, "row3");
        QVERIFY(m_qml->child(pager, "why")->isVisible());
        QVERIFY(m_qml->child(pager, "placeholderIcon")->isVisible());
        QCOMPARE(card.rows().at(3).toMap().value("toolTip").toString(),
                 QStringLiteral("Open pager"));

        QQuickItem* close = m_qml->child(view, "close");
        // Checked by opacity, as the button is in the view all along and only fades in.
        QCOMPARE(close->opacity(), 0.0);
        m_qml->moveTo(bob, QPointF(5, 5));
        QTRY_COMPARE(close->opacity(), 1.0);
        QVERIFY(models.heldMessages.isHovered());
        // (Before the row's tooltip comes, which takes the pointer in a headless session.)
        QVERIFY(
            qAbs(m_qml->child(bob, "highlight")->property("color").value<QColor>().alphaF() - 0.08)
            < 0.001);
        models.platform.clock.advance(60); // held while the pointer rests on it
        QVERIFY(models.heldMessages.digest());

        m_qml->click(bob);
        QCOMPARE(models.opened, QStringList{QStringLiteral("chat")});
        QVERIFY(!models.heldMessages.digest());
        // As with the alert, the hover must end with the card although the pointer is still where
        // the row was.
        QVERIFY(!models.heldMessages.isHovered());
    }

    // In the dock, the alert stands in the card slot before the digest.
    void dockCards()
    {
        Models& models = *m_models;
        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});
        QVERIFY(!m_qml->find(view, "card:held"));
        models.post("chat", "Ann", "hi");
        models.settle();
        // Entering Social makes a digest of Ann's message. Going back to Writing leaves it
        // standing, so the next urgent post can appear as an alert beside it.
        models.heldMessages.modeChanged(models.mode(1));
        models.heldMessages.modeChanged(models.mode(0));
        models.post("pager", "urgent", "now");
        models.settle();
        QQuickItem* held = nullptr;
        QQuickItem* digest = nullptr;
        // Both lookups are repeated until the slot has made the two views; the assignments keep
        // the items for the checks below.
        QTRY_VERIFY((held = m_qml->find(view, "card:held"))
                    && (digest = m_qml->find(view, "card:digest")));
        // Retried because the cards may still be moving to their places.
        QTRY_VERIFY(held->x() + held->width() <= digest->x());
        m_qml->click(m_qml->child(held, "go"));
        QCOMPARE(models.switched, QStringList{QStringLiteral("social")});
        QTRY_VERIFY(!m_qml->find(view, "card:held"));
        // Answering the alert must not take the digest with it; each card goes with its own
        // source.
        QVERIFY(m_qml->find(view, "card:digest"));
    }
};

// The views need a GUI application, which this main function sets up.
QTEST_MAIN(HeldCardsQmlTest)
#include "HeldCardsQmlTest.moc"
