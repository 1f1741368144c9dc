/*
 * Drives two settings pages with simulated clicks and keys in a shown window, and checks both the
 * items on screen and the models behind them. Each test first builds its models, sets them as
 * properties of the shared controller and only then calls show(), which loads the page and puts it
 * into a new window. Items are found by object name, with nested lookups to pick a row and then a
 * part in it. The engine is made and the window dropped around each test, while the controller
 * stays.
 */
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/UI/AccountsPageModel.h"
#include "Pelorin/UI/SettingsSelection.h"

#include "Support/FakePlatform.h"
#include "Support/ModeEditorRig.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The view module is a static library: import its plugin so the engine registers its types.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// What the modes and accounts pages read of the application controller.
class Controller : public QObject {
    Q_OBJECT
public:
    // Called by name from QML, hence invokable; it counts the calls in place of opening an editor.
    Q_INVOKABLE void callShowModeEditor() { ++editorOpenings; }
    int editorOpenings = 0;
};

} // namespace

// The modes and accounts pages of the settings window, loaded and driven with the pointer.
class SettingsModesAccountsQmlTest : public QObject {
    Q_OBJECT

private:
    // Makes the page from its file in a window 640 wide and checks that it loaded without a
    // warning.
    QQuickItem* show(const QString& file)
    {
        QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/Pelorin/UI/") + file));
        if (!component.isReady())
            qFatal("%s", qPrintable(component.errorString()));
        auto* item = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue<QObject*>(&m_controller)},
             {QStringLiteral("width"), 640}}));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        m_window = std::make_unique<QQuickWindow>();
        // Tall enough for the page's implicit height, so that clicks land inside the window
        // without scrolling; a page with no implicit height still gets 100.
        m_window->resize(640, qMax(100, int(item->implicitHeight())));
        item->setParentItem(m_window->contentItem());
        item->setParent(m_window.get());
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qFatal("window not exposed");
        return item;
    }

    // The item of that name under `root` (delegates are not QObject children of their views).
    static QQuickItem* find(QQuickItem* root, const QString& name)
    {
        // Depth first, with an item's own name tested before its children. The first match wins,
        // so a name that repeats in several rows, such as "switch", has to be searched from its
        // row.
        for (QQuickItem* item : root->childItems()) {
            if (item->objectName() == name)
                return item;
            if (QQuickItem* found = find(item, name))
                return found;
        }
        return nullptr;
    }

    // Like find() but never null: a missing name aborts the run, which lets calls be nested
    // without checks.
    static QQuickItem* child(QQuickItem* root, const QString& name)
    {
        QQuickItem* found = find(root, name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }

    static bool shown(QQuickItem* item) { return item->isVisible() && item->width() > 0; }

    // Whether a text item under `root` shows `text`.
    static bool shownText(QQuickItem* root, const QString& text)
    {
        // A hidden match does not end the search. An item without a `text` property reads as an
        // empty string, so `text` must not be empty.
        for (QQuickItem* item : root->childItems()) {
            if (item->property("text").toString() == text && shown(item))
                return true;
            if (shownText(item, text))
                return true;
        }
        return false;
    }

    // Clicks the centre in window coordinates: an unscaled item of 40 by 20 at (100, 50) is
    // clicked at (120, 60). A failed QVERIFY leaves only this helper; the failure is recorded and
    // the calling test runs on.
    void click(QQuickItem* item)
    {
        QVERIFY(shown(item));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Keys go to the item with focus, so a field must be clicked first. The text must be Latin-1,
    // as toLatin1() turns other characters into 0.
    void typeText(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window.get(), c.toLatin1());
    }

    Controller m_controller;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_engine = std::make_unique<QQmlEngine>();
    }

    void cleanup()
    {
        // The window owns the page, whose objects need their engine until they are gone.
        m_window.reset();
        m_engine.reset();
    }

    // The current mode carries the badge, the others a switch that goes through the engine;
    // "Browse Widgets" only asks for the widgets page.
    void modesPage()
    {
        // Two modes share a name, so only the id can tell which row was switched.
        ModeEditorRig rig({ModeEditorRig::make(QStringLiteral("a"), QStringLiteral("Same")),
                           ModeEditorRig::make(QStringLiteral("b"), QStringLiteral("Same")),
                           ModeEditorRig::make(QStringLiteral("c"), QStringLiteral("Notes"))});
        FakeSystemAppearance appearance;
        Preferences preferences(rig.defaults, appearance);
        SettingsSelection selection;
        selection.setPane(QStringLiteral("modes"));
        // Differs from the mode that gets switched to, so a page that wrote its own choice here
        // would be noticed below.
        selection.setWidgetsMode(QStringLiteral("c"));
        m_controller.setProperty("engine", QVariant::fromValue<QObject*>(rig.engine.get()));
        m_controller.setProperty("preferences", QVariant::fromValue<QObject*>(&preferences));
        m_controller.setProperty("settingsSelection", QVariant::fromValue<QObject*>(&selection));

        QQuickItem* page = show(QStringLiteral("ModesPage.qml"));
        QVERIFY(shown(child(child(page, "mode:a"), "currentBadge")));
        QVERIFY(!child(child(page, "mode:a"), "switch")->isVisible());
        QVERIFY(!child(child(page, "mode:b"), "currentBadge")->isVisible());
        QCOMPARE(child(child(page, "mode:c"), "shortcut")->property("text").toString(),
                 QStringLiteral("Super+Alt+3"));

        click(child(child(page, "mode:b"), "switch"));
        QCOMPARE(rig.engine->current().id, QStringLiteral("b"));
        // The engine switches within the click; the badge is polled, as its width may come with a
        // later layout.
        QTRY_VERIFY(shown(child(child(page, "mode:b"), "currentBadge")));
        QVERIFY(!child(child(page, "mode:a"), "currentBadge")->isVisible());

        // The signal is declared in QML and has no C++ member to point at, so the string form is
        // used.
        QSignalSpy openWidgets(page, SIGNAL(openWidgets()));
        click(child(page, "browseWidgets"));
        QCOMPARE(openWidgets.count(), 1);
        QCOMPARE(selection.widgetsMode(), QStringLiteral("c"));
        QCOMPARE(selection.pane(), QStringLiteral("modes"));

        click(child(page, "openEditor"));
        QCOMPARE(m_controller.editorOpenings, 1);
    }

    // A stepper writes the timer at once; a pasted key connects its row once the keyring took
    // it, and a keyring that refuses leaves the row unconnected with the error in view.
    void accountsPage()
    {
        FakePlatform platform;
        platform.keychain.items.insert(QStringLiteral("github"), QStringLiteral("ghp_old"));
        Widgets widgets(platform.services);
        // The github key was put in before Widgets was made; answering the pending requests here
        // lets the page start with that row connected.
        platform.keychain.answerAll();
        m_controller.setProperty("widgets", QVariant::fromValue<QObject*>(&widgets));

        QQuickItem* page = show(QStringLiteral("AccountsPage.qml"));
        QQuickItem* focus = child(page, "timer:workMinutes");
        click(child(focus, "up"));
        QCOMPARE(widgets.timer().workMinutes(), 30);
        QCOMPARE(child(focus, "minutes")->property("text").toString(), QStringLiteral("30 min"));
        QCOMPARE(platform.defaults.integerValue(QStringLiteral("timerWorkMinutes")), 30);

        QQuickItem* github = child(page, "account:github");
        QVERIFY(shown(child(github, "connectedLabel")));
        QVERIFY(!child(github, "keyField")->isVisible());

        QQuickItem* linear = child(page, "account:linear");
        QQuickItem* field = child(linear, "keyField");
        QQuickItem* save = child(linear, "save");
        QVERIFY(!save->isEnabled());
        click(field);
        // The blanks around the key must be trimmed: "lin_api_1" is what ends up stored.
        typeText(QStringLiteral(" lin_api_1 "));
        QVERIFY(save->isEnabled());
        click(save);
        // The field empties at the click, but the row is not connected before the keyring answers.
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!child(linear, "connectedLabel")->isVisible());
        platform.keychain.answerAll();
        QTRY_VERIFY(shown(child(linear, "connectedLabel")));
        QVERIFY(!field->isVisible());
        QCOMPARE(platform.keychain.items.value(QStringLiteral("linear")),
                 QStringLiteral("lin_api_1"));

        // From here the keyring refuses to write. Return submits like the button, the field stays
        // in view and nothing is stored.
        platform.keychain.writable = false;
        QQuickItem* sentry = child(page, "account:sentry");
        click(child(sentry, "keyField"));
        typeText(QStringLiteral("sntryu_1"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        platform.keychain.answerAll();
        QVERIFY(!child(sentry, "connectedLabel")->isVisible());
        QVERIFY(shown(child(sentry, "keyField")));
        QVERIFY(!platform.keychain.items.contains(QStringLiteral("sentry")));
        QVERIFY(shownText(sentry, AccountsPageModel::saveFailedText()));
    }
};

QTEST_MAIN(SettingsModesAccountsQmlTest)
#include "SettingsModesAccountsQmlTest.moc"
