#pragma once

#include "Pelorin/Core/WindowPreviews.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The window pictures an app button's preview popover shows; the popover follows later lists.
class ShownPreviews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its app button")
    // One map per preview, in order: id, title (plain text; "Untitled" for a window without
    // one), image, and width and height (points) of its thumbnail.
    Q_PROPERTY(QVariantList previews READ previewMaps NOTIFY previewsChanged)

public:
    using QObject::QObject;

    const QList<WindowPreviews::Preview>& previews() const { return m_previews; }
    void setPreviews(const QList<WindowPreviews::Preview>& previews);
    QVariantList previewMaps() const;
    // A thumbnail's size: the picture's shown size scaled to fit 220 × 150 with its
    // proportions kept (never grown).
    static QSizeF thumbnailSize(const QSizeF& size);
    static constexpr double thumbnailWidth = 220;
    static constexpr double thumbnailHeight = 150;

    // The preview with this id; none when it isn't shown.
    std::optional<WindowPreviews::Preview> preview(quint32 id) const;

Q_SIGNALS:
    void previewsChanged();

private:
    QList<WindowPreviews::Preview> m_previews;
};
