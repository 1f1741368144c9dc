#pragma once

#include <QDateTime>
#include <QString>

// The time left until `until` as "m:ss": whole seconds rounded up, never below 0, minutes not
// capped at 59 ("125:00"). Used by every countdown the user sees.
QString countdownText(const QDateTime& until, const QDateTime& now);
