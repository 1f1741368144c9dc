/*
 * Holds the blocked subject together with the reason typed for it, clears that reason when the
 * subject's key changes, and measures a reason by the graphemes of its trimmed text.
 */
#include "Pelorin/Core/Gate.h"

#include <QTextBoundaryFinder>

bool Gate::Blocked::operator==(const Blocked& other) const
{
    return kind == other.kind && bundleID == other.bundleID && pid == other.pid
        && host == other.host && tab == other.tab && name == other.name
        && icon.cacheKey() == other.icon.cacheKey() && owner == other.owner
        && note == other.note;
}

Gate::Gate(QObject* parent) : QObject(parent) {}

Gate::~Gate() = default;

void Gate::setBlocked(const std::optional<Blocked>& blocked)
{
    // Both keys are taken before the assignment overwrites the old subject. Only keys count:
    // another tab or icon for the same host keeps the typed reason.
    const std::optional<QString> oldKey =
        m_blocked ? std::optional<QString>(m_blocked->key()) : std::nullopt;
    const std::optional<QString> newKey =
        blocked ? std::optional<QString>(blocked->key()) : std::nullopt;
    m_blocked = blocked;
    Q_EMIT blockedChanged();
    if (oldKey != newKey)
        setReason(QString());
}

void Gate::setReason(const QString& reason)
{
    if (reason == m_reason)
        return;
    m_reason = reason;
    Q_EMIT reasonChanged();
}

int Gate::reasonLength(const QString& reason)
{
    const QString text = reason.trimmed();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder gives -1 once past the end, so blank text counts 0.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool Gate::reasonIsLongEnough(const QString& reason)
{
    return reasonLength(reason) >= minimumReasonLength;
}
