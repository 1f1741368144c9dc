// The widget gallery page as it is drawn, over the parts of a dock rig.

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/UI/Widgets/GalleryPlace.h"
#include "Pelorin/UI/Settings/SettingsSelection.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QQmlComponent>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links the static plugin in, without which the engine would not know the types of Pelorin.UI.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

Mode makeMode(const QString& id, const QString& name, Tint tint)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = QStringLiteral("pencil");
    mode.tint = tint;
    return mode;
}

// The page reads its parts from the controller by property name, so a plain QObject with dynamic
// properties can take that place. A misspelt name raises no error here; it just makes another
// property.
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

// Looks only at direct children of `root`, in child order, and leaves out hidden sections.
// "section:Fun" gives "Fun", as the prefix is 8 characters long.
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
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Set before each test because QTest drops the setting when a test function ends; any
        // warning then fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_rig = std::make_unique<Rig>();
        m_qml = std::make_unique<QmlViewRig>();
        m_page = m_qml->make(QStringLiteral("WidgetsPage.qml"),
                             {{"controller", QVariant::fromValue<QObject*>(&m_rig->controller)}});
        m_page->setWidth(700);
        m_qml->show(m_page, QSize(700, 800));
        m_qml->draw();
    }

    void cleanup()
    {
        // The view goes first: its page still holds the controller that lives in the rig.
        m_qml.reset();
        m_rig.reset();
    }

    // Every widget model runs while the page is there, and no longer.
    void galleryOpenWhileShown()
    {
        QVERIFY(m_rig->widgets.isGalleryOpen());
        // A hidden window shows nothing, so nothing runs for it.
        m_qml->window()->hide();
        // Checked without waiting: the gallery has to close within the call that hides the window.
        QVERIFY(!m_rig->widgets.isGalleryOpen());
        m_qml->window()->show();
        QVERIFY(m_rig->widgets.isGalleryOpen());
        m_qml->close();
        QVERIFY(!m_rig->widgets.isGalleryOpen());
    }

    // All eight categories, two items a line at this width, each preview the dock's card height
    // (medium, tall) plus 54.
    void layout()
    {
        QCOMPARE(shownSections(m_page),
                 (QStringList{"Focus", "Time & Calendar", "Everyday", "Fun", "Media", "Building",
                              "Business", "System"}));
        QQuickItem* timer = m_qml->find(m_page, "item:timer");
        QQuickItem* note = m_qml->find(m_page, "item:note");
        QVERIFY(timer && note);
        // An equal y puts both on one line, and the distance in x shows them side by side rather
        // than on top of each other.
        QCOMPARE(timer->y(), note->y());
        QVERIFY(note->x() > timer->x() + 290);
        // The preview is taken by position, as the second child of the item: 68 + 54 = 122.
        QCOMPARE(timer->childItems().at(1)->height(), 68.0 + 54.0);
    }

    // Typing in the search narrows the sections; "Dock" puts the kind into the edited mode's
    // dock and flips to its present state.
    void searchAndDock()
    {
        QQuickItem* search = m_qml->find(m_page, "search");
        QVERIFY(search);
        search->forceActiveFocus();
        for (char key : {'C', 'P', 'U'})
            QTest::keyClick(m_qml->window(), key);
        QTRY_COMPARE(shownSections(m_page), QStringList{"System"});

        // Edits "b" while "w" stays the engine's current mode, so the coral button and the docked
        // item must follow the selection, not the engine.
        m_rig->selection.setWidgetsMode(QStringLiteral("b"));
        QQuickItem* dock = m_qml->find(m_page, "dock:system");
        QVERIFY(dock);
        QCOMPARE(dock->property("systemImage").toString(), QStringLiteral("plus"));
        QCOMPARE(dock->property("color").value<QColor>(), Tint(Tint::coral).color());
        m_qml->click(dock);
        QCOMPARE(m_rig->engine.modeWithID("b")->widgets,
                 (QList<WidgetItem>{{DockWidget::system, WidgetSize::medium}}));
        QVERIFY(m_rig->engine.modeWithID("w")->widgets.isEmpty());
        // The pointer from before the click is read again, so docking has to update the button in
        // place; a rebuilt item would leave it dangling.
        QCOMPARE(dock->property("systemImage").toString(), QStringLiteral("checkmark"));
        QCOMPARE(dock->property("prominent").toBool(), false);
    }

    // In a scrolling view, only the items near its visible part build their previews; an item
    // scrolled to keeps its preview.
    void previewsBuildNearTheView()
    {
        // Initial properties reach only the root object, here the Flickable, so the controller is
        // passed on to the page through pageController.
        QQmlComponent component(&m_qml->engine());
        component.setData("import QtQuick\nimport Pelorin.UI\n"
                          "Flickable { width: 700; height: 500; contentHeight: page.height\n"
                          "  property QtObject pageController\n"
                          "  WidgetsPage { id: page; width: 700; controller: pageController } }",
                          QUrl(QStringLiteral("qrc:/Pelorin/UI/ScrollingWidgetsPage.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        auto* view = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"pageController", QVariant::fromValue<QObject*>(&m_rig->controller)}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        // The parent item puts the view into the scene; the QObject parent makes the window delete
        // it.
        view->setParentItem(m_qml->window()->contentItem());
        view->setParent(m_qml->window());
        m_page->setVisible(false);
        QTRY_VERIFY(m_qml->find(view, "card:timer"));
        // Checking for absence at once would prove little, since previews may be built later; the
        // wait gives a wrongly built one time to appear.
        QTest::qWait(200);
        QVERIFY(!m_qml->find(view, "card:onAir"));
        // The end of the scroll range is the content height less the view's own 500.
        view->setProperty("contentY", view->property("contentHeight").toReal() - 500);
        QTRY_VERIFY(m_qml->find(view, "card:onAir"));
        view->setProperty("contentY", 0);
        QVERIFY(m_qml->find(view, "card:onAir"));
        QVERIFY(m_qml->find(view, "card:timer"));
    }

private:
    std::unique_ptr<Rig> m_rig;
    std::unique_ptr<QmlViewRig> m_qml;
    QQuickItem* m_page = nullptr;
};

QTEST_MAIN(WidgetsPageQmlTest)
#include "WidgetsPageQmlTest.moc"
