#pragma once

#include "Pelorin/UI/Widgets/Work/FeedCardModel.h"

#include "Pelorin/Core/Widgets/Sentry.h"

#include <QVariantList>

// The Sentry card and popover: the day's count of unresolved errors, the loudest issues, and
// the popover's summary and rows.
class SentryCardModel : public FeedCardModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 count READ count NOTIFY changed)
    // "99+" from 100 on (small face), the plain digits otherwise.
    Q_PROPERTY(QString smallCount READ smallCount NOTIFY changed)
    Q_PROPERTY(QString organization READ organization NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // The issues of `top`: { title, line (short ID · events), detail (short ID · culprit),
    // events (compact), users, level color, url }.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    using FeedCardModel::FeedCardModel;

    QString help() const override;
    qint64 count() const;
    QString smallCount() const;
    QString organization() const;
    QString summary() const;
    QVariantList rows() const;

    // "purple" for fatal, "orange" for warning, "red" for every other level.
    static QString levelColor(const QString& level);

private:
    const Sentry::Snapshot* snapshot() const;
};
