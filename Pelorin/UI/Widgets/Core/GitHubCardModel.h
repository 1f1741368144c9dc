#pragma once

#include "Pelorin/UI/Widgets/Work/FeedCardModel.h"

#include <QVariantList>

class GitHubFeed;

// The GitHub card and popover: the review count, or the user's own open pull requests when
// nothing waits for review, the combined check state, and the popover's two lists.
class GitHubCardModel : public FeedCardModel {
    Q_OBJECT
    QML_ELEMENT
    // The figure of the face: reviews waiting, or own open pull requests.
    Q_PROPERTY(qint64 count READ count NOTIFY changed)
    Q_PROPERTY(bool mineFocus READ mineFocus NOTIFY changed)
    // "REVIEW" or "OPEN" (small), "to review", "open PR" or "open PRs" (medium and large).
    Q_PROPERTY(QString smallLabel READ smallLabel NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    // "passing", "failing", "running" or "" for none.
    Q_PROPERTY(QString ci READ ci NOTIFY changed)
    Q_PROPERTY(QString ciLabel READ ciLabel NOTIFY changed)
    // The first two pull requests of the focus: { title, detail, url }.
    Q_PROPERTY(QVariantList largeRows READ largeRows NOTIFY changed)
    Q_PROPERTY(QString reviewHeading READ reviewHeading NOTIFY changed)
    Q_PROPERTY(QString mineHeading READ mineHeading NOTIFY changed)
    // The popover's rows, at most six each: { title, detail, url, ci }.
    Q_PROPERTY(QVariantList reviewRows READ reviewRows NOTIFY changed)
    Q_PROPERTY(QVariantList mineRows READ mineRows NOTIFY changed)

public:
    using FeedCardModel::FeedCardModel;

    QString face() const override;
    QString setupText() const override;
    QString help() const override { return QStringLiteral("GitHub"); }
    QString notice() const override;
    QString refreshControl() const override;

    qint64 count() const;
    bool mineFocus() const;
    QString smallLabel() const;
    QString label() const;
    QString ci() const;
    QString ciLabel() const;
    QVariantList largeRows() const;
    QString reviewHeading() const;
    QString mineHeading() const;
    QVariantList reviewRows() const;
    QVariantList mineRows() const;

    // "name #12" from "owner/name" and 12; the whole text when it holds no "/" piece.
    static QString shortReference(const QString& repository, qint64 number);

private:
    const GitHubFeed* github() const;
};
