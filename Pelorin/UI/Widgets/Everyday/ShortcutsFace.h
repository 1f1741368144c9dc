#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the shortcuts card and its details show, from the model's names, pins and runs.
class ShortcutsFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The card's hover text. `noScripts`: a listing found nothing to run; the click then opens
    // the folder at `folderText`.
    Q_INVOKABLE static QString help(const QString& size, const QStringList& pinned, bool noScripts,
                                    const QString& folderText);
    // The set-up face's instruction while nothing is pinned: to add scripts while there are none,
    // else to pin some.
    Q_INVOKABLE static QString setupAction(const QString& size, bool noScripts);
    // Whether a listing succeeded and found nothing (`all` is an empty list).
    Q_INVOKABLE static bool noScripts(const QVariant& all);
    // The pins a face of `size` shows: the first one, two or four.
    Q_INVOKABLE static QStringList shown(const QString& size, const QStringList& pinned);
    // "running", "succeeded", "failed" or "idle".
    Q_INVOKABLE static QString state(const QString& name, const QStringList& running,
                                     const QVariantMap& finished);
    // The glyph of a state; none while running (a spinner shows).
    Q_INVOKABLE static QString symbol(const QString& state);
    Q_INVOKABLE static QColor color(const QString& state, bool dark, const QColor& idle);
    // "Run “Backup”".
    Q_INVOKABLE static QString runHelp(const QString& name);
    // The names of `all` that hold `search` (letter case ignored), in order; all for no search.
    Q_INVOKABLE static QStringList visible(const QVariant& all, const QString& search);
    // A name may be pinned while fewer than four are; a pinned one may always be unpinned.
    Q_INVOKABLE static bool canPin(const QString& name, const QStringList& pinned);
    Q_INVOKABLE static QString pinHelp(bool pinned);
    Q_INVOKABLE static QString pinLabel(const QString& name, bool pinned);
};
