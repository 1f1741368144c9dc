// The controller's Trash on the real freedesktop Trash of a home of the test's own: emptying it
// asks first, and only the destructive answer empties it.

#include "Pelorin/AppController.h"

#include "Pelorin/Core/Trash.h"
#include "Pelorin/Platform/Linux/GioTrashFolder.h"

#include "Support/FakePlatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A home of the test's own: GLib reads HOME and XDG_DATA_HOME once, before the first use.
QTemporaryDir* home()
{
    static QTemporaryDir dir;
    return &dir;
}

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

private:
    // Answers the emptying alert with the button of that title once it shows; what it asked.
    struct Answer {
        QString message;
        QMessageBox::ButtonRole role = QMessageBox::InvalidRole;
    };
    std::unique_ptr<QTimer> answer(const QString& button, Answer& seen);
};

std::unique_ptr<QTimer> AppControllerTrashTest::answer(const QString& button, Answer& seen)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(20);
    connect(timer.get(), &QTimer::timeout, this, [button, &seen] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!alert)
            return;
        for (QAbstractButton* choice : alert->buttons()) {
            if (choice->text() == button) {
                seen = {alert->text(), alert->buttonRole(choice)};
                choice->click();
                return;
            }
        }
    });
    timer->start();
    return timer;
}

void AppControllerTrashTest::emptyingAsksFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("emptied");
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

    Answer seen;
    const std::unique_ptr<QTimer> answering = answer(button, seen);
    controller.trash().empty();
    QCOMPARE(seen.message, Trash::emptyAlert().message);
    QCOMPARE(seen.role, emptied ? QMessageBox::DestructiveRole : QMessageBox::RejectRole);

    if (emptied) {
        QTRY_COMPARE(trashed(), QStringList{});
    } else {
        QTest::qWait(200);
        QCOMPARE(trashed(), QStringList{QStringLiteral("old-draft.txt")});
        QDir(home()->filePath(QStringLiteral("data/Trash"))).removeRecursively();
    }
}

int main(int argc, char** argv)
{
    if (!home()->isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home()->path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home()->filePath(QStringLiteral("data"))));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    AppControllerTrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AppControllerTrashTest.moc"
