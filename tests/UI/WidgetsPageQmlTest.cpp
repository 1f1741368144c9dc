// The widget gallery page as it is drawn, over the parts of a dock rig.

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/UI/GalleryPlace.h"
#include "Pelorin/UI/SettingsSelection.h"

#include "Support/DockRig.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls in the statically linked QML module; without a reference to it the linker could drop the
// plugin, and the page's types would not be found.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// The mode starts without widgets, which searchAndDock() relies on when it checks what a click has
// added.
Mode makeMode(const QString& id, const QString& name, Tint tint)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = QStringLiteral("pencil");
    mode.tint = tint;
    return mode;
}

// The dock's parts plus the controller object the page is given. The controller is a plain QObject
// with dynamic properties, which QML reads by name. It holds bare pointers to place and selection,
// so the rig has to outlive the page.
struct Rig : DockRig {
    Rig() : DockRig({makeMode("w", "Writing", Tint::blue), makeMode("b", "Building", Tint::coral)})
    {
        controller.setProperty("galleryPlace", QVariant::fromValue<QObject*>(&place));
        controller.setProperty("settingsSelection", QVariant::fromValue<QObject*>(&selection));
    }

    GalleryPlace place{parts()};
    SettingsSelection selection;
    QObject controller;
};

// The item of that name in the visual tree under `root`.
QQuickItem* find(QQuickItem* root, const QString& name)
{
    // Searches depth first through childItems() and not findChild(), because items made by a
    // repeater hang in the visual tree only. The root itself is not tested.
    for (QQuickItem* item : root->childItems()) {
        if (item->objectName() == name)
            return item;
        if (QQuickItem* found = find(item, name))
            return found;
    }
    return nullptr;
}

// Looks at direct children only and keeps their order. The 8 is the length of "section:", so
// "section:Fun" gives "Fun".
QStringList shownSections(QQuickItem* root)
{
    QStringList titles;
    for (QQuickItem* item : root->childItems()) {
        if (item->objectName().startsWith(QLatin1String("section:")) && item->isVisible())
            titles.append(item->objectName().mid(8));
    }
    return titles;
}

} // namespace

class WidgetsPageQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to test locations, away from the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Holds for the current test function only, which is why it is set again before each one.
        // Any warning, a QML binding error included, then fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_rig = std::make_unique<Rig>();
        m_engine = std::make_unique<QQmlEngine>();
        QQmlComponent component(m_engine.get(),
                                QUrl(QStringLiteral("qrc:/Pelorin/UI/WidgetsPage.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_page = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"controller", QVariant::fromValue<QObject*>(&m_rig->controller)}}));
        QVERIFY2(m_page, qPrintable(component.errorString()));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(700, 800);
        // The parent item puts the page in the window's scene; the QObject parent set next makes
        // the window its owner, so deleting the window deletes the page.
        m_page->setParentItem(m_window->contentItem());
        m_page->setParent(m_window.get());
        m_page->setWidth(700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Grabbing the window renders it, so a frame has been drawn before the test begins.
        QVERIFY(!m_window->grabWindow().isNull());
    }

    // The window goes first and takes the page with it, then the engine, and last the rig whose
    // controller the page is bound to. m_page dangles from here until the next init().
    void cleanup()
    {
        m_window.reset();
        m_engine.reset();
        m_rig.reset();
    }

    // Every widget model runs while the page is there, and no longer.
    void galleryOpenWhileShown()
    {
        QVERIFY(m_rig->widgets.isGalleryOpen());
        // A hidden window shows nothing, so nothing runs for it.
        m_window->hide();
        QVERIFY(!m_rig->widgets.isGalleryOpen());
        m_window->show();
        QVERIFY(m_rig->widgets.isGalleryOpen());
        // Deletes the page too. The reset in cleanup() then finds an empty pointer and does
        // nothing.
        m_window.reset();
        QVERIFY(!m_rig->widgets.isGalleryOpen());
    }

    // All eight categories, two items a line at this width, each preview the dock's card height
    // (medium, tall) plus 54.
    void layout()
    {
        QCOMPARE(shownSections(m_page),
                 (QStringList{"Focus", "Time & Calendar", "Everyday", "Fun", "Media", "Building",
                              "Business", "System"}));
        QQuickItem* timer = find(m_page, "item:timer");
        QQuickItem* note = find(m_page, "item:note");
        QVERIFY(timer && note);
        QCOMPARE(timer->y(), note->y());
        // The same y and a clear step to the right show that the note is the second item of the
        // timer's line.
        QVERIFY(note->x() > timer->x() + 290);
        // The preview is the item's second child; 68 for the card and 54 more make 122.
        QCOMPARE(timer->childItems().at(1)->height(), 68.0 + 54.0);
    }

    // Typing in the search narrows the sections; "Dock" puts the kind into the edited mode's
    // dock and flips to its present state.
    void searchAndDock()
    {
        QQuickItem* search = find(m_page, "search");
        QVERIFY(search);
        // Keys sent to the window go to the item with focus, so the search field must have it
        // before the typing starts.
        search->forceActiveFocus();
        for (char key : {'C', 'P', 'U'})
            QTest::keyClick(m_window.get(), key);
        QTRY_COMPARE(shownSections(m_page), QStringList{"System"});

        // Chooses the second mode as the one being edited, so the button takes on its coral tint
        // and the click must leave mode "w" alone.
        m_rig->selection.setWidgetsMode(QStringLiteral("b"));
        QQuickItem* dock = find(m_page, "dock:system");
        QVERIFY(dock);
        QCOMPARE(dock->property("systemImage").toString(), QStringLiteral("plus"));
        QCOMPARE(dock->property("color").value<QColor>(), Tint(Tint::coral).color());
        // The click is given in window coordinates, so the button's centre is mapped from its own.
        const QPointF centre = dock->mapToScene(QPointF(dock->width() / 2, dock->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(m_rig->engine.modeWithID("b")->widgets,
                 (QList<WidgetItem>{{DockWidget::system, WidgetSize::medium}}));
        QVERIFY(m_rig->engine.modeWithID("w")->widgets.isEmpty());
        QCOMPARE(dock->property("systemImage").toString(), QStringLiteral("checkmark"));
        QCOMPARE(dock->property("prominent").toBool(), false);
    }

    // In a scrolling view, only the items near its visible part build their previews; an item
    // scrolled to keeps its preview.
    void previewsBuildNearTheView()
    {
        QQmlComponent component(m_engine.get());
        // The URL is only the base for resolving names, since the source is given here as text.
        // The view is 500 high while its content is as high as the page, which leaves something to
        // scroll.
        component.setData("import QtQuick\nimport Pelorin.UI\n"
                          "Flickable { width: 700; height: 500; contentHeight: page.height\n"
                          "  property QtObject pageController\n"
                          "  WidgetsPage { id: page; width: 700; controller: pageController } }",
                          QUrl(QStringLiteral("qrc:/Pelorin/UI/ScrollingWidgetsPage.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        auto* view = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"pageController", QVariant::fromValue<QObject*>(&m_rig->controller)}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        view->setParentItem(m_window->contentItem());
        view->setParent(m_window.get());
        m_page->setVisible(false);
        QTRY_VERIFY(find(view, "card:timer"));
        // An absence cannot be waited for: the pause gives a preview that should not be built the
        // time to appear.
        QTest::qWait(200);
        QVERIFY(!find(view, "card:onAir"));
        // The content's height less the view's 500 is the lowest scroll position, where the last
        // items show.
        view->setProperty("contentY", view->property("contentHeight").toReal() - 500);
        QTRY_VERIFY(find(view, "card:onAir"));
        view->setProperty("contentY", 0);
        // Checked at once, without retrying: the preview has to have survived the scroll back, not
        // been built again.
        QVERIFY(find(view, "card:onAir"));
        QVERIFY(find(view, "card:timer"));
    }

private:
    // Members are destroyed in reverse order, so this order also takes down the window before the
    // engine and the engine before the rig.
    std::unique_ptr<Rig> m_rig;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Owned by the window, not by the test.
    QQuickItem* m_page = nullptr;
};

QTEST_MAIN(WidgetsPageQmlTest)
#include "WidgetsPageQmlTest.moc"
