/*
 * Stores the counts before signalling, so slots read the new ones.
 */
#include "FakeBadgeCounts.h"

FakeBadgeCounts::FakeBadgeCounts(QObject* parent) : BadgeCounts(parent) {}

void FakeBadgeCounts::setCounts(const QHash<QString, qint64>& counts)
{
    m_counts = counts;
    Q_EMIT changed();
}
