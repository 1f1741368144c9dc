// The controller's Trash on the real freedesktop Trash of a home of the test's own: emptying it
// asks first, and only the destructive answer empties it.

#include "Pelorin/AppController.h"

#include "Pelorin/Core/Trash.h"
#include "Pelorin/Platform/Linux/GioTrashFolder.h"
#include "Pelorin/UI/Kit/AlertWindow.h"

#include "Support/FakePlatform.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// A home of the test's own: GLib reads HOME and XDG_DATA_HOME once, before the first use.
QTemporaryDir* home()
{
    // Made on the first call, which main() makes before anything else, and deleted with its
    // contents when the program exits.
    static QTemporaryDir dir;
    return &dir;
}

// Reads the folder on disk, not the controller's own state. A folder that doesn't exist lists as
// empty, and "data" has to match the XDG_DATA_HOME set in main().
QStringList trashed()
{
    return QDir(home()->filePath(QStringLiteral("data/Trash/files")))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class AppControllerTrashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyingAsksFirst_data();
    void emptyingAsksFirst();

};

void AppControllerTrashTest::emptyingAsksFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("emptied");
    // The labels come from the alert's own description, so rewording a button doesn't break the
    // search for it below.
    QTest::newRow("Empty Trash") << Trash::emptyAlert().confirmButton << true;
    QTest::newRow("Cancel") << Trash::emptyAlert().cancelButton << false;
}

void AppControllerTrashTest::emptyingAsksFirst()
{
    QFETCH(QString, button);
    QFETCH(bool, emptied);

    GioTrashFolder folder;
    if (folder.usesTrashScheme())
        QSKIP("GVfs serves trash:///; this test looks at the home Trash folder");
    // The platform is given a pointer to the folder, which is declared first and so outlives both
    // it and the controller.
    FakePlatform platform(&folder);
    AppController controller(platform.services);

    QDir().mkpath(home()->filePath(QStringLiteral("work")));
    const QString path = home()->filePath(QStringLiteral("work/old-draft.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    controller.trash().moveToTrash({QUrl::fromLocalFile(path)});
    QTRY_VERIFY(controller.trash().isFull());
    QCOMPARE(trashed(), QStringList{QStringLiteral("old-draft.txt")});

    controller.trash().empty();
    QTRY_COMPARE(AlertWindow::openAlerts().size(), 1);
    AlertWindow* alert = AlertWindow::openAlerts().first();
    QCOMPARE(alert->text(), Trash::emptyAlert().message);
    QCOMPARE(alert->modality(), Qt::ApplicationModal);
    const QList<AlertWindow::Button>& buttons = alert->buttons();
    // The position found here is used again for the click: layout().buttons is read at the same
    // index as buttons().
    const auto choice = std::find_if(buttons.cbegin(), buttons.cend(),
                                     [&](const AlertWindow::Button& each) { return each.text == button; });
    QVERIFY(choice != buttons.cend());
    QCOMPARE(choice->role, emptied ? AlertWindow::Role::destructive : AlertWindow::Role::reject);
    // The click is sent at a place in the window, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(alert));
    QTest::mouseClick(alert, Qt::LeftButton, {},
                      alert->layout().buttons.at(int(choice - buttons.cbegin())).center());
    QVERIFY(AlertWindow::openAlerts().isEmpty());

    if (emptied) {
        QTRY_COMPARE(trashed(), QStringList{});
    } else {
        // Nothing signals that an emptying did not happen, so the test gives a wrongly started one
        // 200 ms to show itself.
        QTest::qWait(200);
        QCOMPARE(trashed(), QStringList{QStringLiteral("old-draft.txt")});
        // Clears what Cancel left, so that a further row would again find old-draft.txt as the
        // only entry.
        QDir(home()->filePath(QStringLiteral("data/Trash"))).removeRecursively();
    }
}

int main(int argc, char** argv)
{
    // Without a directory of its own the test must stop here, before the environment is pointed at
    // it.
    if (!home()->isValid())
        return 1;
    // Both variables are set before QGuiApplication, whose start may already bring GLib into use.
    qputenv("HOME", QFile::encodeName(home()->path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home()->filePath(QStringLiteral("data"))));
    // Qt's own data paths then go to a test folder below HOME, which is the temporary one by now.
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    AppControllerTrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AppControllerTrashTest.moc"
