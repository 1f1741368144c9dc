#pragma once

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>

#include <optional>

class BadgeCounts;

// The badges of the apps, by app id, as the dock's app buttons show them. Observers hear only of
// real changes. Main thread only.
class AppBadges final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QHash<QString, QString> labels READ labels NOTIFY labelsChanged)

public:
    explicit AppBadges(BadgeCounts& counts, QObject* parent = nullptr);

    const QHash<QString, QString>& labels() const { return m_labels; }
    // The badge text of that app; nothing when it shows none.
    std::optional<QString> label(const QString& bundleID) const;

    // The badge text for a count: the number in the user's format; nothing for no items.
    static std::optional<QString> text(qint64 count, const QLocale& locale = QLocale());

Q_SIGNALS:
    void labelsChanged();

private:
    void refresh();

    BadgeCounts& m_counts;
    QHash<QString, QString> m_labels;
};
