#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"
#include "Pelorin/Platform/Clock.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class AppDirectory;
class Defaults;
class FolderPicker;

// The photo widget's model: the pictures of one folder the user picks ("photoFrameFolder" in the
// user defaults, a plain path), in a random order, a new one every ten minutes or whenever asked.
// While on, it lists the folder and makes each picture's thumbnail in the background; only the
// latest request publishes (one `generation` counter for listings, pictures and stops), and a
// result that arrives while off is dropped. A file that can't be read as a picture leaves the
// list when its turn comes. Main thread only.
class PhotoFrame final : public SwitchedFeed {
    Q_OBJECT
    // The chosen folder as a file URL; empty while none is chosen.
    Q_PROPERTY(QUrl folder READ folderUrl NOTIFY folderChanged)
    Q_PROPERTY(bool hasFolder READ hasFolder NOTIFY folderChanged)
    // The folder's own name (its last path component); empty without a folder.
    Q_PROPERTY(QString folderName READ folderName NOTIFY folderChanged)
    // The current picture's thumbnail; a null image while none is shown.
    Q_PROPERTY(QImage image READ shownImage NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    // The current picture's file name without its extension; empty while none is known.
    Q_PROPERTY(QString name READ shownName NOTIFY nameChanged)
    Q_PROPERTY(bool hasName READ hasName NOTIFY nameChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // The picture shown every so often while on, and the slack its timer may take.
    static constexpr double interval = 600;
    static constexpr double tolerance = 60;
    // The most pictures listed at once, picked at random; the thumbnails' longer edge.
    static constexpr int maximumFiles = 500;
    static constexpr int side = 640;
    // The longest edge a picture may claim; a larger one is not decoded.
    static constexpr int largestSide = 8192;
    // The most bytes a picture file may hold; a larger one is not read.
    static constexpr qint64 largestFile = 32 * 1024 * 1024;
    static const QString folderKey;

    PhotoFrame(Defaults& defaults, Clock& clock, FolderPicker& picker, AppDirectory& files,
               QObject* parent = nullptr);
    ~PhotoFrame() override;

    // Runs a job away from the main thread: the shared worker pool unless a test sets another.
    std::function<void(std::function<void()>)> background;

    const std::optional<QUrl>& folder() const { return m_folder; }
    const std::optional<QImage>& image() const { return m_image; }
    const std::optional<QString>& name() const { return m_name; }
    int count() const { return m_count; }
    // The chosen folder's own name; empty without one.
    QString folderName() const;
    // The pictures in the order they are shown, and the current one's place.
    const QStringList& files() const { return m_files; }
    int index() const { return m_index; }

    // Lets the user pick a folder; a choice is stored and listed, a cancel changes nothing.
    Q_INVOKABLE void chooseFolder();
    // Where the picker opens: the folder shown now, else the Pictures folder, else the home
    // folder; the first of them that is there.
    static QUrl pickerStart(const std::optional<QUrl>& folder);
    // The next picture (after the last, the first again); nothing without pictures.
    Q_INVOKABLE void showNext();
    // Shows the current picture selected in the file manager; nothing without one.
    Q_INVOKABLE void reveal();

    // The file-name extensions listed (lower case): the frame's kinds of picture that the
    // installed image readers can decode.
    static const QSet<QString>& kinds();
    // The pictures directly in `folder` (no subfolders, no hidden files) whose extension is of
    // `kinds`, in a random order, at most `maximumFiles` of them; none when it can't be listed.
    static QStringList listing(const QString& folder);
    // The picture at `path` at most `side` pixels on its longer edge, turned upright by its
    // orientation tag; the first image of an animated file; none when it can't be decoded, isn't
    // a regular file, holds more than `largestFile` bytes, claims more than `largestSide` pixels
    // on an edge or costs more to decode than the picture helper's bounds allow. Blocks: call it
    // on a worker.
    static std::optional<QImage> thumbnail(const QString& path, int side);
    // The name shown for a picture: its file name without the last extension.
    static QString displayName(const QString& path);

Q_SIGNALS:
    void folderChanged();
    void imageChanged();
    void nameChanged();
    void countChanged();

protected:
    void start() override;
    void stop() override;

private:
    QUrl folderUrl() const { return m_folder.value_or(QUrl()); }
    bool hasFolder() const { return m_folder.has_value(); }
    QImage shownImage() const { return m_image.value_or(QImage()); }
    bool hasImage() const { return m_image.has_value(); }
    QString shownName() const { return m_name.value_or(QString()); }
    bool hasName() const { return m_name.has_value(); }

    void setFolder(const std::optional<QUrl>& folder);
    void setImage(const std::optional<QImage>& image);
    void setName(const std::optional<QString>& name);
    void setCount(int count);
    void load();
    void show();
    void runInBackground(std::function<void()> job);

    Defaults& m_defaults;
    Clock& m_clock;
    FolderPicker& m_picker;
    AppDirectory& m_fileManager;
    std::optional<QUrl> m_folder;
    std::optional<QImage> m_image;
    std::optional<QString> m_name;
    int m_count = 0;
    QStringList m_files;
    int m_index = 0;
    Clock::Handle m_timer;
    quint64 m_generation = 0;
};
