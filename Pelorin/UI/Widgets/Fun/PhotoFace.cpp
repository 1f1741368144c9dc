/*
 * Translates a photo frame's state into the card's texts, sizes and click action. `setFrame`
 * forwards four of the frame's signals to the single `changed` signal, and the getters then read
 * the frame afresh, keeping no copies. The member getters reduce the frame to plain values and
 * hand them to static overloads that pick the wording, so these need no frame.
 */
#include "Pelorin/UI/Widgets/Fun/PhotoFace.h"

#include <algorithm>

PhotoFace::PhotoFace(QObject* parent) : QObject(parent) {}

PhotoFace::~PhotoFace() = default;

void PhotoFace::setFrame(QObject* frame)
{
    // An object of another type casts to null and so clears the frame, just as passing null does.
    PhotoFrame* photo = qobject_cast<PhotoFrame*>(frame);
    if (photo == m_frame)
        return;
    // Drops the old frame's connections to this face, or its signals would keep announcing changes
    // after the switch.
    if (m_frame)
        disconnect(m_frame, nullptr, this, nullptr);
    m_frame = photo;
    if (m_frame) {
        for (auto signal : {&PhotoFrame::folderChanged, &PhotoFrame::imageChanged,
                            &PhotoFrame::nameChanged, &PhotoFrame::countChanged})
            connect(m_frame, signal, this, &PhotoFace::changed);
    }
    Q_EMIT changed();
}

void PhotoFace::setSmall(bool small)
{
    if (small == m_small)
        return;
    m_small = small;
    Q_EMIT changed();
}

QString PhotoFace::help() const
{
    return help(hasFolder(), m_frame ? m_frame->name() : std::nullopt);
}

QString PhotoFace::setupAction() const
{
    return setupAction(hasFolder(), hasImage(), count());
}

bool PhotoFace::showsCaption() const
{
    // `hasImage` comes first because it also proves that `m_frame` is not null before the name is
    // read.
    return hasImage() && !m_small && m_frame->name();
}

QString PhotoFace::caption() const
{
    return m_frame ? m_frame->name().value_or(QString()) : QString();
}

QString PhotoFace::title() const
{
    if (!m_frame)
        return title(QString(), false);
    return title(m_frame->folderName(), hasFolder());
}

QString PhotoFace::note() const
{
    return note(hasFolder(), hasImage(), count());
}

QString PhotoFace::folderButton() const
{
    return hasFolder() ? QStringLiteral("Change Folder\u2026") : QStringLiteral("Pick a Folder\u2026");
}

QSize PhotoFace::pictureSize() const
{
    return hasImage() ? m_frame->image()->size() : QSize();
}

QSizeF PhotoFace::fitted(const QSize& picture, double width, double height)
{
    // An empty picture would make the divisions below divide by zero.
    if (picture.isEmpty() || width <= 0 || height <= 0)
        return {};
    // The smaller ratio makes both sides fit: 400 × 200 in 100 × 100 takes 0.25, not 0.5, and
    // gives 100 × 50. Small pictures are scaled up the same way.
    const double scale = std::min(width / picture.width(), height / picture.height());
    return QSizeF(picture.width() * scale, picture.height() * scale);
}

void PhotoFace::click()
{
    if (!m_frame)
        return;
    if (m_frame->folder())
        m_frame->showNext();
    else
        m_frame->chooseFolder();
}

QString PhotoFace::help(bool hasFolder, const std::optional<QString>& name)
{
    if (!hasFolder)
        return QStringLiteral("Pick a folder of pictures");
    return name.value_or(QStringLiteral("Photo")) + QStringLiteral(". Click for the next one");
}

QString PhotoFace::setupAction(bool hasFolder, bool hasImage, int count)
{
    if (!hasFolder)
        return QStringLiteral("Pick a folder");
    if (hasImage)
        return {};
    // With a folder but no image, only a count of 0 means there is nothing to show; any other
    // count reads as still loading.
    return count == 0 ? QStringLiteral("No pictures there") : QStringLiteral("Loading\u2026");
}

QString PhotoFace::note(bool hasFolder, bool hasImage, int count)
{
    // Without a folder the note stays empty, unlike `setupAction`, which asks for one.
    if (!hasFolder || hasImage)
        return {};
    return count == 0 ? QStringLiteral("No pictures in this folder") : QStringLiteral("Loading\u2026");
}

QString PhotoFace::title(const QString& folderName, bool hasFolder)
{
    return hasFolder && !folderName.isEmpty() ? folderName : QStringLiteral("Photo Frame");
}
