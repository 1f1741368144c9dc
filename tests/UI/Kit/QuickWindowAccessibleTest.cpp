// What assistive tools see of one of our Qt Quick windows: the items that answer for themselves
// (buttons of ours, made in C++) as its children, in the order they are painted, found through the
// plain items between; hidden items and what they hold left out; the window as each child's
// parent; the child under a point and the one with the focus.

#include "Pelorin/UI/Kit/QuickWindowAccessible.h"
#include "Pelorin/UI/Kit/ActionButton.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

namespace {

// A window of ours: it gets the interface.
class OurWindow : public QQuickWindow {
    Q_OBJECT
public:
    OurWindow()
    {
        static const bool accessible = (QuickWindowAccessible::install(staticMetaObject), true);
        Q_UNUSED(accessible)
    }
};

// Under the window, in the order made (Raised is painted last, over the right half of Two):
//   Raised (z 1)  row [ One  nested [ Two ] ]  Hidden (hidden)  hiding (hidden) [ Under ]
//   Three [ Inner ]
struct Scene {
    Scene()
    {
        window.setTitle(QStringLiteral("Bar"));
        window.resize(400, 100);
        QQuickItem* const content = window.contentItem();
        button(QStringLiteral("Raised"), content, QRectF(140, 0, 80, 40))->setZ(1);
        auto* row = new QQuickItem(content);
        row->setObjectName(QStringLiteral("row"));
        row->setSize(QSizeF(200, 40));
        button(QStringLiteral("One"), row, QRectF(0, 0, 80, 40));
        auto* nested = new QQuickItem(row);
        nested->setPosition(QPointF(100, 0));
        button(QStringLiteral("Two"), nested, QRectF(0, 0, 80, 40));
        button(QStringLiteral("Hidden"), content, QRectF(220, 0, 60, 40))->setVisible(false);
        auto* hiding = new QQuickItem(content);
        hiding->setObjectName(QStringLiteral("hiding"));
        hiding->setVisible(false);
        button(QStringLiteral("Under"), hiding, QRectF(220, 50, 60, 40));
        ActionButton* three = button(QStringLiteral("Three"), content, QRectF(300, 0, 90, 90));
        button(QStringLiteral("Inner"), three, QRectF(10, 10, 40, 40));
    }

    ActionButton* button(const QString& name, QQuickItem* parent, const QRectF& frame)
    {
        auto* made = new ActionButton(ActionButton::Kind::text, parent);
        made->setObjectName(name);
        made->setText(name);
        made->setPosition(frame.topLeft());
        made->setSize(frame.size());
        return made;
    }

    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QQuickItem* item(const QString& name) const
    {
        return window.contentItem()->findChild<QQuickItem*>(name);
    }

    QAccessibleInterface* accessible() { return QAccessible::queryAccessibleInterface(&window); }

    QStringList childNames()
    {
        QStringList names;
        QAccessibleInterface* const shown = accessible();
        for (int i = 0; i < shown->childCount(); ++i)
            names.append(shown->child(i)->text(QAccessible::Name));
        return names;
    }

    OurWindow window;
};

} // namespace

class QuickWindowAccessibleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theWindow()
    {
        Scene scene;
        QAccessibleInterface* const shown = scene.accessible();
        QVERIFY(dynamic_cast<QuickWindowAccessible*>(shown));
        QCOMPARE(shown->role(), QAccessible::Window);
        QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("Bar"));
        QCOMPARE(shown->window(), &scene.window);
        QCOMPARE(shown->parent(), QAccessible::queryAccessibleInterface(qApp));
        QVERIFY(shown->state().invisible);

        scene.show();
        QVERIFY(!shown->state().invisible);
        QCOMPARE(shown->rect(), scene.window.frameGeometry());
        QVERIFY(shown->rect().contains(scene.window.geometry()));
    }

    // The answering items in paint order, whichever are shown; each child's index and parent
    // lead back to it.
    void children_data()
    {
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("names");
        const QString none;
        QTest::newRow("as made") << none << none << QStringList{"One", "Two", "Three", "Raised"};
        QTest::newRow("a hidden button shown")
            << none << "Hidden" << QStringList{"One", "Two", "Hidden", "Three", "Raised"};
        QTest::newRow("a hidden item shown, with a button in it")
            << none << "hiding" << QStringList{"One", "Two", "Under", "Three", "Raised"};
        QTest::newRow("an item hidden, with the buttons in it")
            << "row" << none << QStringList{"Three", "Raised"};
        QTest::newRow("a button hidden, with a button in it")
            << "Three" << none << QStringList{"One", "Two", "Raised"};
    }

    void children()
    {
        QFETCH(QString, hidden);
        QFETCH(QString, shown);
        QFETCH(QStringList, names);
        Scene scene;
        scene.show();
        if (!hidden.isEmpty())
            scene.item(hidden)->setVisible(false);
        if (!shown.isEmpty())
            scene.item(shown)->setVisible(true);

        QCOMPARE(scene.childNames(), names);
        QAccessibleInterface* const window = scene.accessible();
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* const child = window->child(i);
            QCOMPARE(window->indexOfChild(child), i);
            QCOMPARE(child->parent(), window);
        }
        QVERIFY(!window->child(-1));
        QVERIFY(!window->child(int(names.size())));
        QCOMPARE(window->indexOfChild(nullptr), -1);
        // A button inside another is the outer one's to tell of, not the window's.
        const QAccessibleInterface* inner =
            QAccessible::queryAccessibleInterface(scene.item(QStringLiteral("Inner")));
        QCOMPARE(window->indexOfChild(inner), -1);
    }

    // The topmost child at a point of the screen.
    void childAt_data()
    {
        QTest::addColumn<QPoint>("point"); // in the window
        QTest::addColumn<QString>("name"); // empty: none
        QTest::newRow("on a button") << QPoint(20, 20) << "One";
        QTest::newRow("on a nested button") << QPoint(110, 20) << "Two";
        QTest::newRow("where a raised button covers another") << QPoint(150, 20) << "Raised";
        QTest::newRow("on a hidden button") << QPoint(240, 20) << QString();
        QTest::newRow("on a button inside another") << QPoint(320, 20) << "Three";
        QTest::newRow("on no button") << QPoint(20, 80) << QString();
    }

    void childAt()
    {
        QFETCH(QPoint, point);
        QFETCH(QString, name);
        Scene scene;
        scene.show();
        const QPoint global = scene.window.mapToGlobal(point);
        QAccessibleInterface* const found = scene.accessible()->childAt(global.x(), global.y());
        QCOMPARE(found ? found->text(QAccessible::Name) : QString(), name);
    }

    void focusChild()
    {
        Scene scene;
        scene.show();
        scene.window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
        QVERIFY(scene.accessible()->state().active);
        QVERIFY(!scene.accessible()->focusChild());
        scene.item(QStringLiteral("Two"))->forceActiveFocus();
        QAccessibleInterface* const focused = scene.accessible()->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("Two"));
    }
};

QTEST_MAIN(QuickWindowAccessibleTest)
#include "QuickWindowAccessibleTest.moc"
