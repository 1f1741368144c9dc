#pragma once

#include "Pelorin/UI/CardPlace.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Everything a widget card, its chrome, its look and its details are given by the place that
// holds it: the place's parts, the mode the card stands in, the card height, and how the place
// lays it out. The place makes one and sets it on each of its cards.
class WidgetContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CardPlace* place READ place WRITE setPlace NOTIFY placeChanged)
    // The id of the mode in whose dock or desktop list the card stands.
    Q_PROPERTY(QString modeID READ modeID WRITE setModeID NOTIFY modeIDChanged)
    // The side of a card's square tile: every card is this high.
    Q_PROPERTY(double cardHeight READ cardHeight WRITE setCardHeight NOTIFY cardHeightChanged)
    Q_PROPERTY(bool vertical READ vertical WRITE setVertical NOTIFY verticalChanged)
    // A preview in the settings gallery takes no clicks, hovers or presses.
    Q_PROPERTY(bool isPreview READ isPreview WRITE setIsPreview NOTIFY isPreviewChanged)
    // The card stands on the desktop: resizing and removal act on the desktop list of the mode.
    Q_PROPERTY(bool onDesktop READ onDesktop WRITE setOnDesktop NOTIFY onDesktopChanged)

public:
    explicit WidgetContext(QObject* parent = nullptr);
    ~WidgetContext() override;

    CardPlace* place() const { return m_place; }
    void setPlace(CardPlace* place);
    const QString& modeID() const { return m_modeID; }
    void setModeID(const QString& id);
    double cardHeight() const { return m_cardHeight; }
    void setCardHeight(double height);
    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical);
    bool isPreview() const { return m_isPreview; }
    void setIsPreview(bool preview);
    bool onDesktop() const { return m_onDesktop; }
    void setOnDesktop(bool desktop);

Q_SIGNALS:
    void placeChanged();
    void modeIDChanged();
    void cardHeightChanged();
    void verticalChanged();
    void isPreviewChanged();
    void onDesktopChanged();

private:
    QPointer<CardPlace> m_place;
    QString m_modeID;
    double m_cardHeight = 96;
    bool m_vertical = false;
    bool m_isPreview = false;
    bool m_onDesktop = false;
};
