#pragma once

#include "Pelorin/UI/Dock/Cards/DockCardModel.h"

#include "Pelorin/UI/Dock/DockViewModel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the undo card shows of the dock's undo offer, and its one action. A card made for one
// offer (`cardKey`) keeps showing that offer's text while it leaves, after the offer went or
// was replaced, and reports hovering only while its offer is the one held. Without a key it
// follows whatever offer is held, which tells the card slot when the card is wanted. Main
// thread only.
class UndoCardModel : public DockCardModel {
    Q_OBJECT
    QML_ELEMENT
    // An offer is held (for a keyed card: its own offer).
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The identity of the offer held; empty while none is.
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)

public:
    explicit UndoCardModel(QObject* parent = nullptr);

    bool shown() const;
    bool wanted() const override { return shown(); }
    QString wantedKey() const override { return key(); }
    QString key() const;
    const QString& text() const { return m_text; }
    const QColor& color() const { return m_color; }
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);

    // "Undo": runs the offer's undo action when one is set, then takes the offer away.
    Q_INVOKABLE void undo();

Q_SIGNALS:
    void hoveredChanged();

private:
    // Whether the offer held is the one this card shows.
    bool isOwnOffer() const;
    void attach(DockViewModel* dock) override;
    void refresh() override;

    QString m_text;
    QColor m_color;
    bool m_hovered = false;
};
