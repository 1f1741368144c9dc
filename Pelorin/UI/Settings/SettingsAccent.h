#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

// The accent colour of the settings controls, handed down the item tree: an item that sets
// `SettingsAccent.color` gives it to every item below it; an item below no such item reads the
// desktop's accent colour. The settings window sets it to the current mode's colour.
class SettingsAccent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Attached property only")
    QML_ATTACHED(SettingsAccent)
    Q_PROPERTY(QColor color READ color WRITE setColor RESET resetColor NOTIFY colorChanged)

public:
    explicit SettingsAccent(QObject* parent = nullptr);
    ~SettingsAccent() override;

    static SettingsAccent* qmlAttachedProperties(QObject* object);

    // The colour set on this item, else on the nearest item above it that sets one, else the
    // desktop's accent.
    QColor color() const;
    void setColor(const QColor& color);
    void resetColor();

    // The desktop's accent colour (the palette's highlight).
    static QColor systemAccent();

Q_SIGNALS:
    void colorChanged();

private:
    void resolve();
    void setSource(SettingsAccent* source);
    void emitIfChanged();

    QPointer<QQuickItem> m_item;
    std::optional<QColor> m_own;
    QPointer<SettingsAccent> m_source;
    QMetaObject::Connection m_sourceLink;
    QColor m_last;
};
