#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The thin line between two sections of the bar, running across the dock: upright on a bottom
// dock, level on a side dock. It sizes itself: `length` across the dock, 1 along it.
class DockDivider : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double length READ length WRITE setLength NOTIFY lengthChanged)
    Q_PROPERTY(bool vertical READ vertical WRITE setVertical NOTIFY verticalChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(QColor color READ color NOTIFY darkChanged)

public:
    explicit DockDivider(QQuickItem* parent = nullptr);

    double length() const { return m_length; }
    void setLength(double length);
    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    // A light line on a dark dock, a dark one on a light dock.
    QColor color() const { return colorFor(m_dark); }
    static QColor colorFor(bool dark);

Q_SIGNALS:
    void lengthChanged();
    void verticalChanged();
    void darkChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    void resize();

    double m_length = 0;
    bool m_vertical = false;
    bool m_dark = false;
    // The colour of the pixel the scene graph holds.
    bool m_drawnDark = false;
};
