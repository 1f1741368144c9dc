// The Downloads list's window over a folder the test answers: what it shows in each state of the
// list, where the rows scroll, what a click, a key and the pointer's rest on a row do, and its
// colours in the desktop's styles, on the offscreen platform.

#include "Pelorin/UI/Dock/DownloadsList.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/DownloadRow.h"
#include "Pelorin/UI/Dock/DownloadsTileModel.h"
#include "Pelorin/UI/Kit/RoundedLayers.h"
#include "Pelorin/UI/Kit/ScrollArea.h"
#include "Pelorin/UI/Kit/TextLabel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using Entry = DownloadsFolder::Entry;
using State = DownloadsTileModel::State;

namespace {

// `count` entries, every other one with no date.
QList<Entry> entries(int count)
{
    QList<Entry> made;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("file %1.txt").arg(i);
        const std::optional<QDateTime> added =
            i % 2 ? std::nullopt : std::optional(QDateTime::currentDateTime().addDays(-i));
        made.append(Entry{QUrl::fromLocalFile(QStringLiteral("/home/u/Downloads/") + name), name,
                          added, QStringLiteral("text-plain"), QStringLiteral("text-x-generic")});
    }
    return made;
}

// The list of a bottom dock's Downloads tile over a folder whose reading the test answers.
struct ListRig {
    DockRig rig;
    DockEdge edge{Preferences::DockPosition::bottom};
    DockViewModel dock{rig.parts(), edge};
    std::optional<QList<Entry>> folder = QList<Entry>{};
    DownloadsTileModel tile{rig.parts(), [this] { return folder; }};
    DownloadsList list;

    ListRig()
    {
        list.setDock(&dock);
        list.setTile(&tile);
    }

    // Opens the list and waits until the reading has come back and the window shows.
    bool open()
    {
        tile.click();
        return QTest::qWaitFor([&] { return tile.state() != State::reading; }, 5000)
            && QTest::qWaitForWindowExposed(&list);
    }

    QQuickItem* item(const QString& name) const
    {
        return list.contentItem()->findChild<QQuickItem*>(name);
    }

    QPoint centre(QQuickItem* item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    void wheel(int notches)
    {
        const QPointF at = centre(list.scroller());
        QWheelEvent event(at, list.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&list, &event);
    }
};

} // namespace

class DownloadsListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The header alone while the folder is read, then its rows or why there are none; the window
    // is placed before it shows and grows with what it holds.
    void showsWhatTheFolderHolds_data()
    {
        QTest::addColumn<std::optional<QList<Entry>>>("folder");
        QTest::addColumn<bool>("note");
        QTest::newRow("listed") << std::optional<QList<Entry>>(entries(2)) << false;
        QTest::newRow("empty") << std::optional<QList<Entry>>(QList<Entry>{}) << true;
        QTest::newRow("unreadable") << std::optional<QList<Entry>>() << true;
    }
    void showsWhatTheFolderHolds()
    {
        QFETCH(std::optional<QList<Entry>>, folder);
        QFETCH(bool, note);
        ListRig rig;
        rig.folder = folder;
        QSignalSpy placings(&rig.list, &DownloadsList::aboutToShow);
        connect(&rig.list, &DownloadsList::aboutToShow, this,
                [&] { QVERIFY(!rig.list.isVisible()); });

        rig.tile.click();
        QCOMPARE(placings.size(), 1);
        QVERIFY(rig.list.shown() && rig.list.isVisible());
        QCOMPARE(rig.list.title(), QStringLiteral("Downloads"));
        QCOMPARE(rig.list.width(), 300);
        QVERIFY(!rig.item("downloadRows")->isVisible());
        QVERIFY(!rig.item("downloadsNote")->isVisible());
        const int headerOnly = rig.list.height();
        QCOMPARE(
            headerOnly,
            int(std::max(rig.item("heading")->height(), rig.item("openInFileManager")->height()))
                + 24);

        QVERIFY(QTest::qWaitFor([&] { return rig.tile.state() != State::reading; }, 5000));
        const int rows = folder ? int(folder->size()) : 0;
        QCOMPARE(rig.list.rows().size(), rows);
        for (int i = 0; i < rows; ++i) {
            // The name, and the date under it where there is one, within the row.
            QQuickItem* row = rig.item(QStringLiteral("download:") + folder->at(i).name);
            QVERIFY(row);
            auto* date = row->findChild<TextLabel*>(QStringLiteral("date"));
            QCOMPARE(date->isVisible(), !date->text().isEmpty());
            QCOMPARE(date->text().isEmpty(), !folder->at(i).added.has_value());
            QQuickItem* lowest = date->text().isEmpty() ? row->findChild<TextLabel*>("name") : date;
            QVERIFY(lowest->y() + lowest->height() <= row->height() - 4);
        }
        QCOMPARE(rig.item("downloadRows")->isVisible(), rows > 0);
        auto* noteLabel = qobject_cast<TextLabel*>(rig.item("downloadsNote"));
        QCOMPARE(noteLabel->isVisible(), note);
        QCOMPARE(noteLabel->text(), rig.tile.bodyText());
        QVERIFY(rig.list.height() > headerOnly);
        // The note wraps within the window.
        if (note)
            QVERIFY(noteLabel->y() + noteLabel->height() <= rig.list.height() - 12);

        rig.tile.close();
        QVERIFY(!rig.list.shown() && !rig.list.isVisible());
        QCOMPARE(placings.size(), 1);
    }

    // Assistive tools see the window by its title, holding the folder's button and then a button
    // for each row, newest first, each with the window for its parent.
    void accessible()
    {
        ListRig rig;
        rig.folder = entries(3);
        QVERIFY(rig.open());
        QAccessibleInterface* const window = QAccessible::queryAccessibleInterface(&rig.list);
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Downloads"));
        QStringList expected{QStringLiteral("Open in File Manager")};
        for (const DownloadRow* row : rig.list.rows())
            expected.append(row->name());
        QCOMPARE(expected.size(), 4);
        QStringList names;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* const child = window->child(i);
            QCOMPARE(child->role(), QAccessible::Button);
            QCOMPARE(child->parent(), window);
            names.append(child->text(QAccessible::Name));
        }
        QCOMPARE(names, expected);
    }

    // Beyond 360 pixels of rows the rows scroll, with their bar; the wheel moves them and stops
    // at either end.
    void longListsScroll_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("a few") << 3 << false;
        QTest::newRow("many") << 20 << true;
    }
    void longListsScroll()
    {
        QFETCH(int, count);
        QFETCH(bool, scrolls);
        ListRig rig;
        rig.folder = entries(count);
        QVERIFY(rig.open());
        ScrollArea* rows = rig.list.scroller();
        QCOMPARE(rows->scrollBarShown(), scrolls);
        QCOMPARE(rows->height() == DownloadsList::rowsHeight, scrolls);
        QCOMPARE(rows->content()->height() > DownloadsList::rowsHeight, scrolls);

        rig.wheel(-1);
        if (!scrolls) {
            QCOMPARE(rows->maxContentY(), 0.0);
            QCOMPARE(rows->contentY(), 0.0);
            return;
        }
        // A notch at a time, each flick run out, until the end stops them.
        const qreal notch = ScrollArea::flickDistance(120);
        QTRY_COMPARE(rows->contentY(), notch);
        while (rows->contentY() < rows->maxContentY()) {
            const qreal to = std::min(rows->contentY() + notch, rows->maxContentY());
            rig.wheel(-1);
            QTRY_COMPARE(rows->contentY(), to);
        }
        // The handle at the strip's foot.
        QCOMPARE(rows->handleRect().bottom(), rows->height() - ScrollArea::handleInset);
        rig.wheel(10);
        QTRY_COMPARE(rows->contentY(), 0.0);

        // A drag of the handle moves the rows with it.
        const QRectF handle = rows->handleRect();
        const QPointF grip = rows->scrollBar()->mapToScene(handle.center());
        QTest::mousePress(&rig.list, Qt::LeftButton, {}, grip.toPoint());
        QTest::mouseMove(&rig.list, (grip + QPointF(0, 40)).toPoint());
        QTest::mouseRelease(&rig.list, Qt::LeftButton, {}, (grip + QPointF(0, 40)).toPoint());
        QVERIFY(rows->contentY() > 40);
        QVERIFY(rig.tile.showing());
    }

    // A row opens its entry, the header's button the folder, Escape nothing; each closes the
    // list.
    void clicksAndKeys_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("opened");
        QTest::newRow("row") << "download:file 1.txt"
                             << "/home/u/Downloads/file 1.txt";
        QTest::newRow("folder button") << "openInFileManager"
                                       << "";
        QTest::newRow("escape") << ""
                                << "";
    }
    void clicksAndKeys()
    {
        QFETCH(QString, target);
        QFETCH(QString, opened);
        ListRig rig;
        rig.folder = entries(3);
        QVERIFY(rig.open());
        if (target.isEmpty())
            QTest::keyClick(&rig.list, Qt::Key_Escape);
        else
            QTest::mouseClick(&rig.list, Qt::LeftButton, {}, rig.centre(rig.item(target)));
        QVERIFY(!rig.tile.showing());
        QVERIFY(!rig.list.isVisible());
        const QList<QUrl> urls = rig.rig.platform.urlOpener.opened;
        if (target.isEmpty())
            QVERIFY(urls.isEmpty());
        else
            QCOMPARE(urls,
                     QList<QUrl>{opened.isEmpty() ? QUrl::fromLocalFile(DownloadsFolder::location())
                                                  : QUrl::fromLocalFile(opened)});
    }

    // A rest of the pointer on a row shows its whole name beside it, within the window; moving
    // away or pressing takes it away.
    void wholeNameAfterARest()
    {
        ListRig rig;
        rig.folder = entries(3);
        QVERIFY(rig.open());
        DownloadRow* row = rig.list.rows().at(1);
        const QPoint at = rig.centre(row) - QPoint(40, 0);
        QTest::mouseMove(&rig.list, at);
        QTRY_VERIFY(row->hovered());
        QTRY_VERIFY(rig.list.tip() && rig.list.tip()->isVisible());
        QCOMPARE(rig.list.tipLabel()->text(), row->name());
        const QRectF tip = rig.list.tip()->mapRectToScene(rig.list.tip()->boundingRect());
        QVERIFY(tip.bottom() <= row->mapToScene(QPointF(0, 0)).y());
        QVERIFY(tip.left() >= 6 && tip.right() <= rig.list.width() - 6);

        QTest::mousePress(&rig.list, Qt::LeftButton, {}, at);
        QVERIFY(!rig.list.tip()->isVisible());
        QTest::mouseMove(&rig.list, rig.centre(rig.item("openInFileManager")));
        QTest::mouseRelease(&rig.list, Qt::LeftButton, {},
                            rig.centre(rig.item("openInFileManager")));
        QVERIFY(!row->hovered());
        QVERIFY(!rig.list.tip()->isVisible());
        QVERIFY(rig.tile.showing());
    }

    // The list follows the desktop's style; it is opaque where nothing blends it.
    void colours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("compositing");
        QTest::addColumn<QColor>("ground");
        QTest::newRow("light") << false << false << QColor::fromRgbF(0.97, 0.97, 0.97);
        QTest::newRow("light, blended")
            << false << true << QColor::fromRgbF(0.97, 0.97, 0.97, 0.96);
        QTest::newRow("dark") << true << false << QColor::fromRgbF(0.16, 0.16, 0.17);
        QTest::newRow("dark, blended") << true << true << QColor::fromRgbF(0.16, 0.16, 0.17, 0.96);
    }
    void colours()
    {
        QFETCH(bool, dark);
        QFETCH(bool, compositing);
        QFETCH(QColor, ground);
        ListRig rig;
        rig.rig.platform.panelWindowing.setCompositing(compositing);
        rig.rig.platform.systemAppearance.setDark(dark);
        rig.folder = entries(1);
        QVERIFY(rig.open());
        QCOMPARE(rig.list.dark(), dark);
        QCOMPARE(qobject_cast<RoundedLayers*>(rig.item("downloadsList"))->color(), ground);
    }
};

QTEST_MAIN(DownloadsListTest)
#include "DownloadsListTest.moc"
