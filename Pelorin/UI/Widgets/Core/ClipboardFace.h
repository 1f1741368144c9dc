#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the clipboard card and its details show of the copied texts: the one-line previews, a
// copied link or colour code as such, and the words around them.
class ClipboardFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // How much of an entry is shown.
    static constexpr int shownLength = 240;

    using QObject::QObject;

    // The entry trimmed of blanks and line breaks at both ends, cut to its first 240 characters,
    // with each run of white space inside it made one space.
    Q_INVOKABLE static QString preview(const QString& entry);
    // A row of the details: the entry trimmed at both ends and cut to 240 characters; its line
    // breaks stay.
    Q_INVOKABLE static QString rowText(const QString& entry);
    // A button's label on the large card: the entry as it was copied, cut to 240 characters.
    Q_INVOKABLE static QString label(const QString& entry);
    // How the card shows a preview: { kind: "link", host, path } for an http(s) link with a host,
    // { kind: "color", color, code } for a colour code, else { kind: "text" }.
    Q_INVOKABLE static QVariantMap clip(const QString& preview);
    // The colour a text of 3 or 6 hexadecimal digits (after an optional "#") names.
    static std::optional<QColor> color(const QString& text);
    // "Clipboard · 3", or "Clipboard" with nothing copied.
    Q_INVOKABLE static QString eyebrow(int count);
};
