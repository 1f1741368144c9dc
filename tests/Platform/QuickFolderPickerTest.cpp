#include "Pelorin/Platform/Linux/QuickFolderPicker.h"
#include "Support/PointerInput.h"
#include "Support/Screenshots.h"

#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The first item in `window` of Qt Quick type `type` for which `matches` holds.
QQuickItem* findItem(QQuickWindow* window, const char* type,
                     const std::function<bool(QQuickItem*)>& matches)
{
    QList<QQuickItem*> items{window->contentItem()};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        if (item->inherits(type) && item->isVisible() && matches(item))
            return item;
        items += item->childItems();
    }
    return nullptr;
}

} // namespace

// Qt Quick's own folder dialog, as it shows under a plain QGuiApplication on a desktop whose
// platform theme has no chooser of its own.
class QuickFolderPickerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersWhatTheUserDid_data();
    void answersWhatTheUserDid();
};

void QuickFolderPickerTest::answersWhatTheUserDid_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("dark");
    QTest::newRow("chosen, light") << true << false;
    QTest::newRow("window closed, dark") << false << true;
}

void QuickFolderPickerTest::answersWhatTheUserDid()
{
    QFETCH(bool, accept);
    QFETCH(bool, dark);
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Pictures/Holiday")));
    const QUrl pictures = QUrl::fromLocalFile(home.filePath(QStringLiteral("Pictures")));

    QuickFolderPicker picker;
    picker.setDark(dark);
    QObject context;
    QList<std::optional<QUrl>> answers;
    picker.pick(
        {QStringLiteral("Pick a folder of pictures"), QStringLiteral("Show These"), pictures},
        &context, [&answers](std::optional<QUrl> folder) { answers.append(folder); });
    QTRY_VERIFY(picker.window() && picker.window()->isExposed());
    QQuickWindow* window = picker.window();
    QCOMPARE(window->title(), QStringLiteral("Pick a folder of pictures"));

    // The start folder's one folder is listed and current (the list shows the process's working
    // folder for a moment first); the accepting button has its label.
    QTRY_VERIFY(findItem(window, "QQuickAbstractButton", [](QQuickItem* item) {
        return item->property("fileName").toString() == QLatin1String("Holiday")
            && item->property("highlighted").toBool();
    }));
    QQuickItem* showThese = findItem(window, "QQuickAbstractButton", [](QQuickItem* item) {
        return item->property("text").toString() == QLatin1String("Show These");
    });
    QVERIFY(showThese);
    Screenshots::save(QStringLiteral("QuickFolderPicker-%1")
                          .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")),
                      window->frameGeometry());
    // Its ground is in the style asked for, and follows a change while it is open.
    const auto grey = [window] {
        const QImage image = Screenshots::grab(window->geometry());
        qint64 sum = 0;
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4)
                sum += qGray(image.pixel(x, y));
        }
        return image.isNull() ? -1
                              : int(sum / (((image.width() + 3) / 4) * ((image.height() + 3) / 4)));
    };
    const auto inStyle = [&grey](bool inDark) {
        const int shown = grey();
        return inDark ? shown >= 0 && shown < 100 : shown > 180;
    };
    QTRY_VERIFY2(inStyle(dark), qPrintable(QStringLiteral("grey %1").arg(grey())));
    picker.setDark(!dark);
    QTRY_VERIFY2(inStyle(!dark), qPrintable(QStringLiteral("grey %1").arg(grey())));
    picker.setDark(dark);
    QTRY_VERIFY2(inStyle(dark), qPrintable(QStringLiteral("grey %1").arg(grey())));

    // A second request brings the open chooser forward and is answered with nothing.
    QList<std::optional<QUrl>> secondAnswers;
    picker.pick({QStringLiteral("Another"), QStringLiteral("Choose"), pictures}, &context,
                [&secondAnswers](std::optional<QUrl> folder) { secondAnswers.append(folder); });
    QTRY_COMPARE(secondAnswers.size(), 1);
    QCOMPARE(secondAnswers.first(), std::optional<QUrl>());
    QCOMPARE(picker.window(), window);
    QVERIFY(answers.isEmpty());

    if (accept)
        PointerInput::click(window->mapToGlobal(
            showThese->mapToScene(showThese->boundingRect().center()).toPoint()));
    else
        window->close(); // as the window manager's close button does
    QTRY_COMPARE(answers.size(), 1);
    const std::optional<QUrl> expected = accept ? std::optional<QUrl>(QUrl::fromLocalFile(
                                             home.filePath(QStringLiteral("Pictures/Holiday"))))
                                                : std::nullopt;
    QCOMPARE(answers.first(), expected);

    // The chooser is hidden, not destroyed: the next request shows the same dialog again, with
    // that request's heading, and is answered on its own.
    QVERIFY(!picker.window());
    QTRY_VERIFY(!window->isVisible());
    QList<std::optional<QUrl>> thirdAnswers;
    picker.pick({QStringLiteral("Pick again"), QStringLiteral("Choose"), pictures}, &context,
                [&thirdAnswers](std::optional<QUrl> folder) { thirdAnswers.append(folder); });
    QTRY_VERIFY(picker.window() && picker.window()->isExposed());
    QCOMPARE(picker.window(), window);
    QCOMPARE(window->title(), QStringLiteral("Pick again"));
    QVERIFY(findItem(window, "QQuickAbstractButton", [](QQuickItem* item) {
        return item->property("text").toString() == QLatin1String("Choose");
    }));
    window->close();
    QTRY_COMPARE(thirdAnswers.size(), 1);
    QCOMPARE(thirdAnswers.first(), std::optional<QUrl>());
    QCOMPARE(answers.size(), 1);
    QVERIFY(!picker.window());
}

QTEST_MAIN(QuickFolderPickerTest)
#include "QuickFolderPickerTest.moc"
