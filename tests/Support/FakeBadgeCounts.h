#pragma once

#include "Pelorin/Platform/BadgeCounts.h"

// Badge counts that a test sets by hand.
class FakeBadgeCounts final : public BadgeCounts {
    Q_OBJECT
public:
    explicit FakeBadgeCounts(QObject* parent = nullptr);

    QHash<QString, qint64> counts() const override { return m_counts; }

    // Replaces the counts and sends `changed()`, even when they are the same.
    void setCounts(const QHash<QString, qint64>& counts);

private:
    QHash<QString, qint64> m_counts;
};
