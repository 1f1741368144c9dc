#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the word-count card and its details show of a reading: the short figure, the reading
// time, the next 500-word goal and the details' rows.
class WordCountFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The words per minute of the reading time.
    static constexpr double wordsPerMinute = 238;
    static constexpr int goalStep = 500;

    // A count in at most four characters: 999, 1.2k, 12k.
    Q_INVOKABLE static QString compact(int count);
    // "1 min" at least; halves round up.
    Q_INVOKABLE static QString readingTime(int words);
    // The smallest multiple of 500 above the count.
    Q_INVOKABLE static int goal(int words);
    // How far the count is towards its goal, from 0 up to (not including) 1.
    Q_INVOKABLE static double progress(int words);
    // A count with the locale's grouping: 1,234.
    Q_INVOKABLE static QString grouped(int count);
    // The details' rows for a reading ({ appName, words, characters, selectedWords? }): each
    // { label, value }; "Selected" only with a selection of 2 or more words.
    Q_INVOKABLE static QVariantList rows(const QVariant& reading);

    // What the details say without a reading: where to click, or, when the app at the front
    // (`unreadableApp`, empty for none) shows nothing to assistive tools, why its words can't be
    // counted.
    Q_INVOKABLE static QString prompt(const QString& unreadableApp);

    // Without an accessibility bus: the card's short line and the details' explanation.
    Q_INVOKABLE static QString unavailableAction();
    Q_INVOKABLE static QString unavailableMessage();
};
