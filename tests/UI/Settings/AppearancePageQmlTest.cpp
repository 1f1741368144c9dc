// The appearance page as drawn: it loads over the real models, its controls write into the look
// being edited, and leaving it hands the dock back to the system's light or dark. Drawn by the
// software renderer, as Pelorin draws its windows.

#include "Pelorin/Core/ModeWallpaper.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Widgets/DesktopAppearance.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QAccessible>
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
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
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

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

    void anyColourOpensAPickerOfItsOwn_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The well's picker draws its square with plain gradients, follows the theme, and writes
    // every colour picked in it at once; Escape closes it, Return takes the colour shown.
    void anyColourOpensAPickerOfItsOwn()
    {
        QFETCH(bool, dark);
        DesktopAppearance& theme = DesktopAppearance::instance();
        const auto restore = qScopeGuard([&theme] { theme.setDark(false); });
        theme.setDark(dark);
        Preferences& preferences = m_models->preferences;
        showPage();

        m_qml->click(child("tint:custom"));
        QQuickItem* square = child("tintColorPicker:square");
        QQuickItem* strip = child("tintColorPicker:hue");
        QTRY_VERIFY(square->isVisible());
        QVERIFY(square->hasActiveFocus());
        // Assistive tools read what the square and the strip are.
        for (const auto& [item, name] :
             {std::pair{square, "Saturation and brightness"}, std::pair{strip, "Hue"}}) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
            QVERIFY(face);
            QCOMPARE(face->text(QAccessible::Name), QString::fromLatin1(name));
        }
        // Opening shows the well's colour (the mode's, teal) and writes nothing.
        QCOMPARE(preferences.appearance().tint, TintChoice::none());
        const QColor teal = Tint(Tint::teal).color();

        // Pixels of the square, inside its frame.
        const auto pixel = [this](QQuickItem* item, QPointF at) {
            const QImage image = m_qml->draw();
            return image.pixelColor(item->mapToScene(at).toPoint());
        };
        // Drawn colours may be a few steps off; written ones only by rounding.
        const auto near = [](const QColor& seen, const QColor& wanted, int tolerance = 16) {
            const int off =
                qMax(qAbs(seen.red() - wanted.red()),
                     qMax(qAbs(seen.green() - wanted.green()), qAbs(seen.blue() - wanted.blue())));
            if (off > tolerance)
                qWarning("saw %s, not %s", qPrintable(seen.name()), qPrintable(wanted.name()));
            return off <= tolerance;
        };
        const qreal w = square->width();
        const qreal h = square->height();
        const QColor hue = QColor::fromHsvF(teal.hsvHueF(), 1, 1);
        QVERIFY(near(pixel(square, {w - 4, 4}), hue));
        QVERIFY(near(pixel(square, {4, 4}), Qt::white));
        QVERIFY(near(pixel(square, {w / 2, h - 4}), Qt::black));

        // The picker stands on the settings window's card colour, dark in the dark theme.
        QQuickItem* cancel = child("tintColorPicker:cancel");
        const QColor ground = pixel(cancel, {-20, cancel->height() / 2});
        QVERIFY2(dark ? ground.lightnessF() < 0.3 : ground.lightnessF() > 0.9,
                 qPrintable(ground.name()));

        // A click in the square writes its colour at once: three quarters across, a quarter down.
        m_qml->click(square, {w * 0.75, h * 0.25});
        const auto written = [&preferences] {
            const std::optional<RGBColor> rgb = preferences.appearance().tint.rgb();
            return rgb ? rgb->color() : QColor();
        };
        QVERIFY(near(written(), QColor::fromHsvF(teal.hsvHueF(), 0.75, 0.75), 2));

        // The strip's middle is cyan: the square's corner follows, and the colour with it.
        m_qml->click(strip, {strip->width() / 2, strip->height() / 2});
        QVERIFY(near(written(), QColor::fromHsvF(0.5, 0.75, 0.75), 2));
        QVERIFY(near(pixel(square, {w - 4, 4}), Qt::cyan));
        // For a look by eye: the new colour over the one the picker opened with.
        if (const QString folder = qEnvironmentVariable("PELORIN_SCREENSHOT_DIR");
            !folder.isEmpty())
            m_qml->draw().save(QDir(folder).filePath(
                QStringLiteral("tint-color-picker-%1.png").arg(dark ? "dark" : "light")));

        // Keys: the arrows move the point, Escape closes and keeps what was picked.
        m_qml->click(square, {w * 0.5, h * 0.5});
        for (int step = 0; step < 10; ++step)
            QTest::keyClick(m_qml->window(), Qt::Key_Right);
        QVERIFY(near(written(), QColor::fromHsvF(0.5, 0.6, 0.5), 2));
        const TintChoice picked = preferences.appearance().tint;
        QTest::keyClick(m_qml->window(), Qt::Key_Escape);
        QTRY_VERIFY(!square->isVisible());
        QCOMPARE(preferences.appearance().tint, picked);

        // Typed hex, then Return: the exact colour is written and the picker closes.
        m_qml->click(child("tint:custom"));
        QTRY_VERIFY(square->isVisible());
        // Clicked where a frame shows it: the sheet is laid out by the time it is drawn.
        m_qml->draw();
        QQuickItem* field = child("tintColorPicker:hex");
        m_qml->click(field);
        QTest::keyClick(m_qml->window(), Qt::Key_A, Qt::ControlModifier);
        for (const char key : {'#', 'f', '4', 'a', '6', '2', '3'})
            QTest::keyClick(m_qml->window(), key);
        QTest::keyClick(m_qml->window(), Qt::Key_Return);
        QTRY_VERIFY(!square->isVisible());
        QCOMPARE(written(), QColor(0xf4, 0xa6, 0x23));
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
