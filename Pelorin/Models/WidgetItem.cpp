/*
 * Writes a placed widget as text, reads it back, and hashes the same two fields that equality
 * compares.
 */
#include "Pelorin/Models/WidgetItem.h"

#include <QHash>
#include <QStringList>

QString WidgetItem::storedText() const
{
    return kind.rawValue() + QLatin1Char(':') + size.rawValue();
}

std::optional<WidgetItem> WidgetItem::fromStoredText(const QString& text)
{
    // "timer::large" still reads as timer and large, while an empty text or ":" leaves no pieces.
    const QStringList pieces = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const std::optional<DockWidget> kind = DockWidget::fromRawValue(pieces.at(0));
    if (!kind)
        return std::nullopt;
    WidgetSize size = WidgetSize::medium;
    // An unknown size doesn't lose the widget, and pieces after the second are ignored.
    if (pieces.size() > 1)
        size = WidgetSize::fromRawValue(pieces.at(1)).value_or(WidgetSize::medium);
    return WidgetItem {*kind, size};
}

size_t qHash(const WidgetItem& item, size_t seed) noexcept
{
    return qHashMulti(seed, item.kind, item.size);
}
