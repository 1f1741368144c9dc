/*
 * Holds the values a test sets and signals after storing them, so a slot that reads back gets the
 * new ones.
 */
#include "Support/FakeScreenSource.h"

#include <utility>

FakeScreenSource::FakeScreenSource(QObject* parent) : ScreenSource(parent) {}

void FakeScreenSource::setScreens(const QList<ScreenInfo>& screens)
{
    screenList = screens;
    Q_EMIT screensChanged();
}

void FakeScreenSource::setReduceMotion(bool reduce)
{
    if (reducesMotion == reduce)
        return;
    reducesMotion = reduce;
    Q_EMIT reduceMotionChanged();
}

void FakeScreenSource::movePointer(const QPointF& at)
{
    pointerAt = at;
    // The flag is cleared before the signal, so one wait gives one notice and a slot may start
    // waiting again at once.
    if (std::exchange(awaitingActivity, false))
        Q_EMIT pointerActed();
}
