/*
 * Picks the drop action from what the source offers, then accepts the event with it.
 */
#include "Pelorin/UI/Kit/TakeAsCopy.h"

#include <QDropEvent>

void takeAsCopy(QDropEvent* event)
{
    event->setDropAction(event->possibleActions() & Qt::CopyAction ? Qt::CopyAction
                                                                   : event->proposedAction());
    event->accept();
}
