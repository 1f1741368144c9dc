// The painted alert: which button each key, click or close chooses, that the answer comes once,
// and that long texts and labels stay inside a window that fits the screen.

#include "Pelorin/UI/Kit/AlertWindow.h"

#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// What a test keeps of an alert made by ask(): the buttons' numbers and the answers received. The
// alert's callback writes into it by reference, so it must live until the alert can no longer
// answer.
struct Asked {
    // Turns null when the alert is deleted, which is how a test sees that it has gone.
    QPointer<AlertWindow> alert;
    int copy = AlertWindow::noButton;
    int cancel = AlertWindow::noButton;
    int send = AlertWindow::noButton;
    // A list and not a single value, so that a second answer would show as a second entry.
    QList<int> answers;
};

// A question with a button of each kind, added in an order that differs from how they show.
void ask(Asked& asked)
{
    // Nothing here deletes the alert: after its answer it goes by itself, which answersOnce()
    // waits for.
    auto* alert = new AlertWindow;
    alert->setIcon(AlertWindow::Icon::warning);
    alert->setText(QStringLiteral("Send the report?"));
    alert->setInformativeText(QStringLiteral("It opens in your mail app first."));
    // The number returned is the button's place in the order of adding. It indexes buttons() and
    // the layout's rectangles alike, and is what the callback receives: here Send is 0, Not Now 1
    // and Copy 2.
    asked.send = alert->addButton(QStringLiteral("Send"), AlertWindow::Role::accept);
    asked.cancel = alert->addButton(QStringLiteral("Not Now"), AlertWindow::Role::reject);
    asked.copy = alert->addButton(QStringLiteral("Copy"), AlertWindow::Role::action);
    asked.alert = alert;
    alert->open([&asked](int button) { asked.answers.append(button); });
}

// The layout's rectangles are in the window's own coordinates, as mouseClick() expects. The number
// may also be one past the added buttons, which is the details button.
void click(AlertWindow* alert, int button)
{
    QTest::mouseClick(alert, Qt::LeftButton, {}, alert->layout().buttons.at(button).center());
}

} // namespace

// Each test makes its own alerts. answersOnce() expects its alert to be the sole open one, so a
// test that left one open would make it fail.
class AlertWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each row, and turns any warning logged meanwhile into a failure.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // `input` is a word that answersOnce() turns into events. A word it doesn't know lands in its
    // last branch, the slipped press, so a new row needs a branch of its own.
    void answersOnce_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Return") << "Return"
                                << "Send";
        QTest::newRow("Enter") << "Enter"
                               << "Send";
        QTest::newRow("Escape") << "Escape"
                                << "Not Now";
        QTest::newRow("closing the window") << "close"
                                            << "Not Now";
        // From the default button, the rightmost, Tab goes round to the leftmost.
        QTest::newRow("Tab, Return") << "Tab"
                                     << "Copy";
        // On screen the order is Copy, Not Now, Send, so one step back from Send is Not Now.
        QTest::newRow("Shift+Tab, Space") << "Backtab"
                                          << "Not Now";
        QTest::newRow("a click") << "click"
                                 << "Copy";
        QTest::newRow("a press that leaves the button") << "slip"
                                                        << "Not Now";
    }

    // Gives the alert one input, checks the answer by its label, then tries to draw a second
    // answer from it before waiting for its deletion.
    void answersOnce()
    {
        QFETCH(QString, input);
        QFETCH(QString, chosen);
        Asked asked;
        ask(asked);
        AlertWindow* alert = asked.alert;
        QVERIFY(QTest::qWaitForWindowExposed(alert));
        QCOMPARE(AlertWindow::openAlerts(), QList<AlertWindow*>{alert});
        // The labels are copied now because the alert may be gone when the answer is compared.
        QStringList texts;
        for (const AlertWindow::Button& button : alert->buttons())
            texts.append(button.text);

        if (input == QLatin1String("Return")) {
            QTest::keyClick(alert, Qt::Key_Return);
        } else if (input == QLatin1String("Enter")) {
            QTest::keyClick(alert, Qt::Key_Enter);
        } else if (input == QLatin1String("Escape")) {
            QTest::keyClick(alert, Qt::Key_Escape);
        } else if (input == QLatin1String("close")) {
            alert->close();
        } else if (input == QLatin1String("Tab")) {
            QTest::keyClick(alert, Qt::Key_Tab);
            QTest::keyClick(alert, Qt::Key_Return);
        } else if (input == QLatin1String("Backtab")) {
            // The first key moves the focus, and Space then presses the focused button, as Return
            // does in the Tab branch.
            QTest::keyClick(alert, Qt::Key_Backtab, Qt::ShiftModifier);
            QTest::keyClick(alert, Qt::Key_Space);
        } else if (input == QLatin1String("click")) {
            click(alert, asked.copy);
        } else {
            // Pressed on Send, let go beside it: nothing is chosen, Escape then cancels.
            const QRect send = alert->layout().buttons.at(asked.send);
            QTest::mousePress(alert, Qt::LeftButton, {}, send.center());
            // 4 px right of the button's corner and 12 px below it, so outside Send. The move
            // comes before the release so that the alert sees the pointer leave.
            QTest::mouseMove(alert, send.bottomRight() + QPoint(4, 12));
            QTest::mouseRelease(alert, Qt::LeftButton, {}, send.bottomRight() + QPoint(4, 12));
            QVERIFY(asked.answers.isEmpty());
            QTest::keyClick(alert, Qt::Key_Escape);
        }

        QCOMPARE(asked.answers.size(), 1);
        QCOMPARE(texts.at(asked.answers.first()), chosen);
        // An answered alert leaves the list at once, even if the object itself is still waiting to
        // be deleted.
        QVERIFY(AlertWindow::openAlerts().isEmpty());
        if (asked.alert) {
            QVERIFY(!alert->isVisible());
            // Whatever comes after the answer is no second answer.
            QTest::keyClick(alert, Qt::Key_Return);
            // The key press may have let the deletion happen, hence the second check.
            if (asked.alert)
                alert->close();
        }
        QCOMPARE(asked.answers.size(), 1);
        // Keeps the event loop running until the deletion has been carried out, and fails if it
        // doesn't come in time.
        QTRY_VERIFY(!asked.alert);
    }

    // The details button shows the report in the window, grown to hold it, and answers nothing.
    void detailsShowWithoutAnswering()
    {
        Asked asked;
        ask(asked);
        AlertWindow* alert = asked.alert;
        alert->setDetails(QStringLiteral("Thread 0 crashed\n").repeated(200));
        QVERIFY(QTest::qWaitForWindowExposed(alert));
        // Taken while the details are still hidden, to compare with both later heights.
        const int shortHeight = alert->height();
        // The details button is missing from buttons() but comes last in the layout: with three
        // buttons added its place is 3, and the layout holds four rectangles.
        const int details = int(alert->buttons().size());
        QCOMPARE(alert->layout().buttons.size(), details + 1);

        click(alert, details);
        QVERIFY(alert->detailsShown());
        QVERIFY(asked.answers.isEmpty());
        // Waits, since a window's new size may arrive some time after it was asked for.
        QTRY_VERIFY(alert->height() > shortHeight);
        QVERIFY(QRect(QPoint(), alert->size()).contains(alert->layout().details));
        click(alert, details);
        QVERIFY(!alert->detailsShown());
        QTRY_COMPARE(alert->height(), shortHeight);
        QVERIFY(asked.answers.isEmpty());
        // After both clicks on the details button Return still chooses Send, and the list holds
        // that one answer alone.
        QTest::keyClick(alert, Qt::Key_Return);
        QCOMPARE(asked.answers, QList<int>{asked.send});
    }

    // exec() waits for the answer; an alert without a cancel button answers noButton when closed.
    void execWaitsForTheAnswer()
    {
        // On the stack, unlike the alerts of ask(): it must outlive exec(), as its modality is
        // read afterwards.
        AlertWindow alert;
        alert.setText(QStringLiteral("Empty the Trash?"));
        alert.addButton(QStringLiteral("Cancel"), AlertWindow::Role::reject);
        const int empty =
            alert.addButton(QStringLiteral("Empty Trash"), AlertWindow::Role::destructive);
        // Queued before exec() blocks, and run by the event loop that exec() starts. Without it
        // nothing would answer and the test would hang. With no accept button, Return chooses the
        // destructive one.
        QTimer::singleShot(0, &alert, [&alert] { QTest::keyClick(&alert, Qt::Key_Return); });
        QCOMPARE(alert.exec(), empty);
        QCOMPARE(alert.modality(), Qt::ApplicationModal);

        AlertWindow two;
        two.addButton(QStringLiteral("Send"), AlertWindow::Role::accept);
        two.addButton(QStringLiteral("Copy"), AlertWindow::Role::action);
        QTimer::singleShot(0, &two, [&two] { two.close(); });
        QCOMPARE(two.exec(), AlertWindow::noButton);
    }

    // Each row strains one part of the layout: a text that can't break at spaces, a heading with
    // the same trouble, too much height, and buttons too wide for one line.
    void longTextsStayInside_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("informative");
        QTest::addColumn<QStringList>("buttons");
        // The repeated name alone is 22 × 12 = 264 characters without a space.
        const QString path = QStringLiteral("/home/someone/.local/share/Pelorin/")
            + QStringLiteral("very-long-folder-name-").repeated(12) + QStringLiteral("Modes.store");
        QTest::newRow("a path with no space")
            << "Your modes couldn't be read"
            << "Pelorin couldn't read “" + path + "”." << QStringList{"OK"};
        // The informative text is empty here, so the checks on its rectangle are skipped.
        QTest::newRow("a heading of one long word")
            << QStringLiteral("x").repeated(300) << "" << QStringList{"OK"};
        QTest::newRow("more paragraphs than the screen holds")
            << "Let Pelorin read window titles"
            << QStringLiteral("Titles stay on your computer. Pelorin never reads what's inside "
                              "your windows.\n\n")
                   .repeated(60)
            << QStringList{"Continue", "Not Now"};
        QTest::newRow("labels wider than the widest window")
            << "Gate websites too"
            << "Load the extension."
            << QStringList{QStringLiteral("Show Extension Folder ").repeated(4),
                           QStringLiteral("Cancel ").repeated(12), "Copy"};
    }

    // Opens the alert with the row's texts and checks the computed rectangles against the window,
    // the screen and one another.
    void longTextsStayInside()
    {
        QFETCH(QString, text);
        QFETCH(QString, informative);
        QFETCH(QStringList, buttons);
        auto* alert = new AlertWindow;
        alert->setText(text);
        alert->setInformativeText(informative);
        // Roles go to the labels by position, so a row can have at most three buttons.
        const QList<AlertWindow::Role> roles{AlertWindow::Role::accept, AlertWindow::Role::reject,
                                             AlertWindow::Role::action};
        for (int i = 0; i < buttons.size(); ++i)
            alert->addButton(buttons.at(i), roles.at(i));
        alert->open();
        QVERIFY(QTest::qWaitForWindowExposed(alert));

        // A reference into the alert, so it is read before the alert is closed.
        const AlertWindow::Layout& layout = alert->layout();
        const QRect window(QPoint(), layout.size);
        QCOMPARE(alert->size(), layout.size);
        // The available area leaves out what the desktop reserves, such as panels.
        const QRect screen = alert->screen()->availableGeometry();
        QVERIFY2(
            layout.size.width() <= screen.width() && layout.size.height() <= screen.height(),
            qPrintable(QStringLiteral("%1x%2").arg(layout.size.width()).arg(layout.size.height())));
        // The rectangle could lie inside the window while a line that failed to break runs out of
        // it, so the widest line is measured too.
        QVERIFY(layout.widestLine <= layout.text.width());
        QVERIFY(window.contains(layout.text));
        QVERIFY(informative.isEmpty() || window.contains(layout.informativeText));
        QVERIFY(window.contains(layout.icon));
        for (int i = 0; i < layout.buttons.size(); ++i) {
            const QRect button = layout.buttons.at(i);
            QVERIFY(window.contains(button));
            QVERIFY(informative.isEmpty() || !button.intersects(layout.informativeText));
            QVERIFY(!button.intersects(layout.text));
            // Starting at i + 1 compares each pair once: with three buttons 0 and 1, 0 and 2, then
            // 1 and 2.
            for (int j = i + 1; j < layout.buttons.size(); ++j)
                QVERIFY(!button.intersects(layout.buttons.at(j)));
        }
        alert->close();
    }
};

// Needs the full main, with a GUI application, because the tests open real windows and send them
// input.
QTEST_MAIN(AlertWindowTest)

#include "AlertWindowTest.moc"
