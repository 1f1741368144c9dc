#include "Support/FakeScreenSource.h"

FakeScreenSource::FakeScreenSource(QObject* parent) : ScreenSource(parent) {}

void FakeScreenSource::setScreens(const QList<ScreenInfo>& screens)
{
    screenList = screens;
    Q_EMIT screensChanged();
}
