#pragma once

#include "Pelorin/Models/DockAppearance.h"
#include "Pelorin/Models/Mode.h"
#include "Pelorin/UI/Kit/CardPlace.h"

#include <QColor>
#include <QMetaObject>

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
    // The place has room only for small cards: the card is laid out small whatever its size.
    Q_PROPERTY(bool small READ small WRITE setSmall NOTIFY smallChanged)
    // A preview in the settings gallery takes no clicks, hovers or presses.
    Q_PROPERTY(bool isPreview READ isPreview WRITE setIsPreview NOTIFY isPreviewChanged)
    // The card stands on the desktop: resizing and removal act on the desktop list of the mode.
    Q_PROPERTY(bool onDesktop READ onDesktop WRITE setOnDesktop NOTIFY onDesktopChanged)
    // The screen edge of the dock the card stands in ("bottom", "left", "right"): the card grows
    // from it and its details open away from it. Bottom where the place sets none.
    Q_PROPERTY(QString position READ position WRITE setPosition NOTIFY positionChanged)

    // Read from the place's parts, for the card's chrome and look.
    Q_PROPERTY(QString modeName READ modeName NOTIFY modeChanged)
    Q_PROPERTY(QColor modeColor READ modeColor NOTIFY modeChanged)
    // The colour scheme the card is drawn in: the appearance's contrast, or the system's.
    Q_PROPERTY(bool dark READ dark NOTIFY appearanceChanged)
    // Pelorin's theme, in which details popovers and menus show whatever the card's look is.
    Q_PROPERTY(bool systemDark READ systemDark NOTIFY appearanceChanged)
    // The appearance's corner radius, the base of a card's corners.
    Q_PROPERTY(double appearanceRadius READ appearanceRadius NOTIFY appearanceChanged)
    // The user asked for less motion: what only decorates stays still.
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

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
    bool small() const { return m_small; }
    void setSmall(bool small);
    // The size a card placed at `size` is laid out at here: small on a vertical dock or where
    // the place has room only for small cards, else its own.
    WidgetSize layoutSize(WidgetSize size) const;
    bool isPreview() const { return m_isPreview; }
    void setIsPreview(bool preview);
    bool onDesktop() const { return m_onDesktop; }
    void setOnDesktop(bool desktop);
    const QString& position() const { return m_position; }
    void setPosition(const QString& position);

    // The mode the card stands in, as the engine holds it now; none without a place or once the
    // mode is gone.
    std::optional<Mode> mode() const;
    // The dock appearance in effect; the default one without a place.
    DockAppearance appearance() const;
    QString modeName() const;
    QColor modeColor() const;
    bool dark() const;
    bool systemDark() const;
    double appearanceRadius() const { return appearance().cornerRadius; }
    bool reduceMotion() const;

    // The one model object the widget hub keeps for a kind (its stored name); null for the kinds
    // without one, an unknown name or without a place.
    Q_INVOKABLE QObject* model(const QString& kind) const;
    // Lead out of the card: the settings on their accounts page, the widget gallery, the
    // permission to read window titles. Nothing in a preview.
    Q_INVOKABLE void openSettings() const;
    Q_INVOKABLE void openGallery() const;
    Q_INVOKABLE void askAccessibility() const;
    // Opens the app a bundle identifier names (or the first of its Linux apps that is installed),
    // or brings it to the front; nothing in a preview. False when none of them is installed.
    Q_INVOKABLE bool openApp(const QString& bundleID) const;

Q_SIGNALS:
    void placeChanged();
    void modeIDChanged();
    void cardHeightChanged();
    void verticalChanged();
    void smallChanged();
    void isPreviewChanged();
    void onDesktopChanged();
    void positionChanged();
    void modeChanged();
    void appearanceChanged();
    void reduceMotionChanged();

private:
    // Follows the engine and the appearance of the place's parts.
    void watchPlace();

    QPointer<CardPlace> m_place;
    QString m_modeID;
    double m_cardHeight = 96;
    bool m_vertical = false;
    bool m_small = false;
    bool m_isPreview = false;
    bool m_onDesktop = false;
    QString m_position = QStringLiteral("bottom");
    QList<QMetaObject::Connection> m_watches;
};
