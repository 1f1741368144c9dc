#pragma once

#include "Pelorin/Core/DownloadsFolder.h"
#include "Pelorin/UI/Dock/StackTilePart.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class SerialQueue;

// What the dock's Downloads tile and its list show and do: a click opens the list (read afresh,
// off the main thread, on every opening) or closes it; the list goes through reading (header
// alone), listed, empty or unreadable; a row opens its entry, the header and the tile's menu
// open the folder. Main thread only.
class DownloadsTileModel : public StackTilePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
    Q_PROPERTY(State state READ state NOTIFY listChanged)
    // One map per entry, newest first: url, path, name (plain text), dateText (empty: no date
    // line) and icon (the icon theme's picture of its kind).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY listChanged)
    // The words shown in place of rows: for an empty or unreadable folder, else empty.
    Q_PROPERTY(QString bodyText READ bodyText NOTIFY listChanged)
    Q_PROPERTY(QString toolTip READ toolTip CONSTANT)
    // The Downloads folder's icon; null when the icon theme has none.
    Q_PROPERTY(QIcon folderIcon READ folderIcon CONSTANT)
    Q_PROPERTY(bool hasFolderIcon READ hasFolderIcon CONSTANT)
    // The list follows Pelorin's theme, as every popover does (`Preferences::themeIsDark`).
    Q_PROPERTY(bool systemIsDark READ systemIsDark NOTIFY systemIsDarkChanged)

public:
    enum class State { reading, listed, empty, denied };
    Q_ENUM(State)

    // A click within this long after the list closed because the pointer went elsewhere was
    // that very press on the tile: it leaves the list closed.
    static constexpr double dismissGrace = 0.4; // seconds

    using Lister = std::function<std::optional<QList<DownloadsFolder::Entry>>()>;

    explicit DownloadsTileModel(QObject* parent = nullptr);
    // For tests: the parts a dock would hand over, and what reads the folder.
    DownloadsTileModel(const DockParts& parts, Lister lister, QObject* parent = nullptr);
    ~DownloadsTileModel() override;

    bool showing() const { return m_showing; }
    State state() const { return m_state; }
    const std::optional<QList<DownloadsFolder::Entry>>& files() const { return m_files; }
    QVariantList rows() const;
    QString bodyText() const;
    QString toolTip() const;
    static QIcon folderIcon();
    static bool hasFolderIcon() { return !folderIcon().isNull(); }
    bool systemIsDark() const;

    // The tile was clicked: opens the list (reading the folder again) or closes it.
    Q_INVOKABLE void click();
    // The list closed by itself (the pointer went elsewhere).
    Q_INVOKABLE void dismissed();
    // Closes the list.
    Q_INVOKABLE void close();
    // Opens the entry of row `index` and closes the list.
    Q_INVOKABLE void openEntry(int index);
    // The header's button: opens the folder in the file manager and closes the list.
    Q_INVOKABLE void openInFileManager();
    // The menu's "Open Downloads": opens the folder; the list stays as it is.
    QList<MenuRow> menuRows() const override;

    // When `date` was, seen from `now`, in words: "now", "5 minutes ago", "yesterday",
    // "last week", "3 months ago", "in 2 hours".
    static QString relativeDate(const QDateTime& date, const QDateTime& now);

Q_SIGNALS:
    void showingChanged();
    void listChanged();
    void systemIsDarkChanged();

protected:
    void partsChanged() override;

private:
    void setShowing(bool showing);
    void openFolder();
    void read();
    QDateTime now() const;
    double uptime() const;

    Lister m_lister;
    std::unique_ptr<SerialQueue> m_queue;
    bool m_showing = false;
    State m_state = State::reading;
    std::optional<QList<DownloadsFolder::Entry>> m_files;
    // Each opening's reading; a result of an earlier one is dropped.
    quint64 m_generation = 0;
    std::optional<double> m_dismissedAt;
    QList<QMetaObject::Connection> m_darkConnections;
};
