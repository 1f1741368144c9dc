#include "Pelorin/UI/ShownPreviews.h"

#include <QVariantMap>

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
        maps.append(QVariantMap{
            {QStringLiteral("id"), preview.id},
            {QStringLiteral("title"), preview.title},
            {QStringLiteral("image"), preview.image},
            {QStringLiteral("width"), preview.size.width()},
            {QStringLiteral("height"), preview.size.height()},
        });
    }
    return maps;
}

std::optional<WindowPreviews::Preview> ShownPreviews::preview(quint32 id) const
{
    for (const WindowPreviews::Preview& preview : m_previews) {
        if (preview.id == id)
            return preview;
    }
    return std::nullopt;
}
