/*
 * Turns a word-count reading into the texts and figures a card shows. It is all static and keeps
 * no state: rows() builds its label and value pairs with grouped() and readingTime(), and
 * progress() measures a count against goal().
 */
#include "Pelorin/UI/Widgets/Core/WordCountFace.h"

#include <QLocale>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

QString WordCountFace::compact(int count)
{
    if (count < 1000)
        return QString::number(count);
    if (count < 10000)
        return QString::asprintf("%.1fk", count / 1000.0);
    // Whole division drops the remainder, so 12,999 shows as 12k.
    return QString::number(count / 1000) + u'k';
}

QString WordCountFace::readingTime(int words)
{
    // The constant is a double, so the quotient keeps its fraction: 357 words give 1.5, which
    // rounds to 2.
    const double minutes = std::round(words / wordsPerMinute);
    return QString::number(std::max(1, int(minutes))) + QStringLiteral(" min");
}

int WordCountFace::goal(int words)
{
    // A count that sits on a step already aims at the next one: 499 gives 500, 500 gives 1000.
    // Negative counts are taken as 0.
    return std::max(goalStep, (std::max(words, 0) / goalStep + 1) * goalStep);
}

double WordCountFace::progress(int words)
{
    // The goal is at least 500, so this never divides by zero: 750 words aim at 1000 and give
    // 0.75.
    return double(std::max(words, 0)) / goal(words);
}

QString WordCountFace::grouped(int count)
{
    return QLocale().toString(count);
}

QVariantList WordCountFace::rows(const QVariant& reading)
{
    const QVariantMap map = reading.toMap();
    // A reading that is missing or not a map converts to an empty map and gives no rows.
    if (map.isEmpty())
        return {};
    const auto row = [](const QString& label, const QString& value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    const int words = map.value(QStringLiteral("words")).toInt();
    QVariantList rows{row(QStringLiteral("Words"), grouped(words))};
    if (map.contains(QStringLiteral("selectedWords")))
        rows.append(row(QStringLiteral("Selected"), grouped(map.value(QStringLiteral("selectedWords")).toInt())));
    rows.append(row(QStringLiteral("Characters"), grouped(map.value(QStringLiteral("characters")).toInt())));
    rows.append(row(QStringLiteral("Reading time"), readingTime(words)));
    return rows;
}

QString WordCountFace::prompt(const QString& unreadableApp)
{
    if (unreadableApp.isEmpty())
        return QStringLiteral("Click into a document");
    return QStringLiteral(
               "%1 doesn't share its text with assistive tools, so its words can't be counted. "
               "Browsers and apps built on them decide this as they start: if %1 was already "
               "open before the word count came on, quit and reopen it.")
        .arg(unreadableApp);
}

QString WordCountFace::unavailableAction()
{
    return QStringLiteral("No accessibility bus");
}

QString WordCountFace::unavailableMessage()
{
    return QStringLiteral("To count the words in the document you're typing in, Pelorin reads it through "
                          "the desktop's accessibility bus, which isn't running. Start at-spi2-core's "
                          "bus (at-spi-bus-launcher) or log in to a desktop that starts it. Nothing leaves "
                          "your computer.");
}
