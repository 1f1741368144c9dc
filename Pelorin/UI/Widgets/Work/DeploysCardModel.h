#pragma once

#include "Pelorin/UI/Widgets/Work/FeedCardModel.h"

#include "Pelorin/Core/Widgets/Vercel.h"

#include <QDateTime>
#include <QVariantList>

// The deploys card and popover: the newest deploy with its state, age and commit line, the next
// two beside it on a large card, and up to eight in the popover. `now` is the minute the card
// is drawn at; the card's timeline sets it.
class DeploysCardModel : public FeedCardModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY changed)
    // The newest deploy: { project, state, label, symbol, color, pulsing, age, line }.
    Q_PROPERTY(QVariantMap first READ first NOTIFY changed)
    // The second and third deploys: { project, color, age }.
    Q_PROPERTY(QVariantList older READ older NOTIFY changed)
    // The first eight: { project, symbol, color, production, line, age, url }.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)

public:
    using FeedCardModel::FeedCardModel;

    QDateTime now() const { return m_now.isValid() ? m_now : QDateTime::currentDateTime(); }
    void setNow(const QDateTime& now);

    QString help() const override;
    QVariantMap first() const;
    QVariantList older() const;
    QVariantList rows() const;
    bool isEmpty() const;

    static QString label(Vercel::State state);
    static QString symbol(Vercel::State state);
    // A colour name the views map to the system colour: "green", "orange", "red", "gray".
    static QString color(Vercel::State state);
    // The card's commit line: commit, else branch, else "Production" or "Preview".
    static QString commitLine(const Vercel::Deploy& deploy);

protected:
    bool showsData() const override { return hasValue() && !isEmpty(); }
    QString emptyText() const override { return QStringLiteral("No deploys yet"); }

private:
    const QList<Vercel::Deploy>* deploys() const;

    QDateTime m_now;
};
