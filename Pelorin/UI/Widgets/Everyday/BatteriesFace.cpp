/*
 * Turns lists of battery readings into the colours and texts a batteries card shows, and finds the
 * device with the least charge. The functions are static and share only the fixed colours; each
 * reads the names and percentages it needs straight from the maps it is given.
 */
#include "BatteriesFace.h"

#include <QVariantMap>

const QColor BatteriesFace::amber = QColor::fromRgbF(1.0f, 0.75f, 0.1f);
const QColor BatteriesFace::green = QColor::fromRgbF(0.25f, 0.8f, 0.4f);
const QColor BatteriesFace::red = QColor::fromRgbF(1.0f, 0.23f, 0.19f);
const QColor BatteriesFace::headerTint = QColor::fromRgbF(0.3f, 0.85f, 0.45f);

QColor BatteriesFace::deviceColor(int percent, bool isCharging)
{
    // A low battery is red even while charging: 20 gives red either way, 21 gives amber on power
    // and green off it.
    if (percent <= 20)
        return red;
    return isCharging ? amber : green;
}

QString BatteriesFace::help(const QVariantList& devices)
{
    if (devices.isEmpty())
        return QStringLiteral("Batteries");
    QStringList pieces;
    for (const QVariant& device : devices) {
        // An entry without a percent counts as 0%.
        const QVariantMap map = device.toMap();
        pieces.append(map.value(QStringLiteral("name")).toString() + QLatin1Char(' ')
                      + QString::number(map.value(QStringLiteral("percent")).toInt()) + QLatin1Char('%'));
    }
    return pieces.join(QStringLiteral(" · "));
}

int BatteriesFace::lowest(const QVariantList& devices)
{
    // Until a device is found this is -1, which is also the answer for an empty list.
    int found = -1;
    int level = 0;
    for (int i = 0; i < devices.size(); ++i) {
        const int percent = devices.at(i).toMap().value(QStringLiteral("percent")).toInt();
        // Only a strictly lower level replaces the one found, so the first of equals wins: 40, 15,
        // 15 gives index 1.
        if (found < 0 || percent < level) {
            found = i;
            level = percent;
        }
    }
    return found;
}

QString BatteriesFace::status(int percent, bool isCharging)
{
    return QString::number(percent) + QLatin1Char('%')
           + (isCharging ? QStringLiteral(" · charging") : QString());
}

QString BatteriesFace::partsLine(const QVariantList& parts)
{
    QStringList pieces;
    for (const QVariant& part : parts) {
        const QVariantMap map = part.toMap();
        pieces.append(map.value(QStringLiteral("name")).toString() + u' '
                      + QString::number(map.value(QStringLiteral("percent")).toInt()) + u'%');
    }
    // No parts give an empty line, where help() falls back to a title.
    return pieces.join(QStringLiteral(" · "));
}
