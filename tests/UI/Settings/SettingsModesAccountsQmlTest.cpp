#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/UI/Settings/AccountsPageModel.h"
#include "Pelorin/UI/Settings/SettingsSelection.h"

#include "Support/FakePlatform.h"
#include "Support/ModeEditorRig.h"
#include "Support/QmlViewRig.h"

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
        QQuickItem* item = m_qml->make(
            file,
            {{QStringLiteral("controller"), QVariant::fromValue<QObject*>(&m_controller)},
             {QStringLiteral("width"), 640}});
        return m_qml->show(item, QSize(640, qMax(100, int(item->implicitHeight()))));
    }

    static bool shown(QQuickItem* item) { return item->isVisible() && item->width() > 0; }

    // Whether a text item under `root` shows `text`.
    static bool shownText(QQuickItem* root, const QString& text)
    {
        for (QQuickItem* item : root->childItems()) {
            if (item->property("text").toString() == text && shown(item))
                return true;
            if (shownText(item, text))
                return true;
        }
        return false;
    }

    void click(QQuickItem* item)
    {
        QVERIFY(shown(item));
        m_qml->click(item);
    }

    void typeText(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_qml->window(), c.toLatin1());
    }

    Controller m_controller;
    std::unique_ptr<QmlViewRig> m_qml;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_qml = std::make_unique<QmlViewRig>();
    }

    void cleanup() { m_qml.reset(); }

    // The current mode carries the badge, the others a switch that goes through the engine;
    // "Browse Widgets" only asks for the widgets page.
    void modesPage()
    {
        ModeEditorRig rig({ModeEditorRig::make(QStringLiteral("a"), QStringLiteral("Same")),
                           ModeEditorRig::make(QStringLiteral("b"), QStringLiteral("Same")),
                           ModeEditorRig::make(QStringLiteral("c"), QStringLiteral("Notes"))});
        FakeSystemAppearance appearance;
        Preferences preferences(rig.defaults, appearance);
        SettingsSelection selection;
        selection.setPane(QStringLiteral("modes"));
        selection.setWidgetsMode(QStringLiteral("c"));
        m_controller.setProperty("engine", QVariant::fromValue<QObject*>(rig.engine.get()));
        m_controller.setProperty("preferences", QVariant::fromValue<QObject*>(&preferences));
        m_controller.setProperty("settingsSelection", QVariant::fromValue<QObject*>(&selection));

        QQuickItem* page = show(QStringLiteral("ModesPage.qml"));
        QVERIFY(shown(m_qml->child(m_qml->child(page, "mode:a"), "currentBadge")));
        QVERIFY(!m_qml->child(m_qml->child(page, "mode:a"), "switch")->isVisible());
        QVERIFY(!m_qml->child(m_qml->child(page, "mode:b"), "currentBadge")->isVisible());
        QCOMPARE(
            m_qml->child(m_qml->child(page, "mode:c"), "shortcut")->property("text").toString(),
            QStringLiteral("Super+Alt+3"));

        click(m_qml->child(m_qml->child(page, "mode:b"), "switch"));
        QCOMPARE(rig.engine->current().id, QStringLiteral("b"));
        QTRY_VERIFY(shown(m_qml->child(m_qml->child(page, "mode:b"), "currentBadge")));
        QVERIFY(!m_qml->child(m_qml->child(page, "mode:a"), "currentBadge")->isVisible());

        QSignalSpy openWidgets(page, SIGNAL(openWidgets()));
        click(m_qml->child(page, "browseWidgets"));
        QCOMPARE(openWidgets.count(), 1);
        QCOMPARE(selection.widgetsMode(), QStringLiteral("c"));
        QCOMPARE(selection.pane(), QStringLiteral("modes"));

        click(m_qml->child(page, "openEditor"));
        QCOMPARE(m_controller.editorOpenings, 1);
    }

    // A stepper writes the timer at once; a pasted key connects its row once the keyring took
    // it, and a keyring that refuses leaves the row unconnected with the error in view.
    void accountsPage()
    {
        FakePlatform platform;
        platform.keychain.items.insert(QStringLiteral("github"), QStringLiteral("ghp_old"));
        Widgets widgets(platform.services);
        m_controller.setProperty("widgets", QVariant::fromValue<QObject*>(&widgets));

        // The page asks which services have a key; the keyring answers.
        QQuickItem* page = show(QStringLiteral("AccountsPage.qml"));
        QCOMPARE(platform.keychain.pendingCount(), WidgetAccounts::allCases().size());
        platform.keychain.answerAll();
        // The timer's card goes by the widget's name, as the gallery and the timer card call it.
        QVERIFY(QmlViewRig::shownText(m_qml->child(page, "timerCard"),
                                      QStringLiteral("Focus timer")));
        QQuickItem* focus = m_qml->child(page, "timer:workMinutes");
        // The pomodoro's work phase is not called focus, which names the focus session.
        QCOMPARE(m_qml->child(focus, "rowTitle")->property("text").toString(),
                 QStringLiteral("Work"));
        click(m_qml->child(focus, "up"));
        QCOMPARE(widgets.timer().workMinutes(), 30);
        QCOMPARE(m_qml->child(focus, "minutes")->property("text").toString(),
                 QStringLiteral("30 min"));
        QCOMPARE(platform.defaults.integerValue(QStringLiteral("timerWorkMinutes")), 30);

        QQuickItem* github = m_qml->child(page, "account:github");
        QQuickItem* githubLabel = m_qml->child(github, "connectedLabel");
        QVERIFY(shown(githubLabel));
        QVERIFY(!m_qml->child(github, "keyField")->isVisible());
        // Saved, and not yet used by a card: not claimed to work.
        QCOMPARE(githubLabel->property("text").toString(),
                 QStringLiteral("Saved, not checked yet"));
        widgets.accounts().setChecked(WidgetAccounts::Service::github, true);
        QTRY_COMPARE(githubLabel->property("text").toString(), QStringLiteral("Connected"));
        QVERIFY(!m_qml->child(page, "keyringNotice")->isVisible());

        QQuickItem* linear = m_qml->child(page, "account:linear");
        QQuickItem* field = m_qml->child(linear, "keyField");
        QQuickItem* save = m_qml->child(linear, "save");
        QVERIFY(!save->isEnabled());
        click(field);
        typeText(QStringLiteral(" lin_api_1 "));
        QVERIFY(save->isEnabled());
        click(save);
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!m_qml->child(linear, "connectedLabel")->isVisible());
        platform.keychain.answerAll();
        QTRY_VERIFY(shown(m_qml->child(linear, "connectedLabel")));
        QVERIFY(!field->isVisible());
        QCOMPARE(platform.keychain.items.value(QStringLiteral("linear")),
                 QStringLiteral("lin_api_1"));

        platform.keychain.writable = false;
        QQuickItem* sentry = m_qml->child(page, "account:sentry");
        click(m_qml->child(sentry, "keyField"));
        typeText(QStringLiteral("sntryu_1"));
        QTest::keyClick(m_qml->window(), Qt::Key_Return);
        platform.keychain.answerAll();
        QVERIFY(!m_qml->child(sentry, "connectedLabel")->isVisible());
        QVERIFY(shown(m_qml->child(sentry, "keyField")));
        QVERIFY(!platform.keychain.items.contains(QStringLiteral("sentry")));
        QVERIFY(shownText(sentry, AccountsPageModel::saveFailedText()));
        // The keyring refused: the page says what to do about it.
        QTRY_VERIFY(shown(m_qml->child(page, "keyringNotice")));
        QVERIFY(shownText(page, AccountsPageModel::keyringUnreadableText()));
    }
};

QTEST_MAIN(SettingsModesAccountsQmlTest)
#include "SettingsModesAccountsQmlTest.moc"
