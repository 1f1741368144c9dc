/*
 * Keeps the current previews and hands them out as maps, built afresh on each read with
 * thumbnailSize() giving their sizes. An equal list is dropped without a signal, so readers
 * rebuild only after a real change.
 */
#include "Pelorin/UI/Dock/ShownPreviews.h"

#include <QVariantMap>

#include <algorithm>

void ShownPreviews::setPreviews(const QList<WindowPreviews::Preview>& previews)
{
    if (previews == m_previews)
        return;
    m_previews = previews;
    Q_EMIT previewsChanged();
}

QVariantList ShownPreviews::previewMaps() const
{
    QVariantList maps;
    for (const WindowPreviews::Preview& preview : m_previews) {
        const QSizeF thumbnail = thumbnailSize(preview.size);
        maps.append(QVariantMap{
            {QStringLiteral("id"), preview.id},
            {QStringLiteral("title"), preview.title.isEmpty() ? tr("Untitled") : preview.title},
            {QStringLiteral("image"), preview.image},
            {QStringLiteral("width"), thumbnail.width()},
            {QStringLiteral("height"), thumbnail.height()},
        });
    }
    return maps;
}

QSizeF ShownPreviews::thumbnailSize(const QSizeF& size)
{
    // Guards the divisions below; the default QSizeF returned is an invalid size.
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    // For 1100 × 500 the factors are 1, 0.2 and 0.3; the smallest gives 220 × 100. The 1.0 keeps
    // small pictures as they are.
    const double factor =
        std::min({1.0, thumbnailWidth / size.width(), thumbnailHeight / size.height()});
    return size * factor;
}

std::optional<WindowPreviews::Preview> ShownPreviews::preview(quint32 id) const
{
    for (const WindowPreviews::Preview& preview : m_previews) {
        if (preview.id == id)
            return preview;
    }
    return std::nullopt;
}
