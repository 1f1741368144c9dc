#pragma once

#include "Pelorin/UI/Widgets/Work/FeedCardModel.h"

#include "Pelorin/Core/Widgets/Linear.h"

#include <QDateTime>
#include <QVariantList>

// The Linear card and popover: how many issues are assigned, the first one or two with their
// priority and state icons, and every issue in the popover with its due date.
class LinearCardModel : public FeedCardModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY changed)
    // "ISSUE" or "ISSUES".
    Q_PROPERTY(QString smallLabel READ smallLabel NOTIFY changed)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    // Every issue: { identifier, title, url, prioritySymbol, priorityFill, priorityName,
    // urgent, stateSymbol, started, detail, due, overdue }.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    using FeedCardModel::FeedCardModel;

    struct PrioritySymbol {
        QString name;
        // The share of the bars drawn; negative for none.
        double value = -1;

        bool operator==(const PrioritySymbol&) const = default;
    };

    QString help() const override;
    int count() const;
    QString smallLabel() const;
    QString eyebrow() const;
    QVariantList rows() const;

    // The day the popover is drawn on; the overdue test compares with its start.
    void setToday(const QDate& today) { m_today = today; }

    static PrioritySymbol prioritySymbol(qint64 priority);
    static QString priorityName(qint64 priority);
    static QString stateSymbol(const QString& stateType);

private:
    const QList<Linear::Issue>* issues() const;

    QDate m_today;
};
