// The appearance page as drawn: it loads over the real models, its controls write into the look
// being edited, and leaving it hands the dock back to the system's light or dark.

#include "Pelorin/Core/ModeWallpaper.h"
#include "Pelorin/Core/Preferences.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

using TintChoice = DockAppearance::TintChoice;

// What the page reads of the application controller.
class StubController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* preferences READ preferences CONSTANT)
    Q_PROPERTY(QObject* engine READ engine CONSTANT)
    Q_PROPERTY(QObject* widgets READ widgets CONSTANT)
    Q_PROPERTY(QObject* wallpaper READ wallpaper CONSTANT)
public:
    StubController(Preferences& preferences, ModeEngine& engine, Widgets& widgets,
                   ModeWallpaper& wallpaper)
        : m_preferences(preferences), m_engine(engine), m_widgets(widgets), m_wallpaper(wallpaper)
    {
    }
    QObject* preferences() const { return &m_preferences; }
    QObject* engine() const { return &m_engine; }
    QObject* widgets() const { return &m_widgets; }
    QObject* wallpaper() const { return &m_wallpaper; }

private:
    Preferences& m_preferences;
    ModeEngine& m_engine;
    Widgets& m_widgets;
    ModeWallpaper& m_wallpaper;
};

Mode makeMode(const QString& id, Tint tint)
{
    Mode mode;
    mode.id = id;
    mode.name = id;
    mode.symbol = QStringLiteral("star");
    mode.tint = tint;
    return mode;
}

struct Models : DockRig {
    Models() : DockRig({makeMode("a", Tint::teal)}) {}

    ModeWallpaper wallpaper{platform.defaults, platform.screens, platform.clock};
    StubController controller{preferences, engine, widgets, wallpaper};
};

} // namespace

class AppearancePageQmlTest : public QObject {
    Q_OBJECT

private:
    QQuickItem* child(const QString& name)
    {
        return QmlViewRig::child(m_qml->window()->contentItem(), name);
    }
    // Shows the page, 700 wide, in a window tall enough for all of it.
    QQuickItem* showPage()
    {
        QQuickItem* page =
            m_qml->make("AppearancePage.qml",
                        {{"controller", QVariant::fromValue<QObject*>(&m_models->controller)}});
        page->setWidth(700);
        m_qml->show(page, QSize(700, 200));
        QQuickWindow* window = m_qml->window();
        // The column knows its height once it has laid its cards out.
        if (!QTest::qWaitFor([page] { return page->height() > 200; }))
            qFatal("the page has no height");
        window->resize(700, int(page->height()));
        if (!QTest::qWaitFor([&] { return window->height() == int(page->height()); }))
            qFatal("the window did not take the page's height");
        return page;
    }

    std::unique_ptr<Models> m_models;
    std::unique_ptr<QmlViewRig> m_qml;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_models = std::make_unique<Models>();
        m_qml = std::make_unique<QmlViewRig>();
    }

    void cleanup()
    {
        m_qml.reset();
        m_models.reset();
    }

    void theControlsWriteTheLookBeingEdited()
    {
        Preferences& preferences = m_models->preferences;
        m_models->platform.systemAppearance.setDark(true);
        showPage();
        QVERIFY(!child("editingRow")->isVisible());

        m_qml->click(child("matchSystem")->findChild<QQuickItem*>("toggleSwitch"));
        QVERIFY(preferences.matchSystem());
        QVERIFY(child("editingRow")->isVisible());
        // The dark system's look is edited, and nothing is chosen yet.
        QCOMPARE(preferences.editingDark(), std::nullopt);

        m_qml->click(child("preset:Obsidian"));
        QCOMPARE(preferences.darkAppearance().material, DockAppearance::Material::solid);
        QCOMPARE(preferences.lightAppearance(), DockAppearance());
        QVERIFY(child("preset:Obsidian")->property("isSelected").toBool());
        QVERIFY(!child("preset:Paper")->property("isSelected").toBool());

        // Edit the light look instead: the dock shows it while the page is shown.
        m_qml->click(child("segment:Light mode"));
        QCOMPARE(preferences.editingDark(), std::optional<bool>(false));
        m_qml->click(child("tint:Teal"));
        QCOMPARE(preferences.lightAppearance().tint,
                 TintChoice::color(DockAppearance::swatches().at(6).color));
        QCOMPARE(preferences.darkAppearance().material, DockAppearance::Material::solid);

        // The strength row follows the tint.
        QCOMPARE(child("strengthRow")->opacity(), 1.0);
        m_qml->click(child("tint:none"));
        QCOMPARE(preferences.lightAppearance().tint, TintChoice::none());
        QCOMPARE(child("strengthRow")->opacity(), 0.5);
        QVERIFY(!child("strength")->isEnabled());

        // One screen: no screen picker.
        QVERIFY(!child("screenRow")->isVisible());

        // Leaving the page (its pane switched away) hands the dock back to the system.
        m_qml->close();
        QCOMPARE(preferences.editingDark(), std::nullopt);
        QCOMPARE(preferences.appearance(), preferences.darkAppearance());
    }

    // A click in the corner of a swatch, outside its circle, does nothing.
    void onlyTheSwatchCircleTakesClicks()
    {
        showPage();
        QQuickItem* pink = child("tint:Pink");
        m_qml->click(pink, QPointF(1, 1));
        QCOMPARE(m_models->preferences.appearance().tint, TintChoice::none());
        m_qml->click(pink);
        QCOMPARE(m_models->preferences.appearance().tint.kind(), TintChoice::Case::color);
    }
};

QTEST_MAIN(AppearancePageQmlTest)
#include "AppearancePageQmlTest.moc"
