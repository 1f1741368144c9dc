/*
 * Turns the counts of a BadgeCounts into label texts, rebuilding the whole table at construction
 * and again on each change signal.
 */
#include "Pelorin/Core/AppBadges.h"

#include "Pelorin/Platform/BadgeCounts.h"

AppBadges::AppBadges(BadgeCounts& counts, QObject* parent) : QObject(parent), m_counts(counts)
{
    connect(&m_counts, &BadgeCounts::changed, this, &AppBadges::refresh);
    refresh();
}

std::optional<QString> AppBadges::label(const QString& bundleID) const
{
    const auto it = m_labels.constFind(bundleID);
    if (it == m_labels.cend())
        return std::nullopt;
    return *it;
}

std::optional<QString> AppBadges::text(qint64 count, const QLocale& locale)
{
    if (count <= 0)
        return std::nullopt;
    return locale.toString(count);
}

void AppBadges::refresh()
{
    QHash<QString, QString> labels;
    const QHash<QString, qint64> counts = m_counts.counts();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // A count of zero or less gives no text, so that app gets no entry and label() returns
        // nothing.
        if (const std::optional<QString> badge = text(it.value()))
            labels.insert(it.key(), *badge);
    }
    if (labels == m_labels)
        return;
    m_labels = std::move(labels);
    // Emitted after the table is replaced, so a slot reading labels() gets the new texts.
    Q_EMIT labelsChanged();
}
