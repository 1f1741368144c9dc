#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Widgets/QuickNotes.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Widgets/CardShellModel.h"
#include "Pelorin/UI/Widgets/Core/ClipboardFace.h"
#include "Pelorin/UI/Widgets/Core/NoteFace.h"
#include "Pelorin/UI/Widgets/Everyday/ShelfFace.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/FakeAppDirectory.h"
#include "Support/FakeClipboard.h"
#include "Support/FakeUrlOpener.h"
#include "Support/QmlViewRig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlPropertyMap>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

Q_DECLARE_METATYPE(WidgetSize)
Q_DECLARE_METATYPE(DockWidget)

namespace {

Mode withWidgets(const QList<WidgetItem>& widgets)
{
    Mode mode;
    mode.id = QStringLiteral("work");
    mode.name = QStringLiteral("Work");
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::teal;
    mode.widgets = widgets;
    return mode;
}


void collect(QQuickItem* root, QList<CardShellModel*>& models)
{
    models += root->findChildren<CardShellModel*>(Qt::FindDirectChildrenOnly);
    for (QQuickItem* child : root->childItems())
        collect(child, models);
}

// The dock view with the widgets of one mode, in a window of the offscreen platform.
struct Dock {
    explicit Dock(const QList<WidgetItem>& widgets)
        : rig({withWidgets(widgets)}), edge(Preferences::DockPosition::bottom),
          dock(rig.parts(), edge)
    {
        AppIconProvider::install(view.engine(), rig.workspace);
        item = view.show(QStringLiteral("DockView.qml"),
                         {{QStringLiteral("dock"), QVariant::fromValue(&dock)}}, QSize(1280, 800));
    }

    // The shell of the one card.
    QQuickItem* card() const
    {
        QList<CardShellModel*> models;
        collect(item, models);
        return models.size() == 1 ? qobject_cast<QQuickItem*>(models.first()->parent()) : nullptr;
    }

    // A text of the face, by object name, or an empty text when the face has no such item
    // shown.
    static QString text(QQuickItem* card, const QString& name)
    {
        QQuickItem* found = QmlViewRig::find(card, name);
        return found && found->isVisible() ? found->property("text").toString() : QString();
    }

    // Opens the one card's details as "Show Details" does and gives their window once it
    // shows.
    QQuickWindow* openDetails() const
    {
        QQuickItem* shell = card();
        QMetaObject::invokeMethod(shell, "openDetails");
        QQuickWindow* details = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            for (QQuickWindow* window : shell->findChildren<QQuickWindow*>()) {
                if (window->title() == QLatin1String("Details") && window->isVisible())
                    details = window;
            }
            return details != nullptr;
        });
        return shown ? details : nullptr;
    }

    DockRig rig;
    DockEdge edge;
    DockViewModel dock;
    QmlViewRig view;
    QQuickItem* item = nullptr;
};

DockAppearance preset(const QString& name)
{
    for (const DockAppearance::Preset& preset : DockAppearance::presets()) {
        if (preset.name == name)
            return preset.appearance;
    }
    qFatal("no preset %s", qPrintable(name));
    return {};
}

} // namespace

// The faces of the timer, clock, note, countdown, intention, clipboard, word-count and shelf cards in their three sizes, over the hub's real
// models, without a warning from any of them.
class LocalCardsQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // Idle: 25 minutes on every face; the click starts it and the faces count down; the large
    // card's skip goes to the break.
    void timerCountsDown()
    {
        Dock small({{DockWidget::timer, WidgetSize::small}});
        QCOMPARE(Dock::text(small.card(), QStringLiteral("timerMinutes")), QStringLiteral("25"));
        small.view.click(small.card());
        PomodoroTimer& timer = small.rig.widgets.timer();
        QVERIFY(timer.isRunning());
        small.rig.platform.clock.advance(90);
        // The face reads the time once a second.
        QTRY_COMPARE(Dock::text(small.card(), QStringLiteral("timerMinutes")), QStringLiteral("24"));

        Dock medium({{DockWidget::timer, WidgetSize::medium}});
        QQuickItem* card = medium.card();
        QCOMPARE(Dock::text(card, QStringLiteral("timerCountdown")), QStringLiteral("25:00"));
        QVERIFY(!QmlViewRig::find(card, QStringLiteral("skipButton"))->isVisible());
        QCOMPARE(card->property("help").toString(),
                 QStringLiteral("Focus timer. Click to start"));
        medium.view.click(card);
        medium.rig.platform.clock.advance(90);
        QTRY_COMPARE(Dock::text(card, QStringLiteral("timerCountdown")), QStringLiteral("23:30"));
        QCOMPARE(card->property("help").toString(),
                 QStringLiteral("Focus timer. Click to pause"));

        Dock large({{DockWidget::timer, WidgetSize::large}});
        card = large.card();
        QVERIFY(QmlViewRig::find(card, QStringLiteral("skipButton"))->isVisible());
        // As a user does: onto the card, and a click once the bar has grown under the pointer.
        QQuickItem* skip = QmlViewRig::find(card, QStringLiteral("skipButton"));
        large.view.moveTo(skip, QPointF(skip->width() / 2, skip->height() / 2));
        QPointF settled;
        QTRY_VERIFY(std::exchange(settled, skip->mapToScene(QPointF()))
                    == skip->mapToScene(QPointF()));
        QTest::qWait(200);
        QTRY_VERIFY(std::exchange(settled, skip->mapToScene(QPointF()))
                    == skip->mapToScene(QPointF()));
        large.view.click(skip);
        QCOMPARE(large.rig.widgets.timer().phase(), PomodoroTimer::Phase::shortBreak);
        QTRY_VERIFY(Dock::text(card, QStringLiteral("eyebrowText")).startsWith(QStringLiteral("BREAK")));
    }

    void clockShowsTheTime()
    {
        Dock small({{DockWidget::clock, WidgetSize::small}});
        QVERIFY(QmlViewRig::find(small.card(), QStringLiteral("clockDial"))->isVisible());
        for (const WidgetSize size : {WidgetSize::medium, WidgetSize::large}) {
            Dock dock({{DockWidget::clock, size}});
            QVERIFY(!Dock::text(dock.card(), QStringLiteral("clockTime")).isEmpty());
            QVERIFY(!dock.card()->property("help").toString().isEmpty());
        }
    }

    // Each face shows its mode's note, trimmed, or the placeholder of its size.
    void noteShowsTheModesNote()
    {
        Dock small({{DockWidget::note, WidgetSize::small}});
        QCOMPARE(Dock::text(small.card(), QStringLiteral("noteText")), QStringLiteral("Jot…"));
        Dock medium({{DockWidget::note, WidgetSize::medium}});
        QCOMPARE(Dock::text(medium.card(), QStringLiteral("noteText")),
                 QStringLiteral("Click to jot something down…"));
        QCOMPARE(medium.card()->property("help").toString(), QStringLiteral("Work note"));

        medium.rig.widgets.notes().set(QStringLiteral("\n  Call Ada  \n"), QStringLiteral("work"));
        QCOMPARE(Dock::text(medium.card(), QStringLiteral("noteText")), QStringLiteral("Call Ada"));
        medium.rig.widgets.notes().set(QString(), QStringLiteral("work"));
    }

    // The note's and the intention's details take typing as they open, with no click first.
    void detailsTakeTypingOnOpen_data()
    {
        QTest::addColumn<DockWidget>("kind");
        QTest::addColumn<QString>("field");
        QTest::newRow("note") << DockWidget(DockWidget::note) << "noteEditor";
        QTest::newRow("intention") << DockWidget(DockWidget::intention) << "intentionField";
    }

    void detailsTakeTypingOnOpen()
    {
        QFETCH(DockWidget, kind);
        QFETCH(QString, field);
        Dock dock({{kind, WidgetSize::medium}});
        QQuickWindow* details = dock.openDetails();
        QVERIFY(details);
        QQuickItem* editor = QmlViewRig::find(details->contentItem(), field);
        QVERIFY(editor);
        QTRY_COMPARE(details->activeFocusItem(), editor);
        QTest::keyClick(details, 'H');
        QTest::keyClick(details, 'i');
        QTRY_VERIFY(editor->property("text").toString().contains(QStringLiteral("Hi")));
        if (kind == DockWidget::note)
            dock.rig.widgets.notes().set(QString(), QStringLiteral("work"));
    }

    // A note too long for the editor opens with the notice in the editor's place; a paste or a
    // letter typed past the editor's bound leaves the note and the editor as they were, and the
    // notice says why.
    void noteEditorKeepsItsBound_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("notice");
        QTest::newRow("too long to open") << QString(NoteFace::editableBytes + 1, u'a') << ""
                                          << "This note is too long to edit here.";
        QTest::newRow("paste past the bound") << "Buy milk" << "paste" << "A note here holds";
        QTest::newRow("typing past the bound")
            << QString(NoteFace::editableBytes, u'a') << "type" << "A note here holds";
    }

    void noteEditorKeepsItsBound()
    {
        QFETCH(QString, note);
        QFETCH(QString, action);
        QFETCH(QString, notice);
        Dock dock({{DockWidget::note, WidgetSize::medium}});
        QuickNotes& notes = dock.rig.widgets.notes();
        QTRY_VERIFY(notes.loaded());
        notes.set(note, QStringLiteral("work"));
        QGuiApplication::clipboard()->setText(QString(NoteFace::editableBytes, u'x'));
        QQuickWindow* details = dock.openDetails();
        QVERIFY(details);
        QQuickItem* editor = QmlViewRig::find(details->contentItem(), QStringLiteral("noteEditor"));
        QVERIFY(editor);
        QCOMPARE(editor->isVisible(), !action.isEmpty());
        QSignalSpy edits(editor, SIGNAL(textChanged()));
        if (!action.isEmpty()) {
            QTRY_COMPARE(details->activeFocusItem(), editor);
            if (action == QLatin1String("paste"))
                QTest::keyClick(details, Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(details, 'b');
        }
        QTRY_VERIFY(Dock::text(details->contentItem(), QStringLiteral("noteNotice"))
                        .startsWith(notice));
        QVERIFY(notes.note(QStringLiteral("work")) == note);
        if (!action.isEmpty())
            QTRY_VERIFY(editor->property("text").toString() == note);
        // A paste past the bound never reaches the editor, so it never lays it out.
        if (action == QLatin1String("paste"))
            QCOMPARE(edits.count(), 0);
        notes.set(QString(), QStringLiteral("work"));
    }

    // The details take Pelorin's theme, the dock's, on a light desktop as on a dark one: a dark
    // look opens dark details, a light look light ones.
    void detailsTakeTheTheme_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("desktopDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("Midnight, light desktop") << "Midnight" << false << true;
        QTest::newRow("Paper, dark desktop") << "Paper" << true << false;
        QTest::newRow("Frosted, dark desktop") << "Frosted" << true << true;
        QTest::newRow("Frosted, light desktop") << "Frosted" << false << false;
    }

    void detailsTakeTheTheme()
    {
        QFETCH(QString, look);
        QFETCH(bool, desktopDark);
        QFETCH(bool, dark);
        Dock dock({{DockWidget::note, WidgetSize::medium}});
        dock.rig.platform.systemAppearance.setDark(desktopDark);
        dock.rig.preferences.setLightAppearance(preset(look));
        QCOMPARE(dock.rig.preferences.themeIsDark(), dark);
        QQuickWindow* details = dock.openDetails();
        QVERIFY(details);
        const QImage picture = details->grabWindow();
        const QRect middle(picture.width() / 4, picture.height() / 4, picture.width() / 2,
                           picture.height() / 2);
        const double luminance = QmlViewRig::luminance(picture, middle);
        QVERIFY2(dark ? luminance < 0.35 : luminance > 0.75,
                 qPrintable(QString::number(luminance)));
    }

    // The days to a date twelve days ahead at each size: the figure over "DAYS" when small, with
    // "days to go" and the date's tile when medium, with the day, week and year lines when large.
    void countdownShowsTheDays_data()
    {
        QTest::addColumn<WidgetSize>("size");
        QTest::addColumn<QString>("figureName");
        QTest::addColumn<QString>("labelName");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("extra"); // shown beside the figure
        QTest::newRow("small") << WidgetSize(WidgetSize::small) << "smallFigure" << "smallLabel"
                               << "DAYS" << "";
        QTest::newRow("medium") << WidgetSize(WidgetSize::medium) << "countdownFigure"
                                << "countdownCaption" << "days to go" << "dateTile";
        QTest::newRow("large") << WidgetSize(WidgetSize::large) << "countdownFigure"
                               << "countdownCaption" << "days to go" << "progressLines";
    }
    void countdownShowsTheDays()
    {
        QFETCH(WidgetSize, size);
        QFETCH(QString, figureName);
        QFETCH(QString, labelName);
        QFETCH(QString, extra);
        Dock dock({{DockWidget::countdown, size}});
        Countdown& countdown = dock.rig.widgets.countdown();
        countdown.setTitle(QStringLiteral("Launch"));
        countdown.setDate(QDate::currentDate().addDays(12).startOfDay());
        QQuickItem* card = dock.card();
        QTRY_COMPARE(Dock::text(card, figureName), QStringLiteral("12"));
        QTEST(Dock::text(card, labelName), "label");
        if (!extra.isEmpty())
            QVERIFY(QmlViewRig::find(card, extra)->isVisible());
        for (const QString& other : {QStringLiteral("dateTile"), QStringLiteral("progressLines")}) {
            if (other != extra)
                QVERIFY(!QmlViewRig::find(card, other) || !QmlViewRig::find(card, other)->isVisible());
        }
        QVERIFY(card->property("help").toString().startsWith(QStringLiteral("Launch: ")));
        countdown.setDate(std::nullopt);
        countdown.setTitle(QString());
    }

    // The intention on the card and in its tooltip; the tick marks it done a moment later, and
    // until then a second press does nothing.
    void intentionTicksAMomentLater()
    {
        Dock medium({{DockWidget::intention, WidgetSize::medium}});
        QQuickItem* card = medium.card();
        Intentions& intentions = medium.rig.widgets.intentions();
        QCOMPARE(card->property("help").toString(),
                 QStringLiteral("Set what you mean to finish in Work"));
        const qsizetype doneBefore = intentions.doneToday().size();
        intentions.set(QStringLiteral("Ship it"), QStringLiteral("work"));
        QCOMPARE(Dock::text(card, QStringLiteral("intentionText")), QStringLiteral("Ship it"));
        QCOMPARE(card->property("help").toString(), QStringLiteral("Ship it"));

        QQuickItem* tick = QmlViewRig::find(card, QStringLiteral("tickButton"));
        medium.view.click(tick);
        QVERIFY(!tick->isEnabled());
        medium.view.click(tick);
        QTRY_VERIFY(!intentions.intention(QStringLiteral("work")));
        QCOMPARE(intentions.doneToday().size(), doneBefore + 1);
        QCOMPARE(card->property("help").toString(),
                 QStringLiteral("Set what you mean to finish in Work"));
    }

    // The clipboard card at its three sizes over the hub's history: sheets for the entries (at
    // most three), the newest entry as a preview, the two newest as buttons that copy again.
    void clipboardShowsWhatWasCopied()
    {
        Dock small({{DockWidget::clipboard, WidgetSize::small}});
        const auto sheets = [](QQuickItem* card) {
            int count = 0;
            for (QQuickItem* sheet : QmlViewRig::find(card, QStringLiteral("clipboardSheets"))->childItems())
                count += sheet->objectName() == QLatin1String("sheet") && sheet->isVisible() ? 1 : 0;
            return count;
        };
        QCOMPARE(sheets(small.card()), 1);
        ClipboardHistory& history = small.rig.widgets.clipboard();
        for (const char* text : {"one", "two", "three", "four"})
            history.copy(QString::fromLatin1(text));
        QCOMPARE(sheets(small.card()), 3);

        Dock medium({{DockWidget::clipboard, WidgetSize::medium}});
        QQuickItem* card = medium.card();
        QCOMPARE(Dock::text(card, QStringLiteral("nothingCopied")), QStringLiteral("Nothing copied"));
        QCOMPARE(Dock::text(card, QStringLiteral("eyebrowText")), QStringLiteral("CLIPBOARD"));
        medium.rig.widgets.clipboard().copy(QStringLiteral("  first\n\tline  "));
        QCOMPARE(Dock::text(card, QStringLiteral("eyebrowText")), QStringLiteral("CLIPBOARD · 1"));
        QCOMPARE(Dock::text(card, QStringLiteral("clipText")), QStringLiteral("first line"));
        QCOMPARE(card->property("summary").toString(), QStringLiteral("first line"));
        medium.rig.widgets.clipboard().copy(QStringLiteral("#fa0"));
        QCOMPARE(Dock::text(card, QStringLiteral("clipCode")), QStringLiteral("#FA0"));
        medium.rig.widgets.clipboard().copy(QStringLiteral("https://www.example.org/"));
        QCOMPARE(Dock::text(card, QStringLiteral("clipHost")), QStringLiteral("example.org"));
        QCOMPARE(Dock::text(card, QStringLiteral("clipPath")), QStringLiteral("Link"));

        Dock large({{DockWidget::clipboard, WidgetSize::large}});
        card = large.card();
        ClipboardHistory& entries = large.rig.widgets.clipboard();
        entries.copy(QStringLiteral("older"));
        QVERIFY(QmlViewRig::find(card, QStringLiteral("copyAgain0")));
        QVERIFY(!QmlViewRig::find(card, QStringLiteral("copyAgain1")));
        entries.copy(QStringLiteral("newer"));
        entries.copy(QStringLiteral("newest"));
        QVERIFY(!QmlViewRig::find(card, QStringLiteral("copyAgain2")));
        // A click on the second copies it again, without opening the details: the two swap.
        large.view.click(QmlViewRig::find(card, QStringLiteral("copyAgain1")));
        QCOMPARE(large.rig.platform.clipboard.text, QStringLiteral("newer"));
        QCOMPARE(entries.items(), (QStringList{"newer", "newest", "older"}));
        QVERIFY(!card->property("showing").toBool());
    }

    // Resting on a reminder's tick shows its tooltip with its text, never an empty box, and the
    // rows lay out without a loop as the minutes pass and their due times change.
    void reminderTickShowsItsTooltip()
    {
        QQmlPropertyMap model;
        model.insert(QStringLiteral("access"), QStringLiteral("granted"));
        const QDateTime now = QDateTime::currentDateTime();
        model.insert(QStringLiteral("items"),
                     QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("a")},
                                              {QStringLiteral("title"), QStringLiteral("Call Ada")},
                                              {QStringLiteral("due"), now.addSecs(90)},
                                              {QStringLiteral("hasTime"), true}},
                                  QVariantMap{{QStringLiteral("id"), QStringLiteral("b")},
                                              {QStringLiteral("title"),
                                               QStringLiteral("Water the plants")}}});
        QmlViewRig view;
        QQuickItem* popover = view.show(
            QStringLiteral("RemindersPopover.qml"),
            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}}, QSize(262, 300));
        QQuickItem* row = QmlViewRig::find(popover, QStringLiteral("reminder:Call Ada"));
        QVERIFY(row);
        QQuickItem* tick = QmlViewRig::find(row, QStringLiteral("tick"));
        QVERIFY(tick);
        view.moveTo(tick, QPointF(tick->width() / 2, tick->height() / 2));
        // The tooltip's item, loaded while the pointer rests there.
        const auto tipText = [tick] {
            for (QQuickItem* item : tick->findChildren<QQuickItem*>()) {
                if (!item->inherits("QQuickLoader"))
                    continue;
                if (const auto* tip = item->property("item").value<QObject*>())
                    return tip->property("text").toString();
            }
            return QString();
        };
        QTRY_COMPARE(tipText(), QStringLiteral("Mark as done"));
        // What shows: every open tooltip of the tick (of the items loaded for the pointer too),
        // by its text.
        const auto shownTips = [tick] {
            QObjectList objects = tick->findChildren<QObject*>();
            for (QQuickItem* loader : tick->findChildren<QQuickItem*>()) {
                if (QObject* loaded = loader->inherits("QQuickLoader")
                        ? loader->property("item").value<QObject*>()
                        : nullptr)
                    objects += loaded->findChildren<QObject*>();
            }
            QStringList texts;
            for (QObject* tip : std::as_const(objects)) {
                if (tip->inherits("QQuickToolTip") && tip->property("visible").toBool())
                    texts.append(tip->property("text").toString());
            }
            texts.removeDuplicates();
            return texts;
        };
        QTRY_COMPARE(shownTips(), QStringList{QStringLiteral("Mark as done")});
        // Away and back: none left behind, and the same tip again, never an empty one.
        view.moveTo(popover, QPointF(popover->width() - 4, popover->height() - 4));
        QTRY_COMPARE(shownTips(), QStringList());
        view.moveTo(tick, QPointF(tick->width() / 2, tick->height() / 2));
        QTRY_COMPARE(shownTips(), QStringList{QStringLiteral("Mark as done")});
        QTest::qWait(100);
        QCOMPARE(shownTips(), QStringList{QStringLiteral("Mark as done")});
        for (int minute = 1; minute <= 3; ++minute) {
            popover->setProperty("now", now.addSecs(60 * minute));
            view.draw();
        }
        QVERIFY(!QmlViewRig::find(row, QStringLiteral("reminderDue"))
                     ->property("text")
                     .toString()
                     .isEmpty());
    }

    // Texts of megabytes reach the faces cut to what they show, so that nothing lays out the
    // whole of them.
    void bigTextsReachTheFacesCut()
    {
        const QString big = QStringLiteral("word ").repeated(800 * 1024);
        Dock large({{DockWidget::clipboard, WidgetSize::large}});
        large.rig.widgets.clipboard().copy(big);
        QQuickItem* button = QmlViewRig::find(large.card(), QStringLiteral("copyAgain0"));
        QVERIFY(button);
        QCOMPARE(Dock::text(button, QStringLiteral("entryText")),
                 big.left(ClipboardFace::shownLength));

        Dock medium({{DockWidget::note, WidgetSize::medium}});
        medium.rig.widgets.notes().set(big, QStringLiteral("work"));
        QCOMPARE(Dock::text(medium.card(), QStringLiteral("noteText")),
                 big.left(NoteFace::shownLength));
        medium.rig.widgets.notes().set(QString(), QStringLiteral("work"));
    }

    // The word-count card at its three sizes over the hub's count: the en dash and the prompt
    // without a reading; the count, the app, the goal and the reading time with one; the
    // characters and the selection on the large card only; the set-up face without an
    // accessibility bus.
    void wordCountShowsTheReading_data()
    {
        QTest::addColumn<WidgetSize>("size");
        QTest::newRow("small") << WidgetSize(WidgetSize::small);
        QTest::newRow("medium") << WidgetSize(WidgetSize::medium);
        QTest::newRow("large") << WidgetSize(WidgetSize::large);
    }
    void wordCountShowsTheReading()
    {
        QFETCH(WidgetSize, size);
        Dock dock({{DockWidget::wordCount, size}});
        QQuickItem* card = dock.card();
        QVERIFY(card);
        const bool small = size == WidgetSize::small;
        const bool large = size == WidgetSize::large;
        if (small)
            QCOMPARE(Dock::text(card, QStringLiteral("smallWords")), QStringLiteral("\u2013"));
        else
            QCOMPARE(Dock::text(card, QStringLiteral("prompt")), QStringLiteral("Click into a document"));
        QCOMPARE(card->property("summary").toString(), QStringLiteral("Click into a document"));

        FakePlatform& platform = dock.rig.platform;
        // As the hub does for a placed card.
        dock.rig.widgets.wordCount().setIsActive(true);
        QVERIFY(platform.focusedText.watching);
        platform.focusedText.areas.insert(40, FocusedText::Content{QStringLiteral("Dear team, the 1,200 plans are in"),
                                                                   QStringLiteral("the plans")});
        const RunningApps::App writer = makeRunningApp(40, QStringLiteral("mousepad"), QStringLiteral("Mousepad"));
        platform.runningApps.launch(writer);
        platform.runningApps.bringToFront(writer);
        platform.focusedText.answer();
        QTRY_COMPARE(card->property("summary").toString(), QStringLiteral("7 words"));
        if (small) {
            QCOMPARE(Dock::text(card, QStringLiteral("smallWords")), QStringLiteral("7"));
        } else {
            QCOMPARE(Dock::text(card, QStringLiteral("words")), QStringLiteral("7"));
            QCOMPARE(Dock::text(QmlViewRig::find(card, QStringLiteral("wideFace")), QStringLiteral("eyebrowText")),
                     QStringLiteral("MOUSEPAD"));
            QCOMPARE(Dock::text(card, QStringLiteral("goal")), QStringLiteral("500 goal"));
            QCOMPARE(QmlViewRig::find(card, QStringLiteral("readStat"))->property("value").toString(),
                     QStringLiteral("1 min"));
            QCOMPARE(QmlViewRig::find(card, QStringLiteral("charactersStat"))->isVisible(), large);
            QCOMPARE(QmlViewRig::find(card, QStringLiteral("selectedStat"))->isVisible(), large);
        }

        platform.focusedText.setAvailable(false);
        QVERIFY(QmlViewRig::find(card, QStringLiteral("unavailableFace"))->isVisible());
        QCOMPARE(card->property("summary").toString(), QStringLiteral("No accessibility bus"));
    }

    // The word-count details with the focus in an app that shows nothing to assistive tools: they
    // say why its words can't be counted, and count again once an app that can be read is in front.
    void wordCountDetailsSayWhy()
    {
        Dock dock({{DockWidget::wordCount, WidgetSize::medium}});
        FakePlatform& platform = dock.rig.platform;
        dock.rig.widgets.wordCount().setIsActive(true);
        QQuickWindow* details = dock.openDetails();
        QVERIFY(details);
        QQuickItem* prompt = QmlViewRig::find(details->contentItem(), QStringLiteral("prompt"));
        QVERIFY(prompt);
        QCOMPARE(prompt->property("text").toString(), QStringLiteral("Click into a document"));

        const RunningApps::App browser =
            makeRunningApp(50, QStringLiteral("chromium"), QStringLiteral("Chromium"));
        platform.focusedText.hidden.insert(browser.pid);
        platform.runningApps.launch(browser);
        platform.runningApps.bringToFront(browser);
        platform.focusedText.answer();
        QTRY_VERIFY(prompt->property("text").toString().startsWith(
            QStringLiteral("Chromium doesn't share its text with assistive tools")));
        QVERIFY(prompt->isVisible());

        platform.focusedText.areas.insert(
            40, FocusedText::Content{QStringLiteral("Dear team"), std::nullopt});
        const RunningApps::App writer =
            makeRunningApp(40, QStringLiteral("mousepad"), QStringLiteral("Mousepad"));
        platform.runningApps.launch(writer);
        platform.runningApps.bringToFront(writer);
        platform.focusedText.answer();
        QTRY_VERIFY(!prompt->isVisible());
        QVERIFY(QmlViewRig::find(details->contentItem(), QStringLiteral("rows"))->isVisible());
    }

    // The details list every entry; a click copies one, marks it and closes them a moment later;
    // "Clear" empties the list and leaves them open.
    void clipboardDetails()
    {
        FakeClipboard clipboard;
        ClipboardHistory history(clipboard);
        QmlViewRig view;
        QQuickItem* popover = view.show(QStringLiteral("ClipboardPopover.qml"),
                                        {{QStringLiteral("model"), QVariant::fromValue(&history)}},
                                        QSize(262, 400));
        QVERIFY(QmlViewRig::find(popover, QStringLiteral("nothingCopied"))->isVisible());
        QVERIFY(!QmlViewRig::find(popover, QStringLiteral("clearButton"))->isVisible());
        for (const char* text : {"a", "b", "c"})
            history.copy(QString::fromLatin1(text));
        QVERIFY(!QmlViewRig::find(popover, QStringLiteral("nothingCopied"))->isVisible());
        view.draw(); // lays the rows out
        QSignalSpy dismissed(popover, SIGNAL(dismiss()));
        view.click(QmlViewRig::find(popover, QStringLiteral("clipRow2")));
        QTRY_COMPARE(clipboard.text, QStringLiteral("a"));
        QCOMPARE(history.items(), (QStringList{"a", "c", "b"}));
        QTRY_VERIFY(QmlViewRig::find(QmlViewRig::find(popover, QStringLiteral("clipRow0")),
                                     QStringLiteral("copiedMark"))->isVisible());
        QCOMPARE(dismissed.count(), 0);
        QTRY_COMPARE(dismissed.count(), 1);

        view.draw();
        view.click(QmlViewRig::find(popover, QStringLiteral("clearButton")));
        QVERIFY(history.items().isEmpty());
        QVERIFY(QmlViewRig::find(popover, QStringLiteral("nothingCopied"))->isVisible());
        QCOMPARE(clipboard.text, QStringLiteral("a"));
    }
    // The shelf at each size with none, one, two and five files: the tray or the fan with its
    // count when small, the count and the newest name when medium, up to four icons and how many
    // more when large.
    void shelfShowsItsFiles_data()
    {
        QTest::addColumn<WidgetSize>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("name"); // the item to look at
        QTest::addColumn<QString>("text"); // its text; empty: it is only to be shown
        const WidgetSize small = WidgetSize::small;
        const WidgetSize medium = WidgetSize::medium;
        const WidgetSize large = WidgetSize::large;
        QTest::newRow("small, empty") << small << 0 << "shelfTray" << "";
        QTest::newRow("small, two") << small << 2 << "shelfFan" << "";
        QTest::newRow("small, five: the badge") << small << 5 << "shelfBadge" << "";
        QTest::newRow("medium, empty") << medium << 0 << "shelfSubtitle" << "Drag out later";
        QTest::newRow("medium, one") << medium << 1 << "shelfTitle" << "1 file";
        QTest::newRow("medium, five: the newest") << medium << 5 << "shelfSubtitle" << "file 0.txt";
        QTest::newRow("large, empty") << large << 0 << "shelfInvitation" << "Drop files here";
        QTest::newRow("large, two") << large << 2 << "shelfEntry" << "";
        QTest::newRow("large, five") << large << 5 << "shelfMore" << "+1";
    }
    void shelfShowsItsFiles()
    {
        QFETCH(WidgetSize, size);
        QFETCH(int, count);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QTemporaryDir files;
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i) {
            QFile file(files.filePath(QStringLiteral("file %1.txt").arg(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            urls.append(QUrl::fromLocalFile(file.fileName()));
        }
        Dock dock({{DockWidget::shelf, size}});
        FileShelf& shelf = dock.rig.widgets.shelf();
        shelf.clear();
        shelf.add(urls);
        QQuickItem* card = dock.card();
        QQuickItem* found = QmlViewRig::find(card, name);
        QVERIFY(found && found->isVisible());
        if (!text.isEmpty())
            QCOMPARE(found->property("text").toString(), text);
        QCOMPARE(card->property("help").toString(), ShelfFace::helpText(count));
        shelf.clear();
        shelf.flush();
    }

    // The details list every file; the cross takes one off and "Clear" empties the shelf.
    void shelfDetails()
    {
        QTemporaryDir files;
        QList<QUrl> urls;
        for (const char* name : {"a.txt", "b.txt"}) {
            QFile file(files.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            urls.append(QUrl::fromLocalFile(file.fileName()));
        }
        FakeAppDirectory fileManager;
        FakeUrlOpener opener;
        FileShelf shelf(fileManager, opener, files.filePath(QStringLiteral("Shelf.json")));
        ShelfFace face;
        face.setShelf(&shelf);
        QmlViewRig view;
        QQuickItem* popover = view.show(QStringLiteral("ShelfPopover.qml"),
                                        {{QStringLiteral("face"), QVariant::fromValue(&face)}},
                                        QSize(262, 400));
        QVERIFY(QmlViewRig::find(popover, QStringLiteral("shelfEmpty"))->isVisible());
        QVERIFY(!QmlViewRig::find(popover, QStringLiteral("shelfClear"))->isVisible());
        shelf.add(urls);
        view.draw();
        QVERIFY(!QmlViewRig::find(popover, QStringLiteral("shelfEmpty"))->isVisible());
        QCOMPARE(QmlViewRig::find(QmlViewRig::find(popover, QStringLiteral("shelfRow0")),
                                  QStringLiteral("shelfRowName"))->property("text").toString(),
                 QStringLiteral("a.txt"));
        view.click(QmlViewRig::find(popover, QStringLiteral("shelfRow1")));
        QCOMPARE(opener.opened, QList<QUrl>{urls.at(1)});
        view.click(QmlViewRig::find(QmlViewRig::find(popover, QStringLiteral("shelfRow0")),
                                    QStringLiteral("shelfRemove")));
        QCOMPARE(shelf.files(), QList<QUrl>{urls.at(1)});
        view.draw();
        view.click(QmlViewRig::find(popover, QStringLiteral("shelfClear")));
        QVERIFY(shelf.files().isEmpty());
        QVERIFY(QmlViewRig::find(popover, QStringLiteral("shelfEmpty"))->isVisible());
        shelf.flush();
    }
    // Opening the card's details forgets the files that are gone, and lists the rest.
    void shelfCardOpensItsDetails()
    {
        QTemporaryDir files;
        QList<QUrl> urls;
        for (const char* name : {"kept.txt", "gone.txt"}) {
            QFile file(files.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            urls.append(QUrl::fromLocalFile(file.fileName()));
        }
        Dock dock({{DockWidget::shelf, WidgetSize::medium}});
        FileShelf& shelf = dock.rig.widgets.shelf();
        shelf.clear();
        shelf.add(urls);
        QVERIFY(QFile::remove(urls.at(1).toLocalFile()));
        QQuickItem* card = dock.card();
        QMetaObject::invokeMethod(card, "openDetails");
        QQuickWindow* details = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (QQuickWindow* window : card->findChildren<QQuickWindow*>()) {
                if (window->title() == QLatin1String("Details") && window->isVisible())
                    details = window;
            }
            return details != nullptr;
        }));
        QCOMPARE(shelf.files(), QList<QUrl>{urls.at(0)});
        QQuickItem* row = QmlViewRig::find(details->contentItem(), QStringLiteral("shelfRow0"));
        QVERIFY(row && row->isVisible());
        QCOMPARE(QmlViewRig::find(row, QStringLiteral("shelfRowName"))->property("text").toString(),
                 QStringLiteral("kept.txt"));
        QVERIFY(!QmlViewRig::find(details->contentItem(), QStringLiteral("shelfRow1")));
        shelf.clear();
        shelf.flush();
    }
};

QTEST_MAIN(LocalCardsQmlTest)
#include "LocalCardsQmlTest.moc"
