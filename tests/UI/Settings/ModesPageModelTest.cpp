#include "Pelorin/UI/Settings/ModesPageModel.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Shortcut.h"
#include "Support/FakeSystemAppearance.h"
#include "Support/ModeEditorRig.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// What the page reads of the application controller, and a count of editor openings.
class Controller : public QObject {
    Q_OBJECT
public:
    Controller(ModeEngine& engine, Preferences& preferences)
    {
        setProperty("engine", QVariant::fromValue<QObject*>(&engine));
        setProperty("preferences", QVariant::fromValue<QObject*>(&preferences));
    }
    Q_INVOKABLE void callShowModeEditor() { ++editorOpenings; }
    int editorOpenings = 0;
};

// A page on `count` modes "m0", "m1"… (the first current), with the default hot-key modifiers.
struct Page {
    explicit Page(int count, const QString& name = QString()) : rig(modes(count, name))
    {
        model.setController(&controller);
    }
    static QList<Mode> modes(int count, const QString& name)
    {
        QList<Mode> result;
        for (int index = 0; index < count; ++index) {
            const QString id = QStringLiteral("m%1").arg(index);
            result.append(ModeEditorRig::make(id, name.isEmpty() ? id : name));
        }
        return result;
    }
    QVariantMap row(int index) const { return model.rows().at(index).toMap(); }
    QStringList column(const char* key) const
    {
        QStringList values;
        for (const QVariant& row : model.rows())
            values.append(row.toMap().value(QString::fromLatin1(key)).toString());
        return values;
    }

    ModeEditorRig rig;
    FakeSystemAppearance appearance;
    Preferences preferences{rig.defaults, appearance};
    Controller controller{*rig.engine, preferences};
    ModesPageModel model;
};

} // namespace

class ModesPageModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One row per mode in order; a divider under every row but the last; hot keys for the first
    // nine while the mode modifiers are on.
    void rowsShowTheModesAndTheirHotKeys_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("shortcuts");
        const int standard = Preferences::defaultModifiers;
        QStringList ten;
        for (int digit = 1; digit <= 9; ++digit)
            ten << Shortcut::name(standard, QString::number(digit));
        ten << QString();
        QTest::newRow("one mode") << 1 << standard << QStringList{QStringLiteral("Super+Alt+1")};
        QTest::newRow("ten modes") << 10 << standard << ten;
        QTest::newRow("ten modes, modifiers off") << 10 << 0 << QStringList(10, QString());
        QTest::newRow("control and shift")
            << 2 << (Shortcut::controlKey | Shortcut::shiftKey)
            << QStringList{QStringLiteral("Ctrl+Shift+1"), QStringLiteral("Ctrl+Shift+2")};
    }
    void rowsShowTheModesAndTheirHotKeys()
    {
        QFETCH(int, count);
        QFETCH(int, modifiers);
        QFETCH(QStringList, shortcuts);
        Page page(count);
        page.preferences.setModeModifiers(modifiers);

        QCOMPARE(page.column("shortcut"), shortcuts);
        QStringList ids, dividers;
        for (int index = 0; index < count; ++index) {
            ids << QStringLiteral("m%1").arg(index);
            dividers << (index < count - 1 ? QStringLiteral("true") : QStringLiteral("false"));
        }
        QCOMPARE(page.column("id"), ids);
        QCOMPARE(page.column("divider"), dividers);
        QStringList current(count, QStringLiteral("false"));
        current[0] = QStringLiteral("true");
        QCOMPARE(page.column("isCurrent"), current);
        QCOMPARE(page.row(0).value(QStringLiteral("tint")).value<QColor>(),
                 Tint(Tint::blue).color());
        QCOMPARE(page.row(0).value(QStringLiteral("symbol")).toString(), QStringLiteral("pencil"));
    }

    // Two modes of the same name: only the current one, by id, carries the badge.
    void currentIsFoundByID()
    {
        Page page(2, QStringLiteral("Same"));
        page.model.switchTo(QStringLiteral("m1"));
        QCOMPARE(page.column("isCurrent"), (QStringList{"false", "true"}));
        QCOMPARE(page.column("name"), (QStringList{"Same", "Same"}));
    }

    // A switch that waits out an entry delay leaves the badge where it was until it commits; a
    // second press shortens the wait by 3 s.
    void switchWaitsForTheEngine()
    {
        Page page(2);
        Mode slow = page.rig.mode(1);
        slow.entryDelay = 10;
        page.rig.engine->update(slow);
        QSignalSpy changed(&page.model, &ModesPageModel::rowsChanged);

        page.model.switchTo(QStringLiteral("m1"));
        QVERIFY(page.rig.engine->pending());
        const QDateTime first = page.rig.engine->pending()->deadline;
        page.model.switchTo(QStringLiteral("m1"));
        QCOMPARE(page.rig.engine->pending()->deadline, first.addSecs(-3));
        page.rig.clock.advance(6.9);
        QCOMPARE(page.column("isCurrent"), (QStringList{"true", "false"}));
        QCOMPARE(changed.count(), 0);

        page.rig.clock.advance(0.2);
        QCOMPARE(page.column("isCurrent"), (QStringList{"false", "true"}));
        QCOMPARE(changed.count(), 1);

        page.model.switchTo(QStringLiteral("no such mode"));
        QCOMPARE(page.rig.engine->current().id, QStringLiteral("m1"));
    }

    // Edits made elsewhere show at once: names, order, removal, the hot-key modifiers.
    void rowsFollowEditsAndModifiers()
    {
        Page page(3);
        Mode renamed = page.rig.mode(2);
        renamed.name = QStringLiteral("Deep work");
        page.rig.engine->update(renamed);
        QCOMPARE(page.row(2).value(QStringLiteral("name")).toString(), QStringLiteral("Deep work"));

        page.rig.engine->moveModes({2}, 0);
        QCOMPARE(page.column("id"), (QStringList{"m2", "m0", "m1"}));
        QCOMPARE(page.row(0).value(QStringLiteral("shortcut")).toString(),
                 QStringLiteral("Super+Alt+1"));

        page.rig.engine->deleteMode(page.rig.mode(2));
        QCOMPARE(page.column("divider"), (QStringList{"true", "false"}));

        page.preferences.setModeModifiers(Shortcut::controlKey);
        QCOMPARE(page.column("shortcut"), (QStringList{"Ctrl+1", "Ctrl+2"}));
    }

    // "Open Editor…" goes through the controller; a page without one does nothing.
    void openEditorAsksTheController()
    {
        Page page(1);
        page.model.openEditor();
        QCOMPARE(page.controller.editorOpenings, 1);

        ModesPageModel alone;
        alone.openEditor();
        alone.switchTo(QStringLiteral("m0"));
        QVERIFY(alone.rows().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ModesPageModelTest)
#include "ModesPageModelTest.moc"
