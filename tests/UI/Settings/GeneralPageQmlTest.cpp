#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/HotKeys.h"
#include "Pelorin/Core/LoginItem.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/FakeGlobalKeyGrabber.h"
#include "Support/FakeLaunchAtLogin.h"
#include "Support/FakeSystemAppearance.h"
#include "Support/QmlViewRig.h"
#include "Support/SteppedClock.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// What the general page reads of the application controller.
class StubController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* preferences MEMBER preferences CONSTANT)
    Q_PROPERTY(QObject* hotKeys MEMBER hotKeys CONSTANT)
    Q_PROPERTY(QObject* focus MEMBER focus CONSTANT)
    Q_PROPERTY(QObject* loginItem MEMBER loginItem CONSTANT)
    Q_PROPERTY(bool recordingShortcut MEMBER recordingShortcut)
public:
    QObject* preferences = nullptr;
    QObject* hotKeys = nullptr;
    QObject* focus = nullptr;
    QObject* loginItem = nullptr;
    bool recordingShortcut = false;
};

struct Parts {
    Parts()
    {
        controller.preferences = &preferences;
        controller.hotKeys = &hotKeys;
        controller.focus = &focus;
        controller.loginItem = &loginItem;
    }
    SteppedClock clock;
    Defaults defaults{QString()};
    FakeSystemAppearance appearance;
    Preferences preferences{defaults, appearance};
    FakeGlobalKeyGrabber grabber;
    HotKeys hotKeys{grabber};
    FocusSession focus{defaults, clock};
    FakeLaunchAtLogin launchAtLogin;
    LoginItem loginItem{launchAtLogin};
    StubController controller;
};

// The page in a window, as the settings window shows it.
QQuickItem* showPage(QmlViewRig& qml, Parts& parts)
{
    QQuickItem* page = qml.make(
        QStringLiteral("GeneralPage.qml"),
        {{QStringLiteral("controller"), QVariant::fromValue<QObject*>(&parts.controller)}});
    page->setWidth(700);
    qml.show(page, QSize(760, 800));
    return page;
}

} // namespace

class GeneralPageQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void pageShowsThePartsAndTheRecorderHoldsTheHotKeys()
    {
        Parts parts;
        parts.preferences.setModeModifiers(Shortcut::optionKey);
        parts.grabber.holdElsewhere('5', Shortcut::optionKey);
        parts.hotKeys.registerShortcut(Shortcut::digit(4, Shortcut::optionKey), [] {});

        QmlViewRig qml;
        QQuickItem* page = showPage(qml, parts);

        for (const char* card : {"startupCard", "focusCard", "shortcutsCard", "sortingCard"})
            QVERIFY2(qml.find(page, QString::fromLatin1(card)), card);
        QCOMPARE(qml.child(page, "modesRow")->property("status").toString(),
                 QStringLiteral("Some are taken by another app"));
        QCOMPARE(qml.child(page, "modeModifiers")->property("text").toString(),
                 QStringLiteral("Alt+1–9"));
        // The standard focus key to begin with: no way back to it is offered.
        QCOMPARE(qml.child(page, "recorderLabel")->property("text").toString(),
                 QStringLiteral("Super+Alt+F"));
        QVERIFY(!qml.child(page, "recorderReset")->isVisible());

        // Listening holds the hot keys; an accepted key is stored and hands them back.
        QQuickItem* capsule = qml.child(page, "recorderCapsule");
        qml.click(capsule);
        QVERIFY(parts.controller.recordingShortcut);
        QCOMPARE(qml.child(page, "recorderLabel")->property("text").toString(),
                 QStringLiteral("Type shortcut…"));
        QTest::keyClick(qml.window(), Qt::Key_3, Qt::AltModifier);
        QCOMPARE(qml.child(page, "recorderMessage")->property("text").toString(),
                 QStringLiteral("That one switches modes"));
        QVERIFY(parts.controller.recordingShortcut);
        QTest::keyClick(qml.window(), Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!parts.controller.recordingShortcut);
        QCOMPARE(parts.preferences.focusShortcut(),
                 (Shortcut{'g', Shortcut::controlKey | Shortcut::optionKey, QStringLiteral("G")}));
        QCOMPARE(qml.child(page, "recorderLabel")->property("text").toString(),
                 QStringLiteral("Ctrl+Alt+G"));
        QVERIFY(qml.child(page, "recorderReset")->isVisible());
    }

    // A picker's entries are there while its menu is open: one chosen is stored; once the menu
    // has closed they are gone, so the page can go at any time after (as it does whenever
    // another pane is shown) and nothing of it is deleted twice.
    void pickerChoosesAndItsPageCanGo()
    {
        Parts parts;
        parts.preferences.setModeModifiers(Shortcut::optionKey);
        QmlViewRig qml;
        QQuickItem* page = showPage(qml, parts);
        QQuickItem* picker = qml.child(page, "modeModifiers");
        const auto entry = [&](const QString& title) {
            return QmlViewRig::find(qml.window()->contentItem(), QStringLiteral("entry:") + title);
        };

        for (int round = 0; round < 2; ++round) {
            QVERIFY(!entry(QStringLiteral("Ctrl+1–9")));
            qml.click(picker);
            QTRY_VERIFY(entry(QStringLiteral("Ctrl+1–9"))
                        && entry(QStringLiteral("Ctrl+1–9"))->isVisible());
            // Opened once more, the menu has each entry once.
            QObject* menu = picker->findChild<QObject*>(QStringLiteral("menu"));
            QVERIFY(menu);
            // Clicked only once the menu is fully open and laid out where a frame shows it: on
            // a busy machine the entries can still be placed after they first turn visible.
            QTRY_VERIFY(menu->property("opened").toBool());
            qml.draw();
            QCOMPARE(menu->property("count").toInt(), picker->property("entries").toList().size());
            qml.click(entry(QStringLiteral("Ctrl+1–9")));
            QTRY_COMPARE(parts.preferences.modeModifiers(), Shortcut::controlKey);
            QTRY_COMPARE(picker->property("text").toString(), QStringLiteral("Ctrl+1–9"));
            QTRY_VERIFY(!entry(QStringLiteral("Ctrl+1–9")));
            parts.preferences.setModeModifiers(Shortcut::optionKey);
        }

        // Opened and shut without a choice, then the page goes.
        qml.click(picker);
        QTRY_VERIFY(entry(QStringLiteral("Ctrl+1–9")));
        QTest::keyClick(qml.window(), Qt::Key_Escape);
        QTRY_VERIFY(!entry(QStringLiteral("Ctrl+1–9")));
        QCOMPARE(parts.preferences.modeModifiers(), Shortcut::optionKey);
        page->deleteLater();
        QTRY_VERIFY(!QmlViewRig::find(qml.window()->contentItem(), QStringLiteral("modeModifiers")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(50);
    }
};

QTEST_MAIN(GeneralPageQmlTest)
#include "GeneralPageQmlTest.moc"
