/*
 * Builds QML views for cards, finds where a window beside a card goes, and counts the open
 * popovers. placeBeside() measures the card in screen coordinates, asks the virtual popupArea()
 * for the space allowed, and hands both to PopoverPlacement, so a place can change that space by
 * itself. The popover count is the one piece of state, and popoverShown() is its only writer.
 */
#include "Pelorin/UI/Kit/CardPlace.h"

#include "Pelorin/UI/Windowing/PopoverPlacement.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QUrl>

#include <algorithm>

QObject* CardPlace::makeView(QObject* near, const QString& view, const QVariantMap& properties) const
{
    QObject* made = nullptr;
    if (QQmlEngine* engine = near ? qmlEngine(near) : nullptr) {
        QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Pelorin/UI/%1.qml").arg(view)));
        // The properties are set before the view completes, which a view with required properties
        // depends on.
        made = component.isReady() ? component.createWithInitialProperties(properties, qmlContext(near))
                                   : nullptr;
        if (!made)
            qWarning().noquote() << "cannot make" << view << component.errorString();
    } else if (parts().makeView) {
        made = parts().makeView(view, properties);
    } else {
        qWarning().noquote() << "cannot make" << view << "without a QML engine";
    }
    // This sets the owner, not the visual parent item: the view is destroyed with `near`.
    if (made && near)
        made->setParent(near);
    return made;
}

QVariantMap CardPlace::placeBeside(QQuickItem* card, QSizeF body, double arrow, double gap,
                                   const QString& position) const
{
    if (!card || !card->window())
        return {};
    const QRectF area = popupArea(*card);
    if (area.isEmpty())
        return {};
    using Side = PopoverPlacement::Side;
    // The window goes opposite the dock's edge: `left` gives the right side, and a string that is
    // neither `left` nor `right` gives above.
    const Side away = position == QLatin1String("left")    ? Side::right
                      : position == QLatin1String("right") ? Side::left
                                                           : Side::above;
    // As drawn: a card scaled as it comes in or lifts under the pointer takes less or more room.
    const QRectF frame(card->mapToGlobal(QPointF(0, 0)),
                       card->mapToGlobal(QPointF(card->width(), card->height())));
    const PopoverPlacement::Placed placed =
        PopoverPlacement::place(frame, body, arrow, gap, area, away);
    return {{QStringLiteral("x"), placed.frame.x()},
            {QStringLiteral("y"), placed.frame.y()},
            {QStringLiteral("width"), placed.frame.width()},
            {QStringLiteral("height"), placed.frame.height()},
            {QStringLiteral("side"), PopoverPlacement::rawValue(placed.side)},
            {QStringLiteral("arrowAt"), placed.arrowAt}};
}

QRectF CardPlace::popupArea(const QQuickItem& card) const
{
    const QScreen* screen = card.window() ? card.window()->screen() : nullptr;
    return screen ? QRectF(screen->geometry()) : QRectF();
}

void CardPlace::popoverShown(bool shown)
{
    const bool had = hasPopover();
    // Held at zero, so a stray close cannot cancel a later open. The signal goes out on 0 to 1 and
    // 1 to 0, not on 1 to 2.
    m_popovers = std::max(0, m_popovers + (shown ? 1 : -1));
    if (hasPopover() != had)
        Q_EMIT hasPopoverChanged();
}
