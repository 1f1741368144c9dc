#pragma once

#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AppIconPicture;
class IconWithDot;
class RoundedBox;
class SpringValue;
class SymbolLabel;

// The picture of every stack tile: an icon of the dock's icon size, with the room of the app
// buttons' running dot kept on the screen edge's side (and no dot), so that it lines up with
// the app icons beside it; lifted by 1.12 away from the screen edge while `lifted`, with the
// dock's spring.
class TileLabel : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The picture (a QIcon); nothing is drawn without one.
    Q_PROPERTY(QVariant icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(bool hasIcon READ hasIcon WRITE setHasIcon NOTIFY hasIconChanged)
    // A symbol drawn in the picture's place when there is no icon; none when empty.
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY symbolChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(qreal iconSize READ iconSize WRITE setIconSize NOTIFY iconSizeChanged)
    Q_PROPERTY(bool lifted READ lifted WRITE setLifted NOTIFY liftedChanged)
    // The screen edge the dock stands on: "bottom", "left" or "right".
    Q_PROPERTY(QString position READ position WRITE setPosition NOTIFY positionChanged)
    // The scale `lifted` asks for, and the one shown now on the way to it.
    Q_PROPERTY(qreal liftScale READ liftScale NOTIFY liftedChanged)
    Q_PROPERTY(qreal shownScale READ shownScale NOTIFY shownScaleChanged)

public:
    explicit TileLabel(QQuickItem* parent = nullptr);
    ~TileLabel() override;

    QVariant icon() const { return m_icon; }
    void setIcon(const QVariant& icon);
    bool hasIcon() const { return m_hasIcon; }
    void setHasIcon(bool hasIcon);
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    qreal iconSize() const { return m_iconSize; }
    void setIconSize(qreal size);
    bool lifted() const { return m_lifted; }
    void setLifted(bool lifted);
    QString position() const { return m_position; }
    void setPosition(const QString& position);
    qreal liftScale() const { return m_lifted ? 1.12 : 1; }
    qreal shownScale() const;

    // What a lift grows from: the middle of the side on the screen edge `position`.
    static QQuickItem::TransformOrigin liftOrigin(const QString& position);

Q_SIGNALS:
    void iconChanged();
    void hasIconChanged();
    void symbolChanged();
    void darkChanged();
    void iconSizeChanged();
    void liftedChanged();
    void positionChanged();
    void shownScaleChanged();

protected:
    void componentComplete() override;

private:
    void layout();
    void restyle();
    void showScale();

    QVariant m_icon;
    bool m_hasIcon = false;
    QString m_symbol;
    bool m_dark = false;
    qreal m_iconSize = 44;
    bool m_lifted = false;
    QString m_position = QStringLiteral("bottom");

    IconWithDot* m_dotted = nullptr;
    AppIconPicture* m_picture = nullptr;
    RoundedBox* m_symbolBox = nullptr;
    SymbolLabel* m_symbolLabel = nullptr;
    SpringValue* m_scale = nullptr;
};
