#include "Pelorin/Core/Widgets/PhotoFrame.h"

#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/FolderPicker.h"
#include "Pelorin/Platform/PictureReader.h"
#include "Pelorin/Platform/WorkerPool.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

const QString PhotoFrame::folderKey = QStringLiteral("photoFrameFolder");

PhotoFrame::PhotoFrame(Defaults& defaults, Clock& clock, FolderPicker& picker, AppDirectory& files,
                       QObject* parent)
    : SwitchedFeed(parent), m_defaults(defaults), m_clock(clock), m_picker(picker),
      m_fileManager(files)
{
    const std::optional<QString> stored = defaults.stringValue(folderKey);
    if (stored && !stored->isEmpty())
        m_folder = QUrl::fromLocalFile(*stored);
}

PhotoFrame::~PhotoFrame() = default;

const QSet<QString>& PhotoFrame::kinds()
{
    static const QSet<QString> readable = [] {
        QSet<QString> formats;
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            formats.insert(QString::fromLatin1(format).toLower());
        QSet<QString> kinds;
        for (const char* kind : {"jpg", "jpeg", "png", "heic", "heif", "tiff", "tif", "gif", "webp"}) {
            if (formats.contains(QLatin1String(kind)))
                kinds.insert(QLatin1String(kind));
        }
        return kinds;
    }();
    return readable;
}

QStringList PhotoFrame::listing(const QString& folder)
{
    // Hidden entries are left out unless asked for; a subfolder named like a picture passes, and
    // falls out of the list when its turn comes, as any file that isn't a picture does.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    QStringList pictures;
    for (const QFileInfo& entry : entries) {
        if (kinds().contains(entry.suffix().toLower()))
            pictures.append(entry.filePath());
    }
    std::shuffle(pictures.begin(), pictures.end(), *QRandomGenerator::global());
    if (pictures.size() > maximumFiles)
        pictures.resize(maximumFiles);
    return pictures;
}

std::optional<QImage> PhotoFrame::thumbnail(const QString& path, int side)
{
    if (side <= 0)
        return std::nullopt;
    // Decoded by the picture helper, within its bounds on bytes, memory and time: it opens only
    // a regular file (another program may have left a FIFO or a device under a picture's name)
    // and refuses what claims more than `largestSide` pixels on an edge.
    return PictureReader::file(path, side, largestFile);
}

QString PhotoFrame::displayName(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

QString PhotoFrame::folderName() const
{
    if (!m_folder)
        return {};
    const QString path = QDir::cleanPath(m_folder->toLocalFile());
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

QUrl PhotoFrame::pickerStart(const std::optional<QUrl>& folder)
{
    const QString shown = folder && folder->isLocalFile() ? folder->toLocalFile() : QString();
    for (const QString& path :
         {shown, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)}) {
        if (!path.isEmpty() && QFileInfo(path).isDir())
            return QUrl::fromLocalFile(path);
    }
    return QUrl::fromLocalFile(QDir::homePath());
}

void PhotoFrame::chooseFolder()
{
    const FolderPicker::Request request{
        QStringLiteral("Pick a folder of pictures for the Photo Frame"),
        QStringLiteral("Show These"), pickerStart(m_folder)};
    m_picker.pick(request, this, [this](std::optional<QUrl> chosen) {
        if (!chosen || !chosen->isLocalFile())
            return;
        setFolder(*chosen);
        m_defaults.setString(folderKey, chosen->toLocalFile());
        load();
    });
}

void PhotoFrame::showNext()
{
    if (m_files.isEmpty())
        return;
    m_index = (m_index + 1) % int(m_files.size());
    show();
}

void PhotoFrame::reveal()
{
    if (m_index < 0 || m_index >= m_files.size())
        return;
    m_fileManager.reveal(QUrl::fromLocalFile(m_files.at(m_index)));
}

void PhotoFrame::start()
{
    load();
    m_timer = m_clock.every(interval, [this] { showNext(); }, tolerance);
}

void PhotoFrame::stop()
{
    m_timer.reset();
    // What is under way finds a newer generation and is dropped.
    ++m_generation;
    setImage(std::nullopt);
}

void PhotoFrame::load()
{
    if (!m_folder)
        return;
    // The readers are looked up here, on the main thread, before the first listing needs them:
    // that loads every image reader there is, which only a frame that shows pictures needs.
    kinds();
    const quint64 request = ++m_generation;
    const QString path = m_folder->toLocalFile();
    QPointer<PhotoFrame> self(this);
    runInBackground([self, request, path] {
        auto pictures = std::make_shared<QStringList>(listing(path));
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, request, pictures] {
                if (!self || request != self->m_generation || !self->isActive())
                    return;
                self->m_files = *pictures;
                self->setCount(int(self->m_files.size()));
                self->m_index = 0;
                self->show();
            },
            Qt::QueuedConnection);
    });
}

void PhotoFrame::show()
{
    if (m_index < 0 || m_index >= m_files.size()) {
        setImage(std::nullopt);
        setName(std::nullopt);
        return;
    }
    const QString path = m_files.at(m_index);
    const quint64 request = ++m_generation;
    QPointer<PhotoFrame> self(this);
    runInBackground([self, request, path] {
        auto made = std::make_shared<std::optional<QImage>>(thumbnail(path, side));
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, request, path, made] {
                if (!self || request != self->m_generation || !self->isActive())
                    return;
                if (*made) {
                    self->setImage(*made);
                    self->setName(displayName(path));
                    return;
                }
                // Not a picture after all: out of the list, and on to the next one at once.
                self->m_files.removeAll(path);
                self->setCount(int(self->m_files.size()));
                if (self->m_index >= self->m_files.size())
                    self->m_index = 0;
                self->show();
            },
            Qt::QueuedConnection);
    });
}

void PhotoFrame::runInBackground(std::function<void()> job)
{
    if (background)
        background(std::move(job));
    else
        WorkerPool::shared()->start(std::move(job));
}

void PhotoFrame::setFolder(const std::optional<QUrl>& folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    Q_EMIT folderChanged();
}

void PhotoFrame::setImage(const std::optional<QImage>& image)
{
    if (image.has_value() == m_image.has_value()
        && (!image || image->cacheKey() == m_image->cacheKey()))
        return;
    m_image = image;
    Q_EMIT imageChanged();
}

void PhotoFrame::setName(const std::optional<QString>& name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void PhotoFrame::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    Q_EMIT countChanged();
}
