/*
 * Counts every attempted write, even a refused one; switchTo() signals on each call, changed or
 * not.
 */
#include "Support/FakeColorScheme.h"

void FakeColorScheme::setDark(bool value)
{
    ++writes;
    if (ignoresWrites || !changeable)
        return;
    switchTo(value);
}

void FakeColorScheme::switchTo(bool value)
{
    dark = value;
    Q_EMIT changed();
}
