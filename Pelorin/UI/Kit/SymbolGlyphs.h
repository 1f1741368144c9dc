#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Draws the system symbols that modes and widgets name ("pencil", "music.note") with the
// Material Design Icons font: one table from symbol name to glyph. Unknown names get a neutral
// ring so a view never shows an empty space or a missing-glyph box.
class SymbolGlyphs : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SymbolGlyphs)
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    explicit SymbolGlyphs(QObject* parent = nullptr);

    // The text that draws `name` in fontFamily(); the fallback glyph for an unknown name.
    Q_INVOKABLE static QString glyph(const QString& name);
    Q_INVOKABLE static bool contains(const QString& name);
    // The font's family; registers the installed font file when the font database lacks it.
    static QString fontFamily();
    // Every symbol name of the table.
    static QStringList names();

    // `name` drawn in `color`, centred on a transparent square of `pixelSize` pixels (a null
    // image for a size below 1).
    static QImage image(const QString& name, int pixelSize, const QColor& color);
};
