#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <limits>

class DockBackgroundModel;
class DockToolTip;
class DockViewModel;
class QSequentialAnimationGroup;
class QVariantAnimation;
class RoundedBox;
class SymbolLabel;
class TextLabel;
class VerdictChipModel;

// The last item of the dock: what the classifier thinks of the app or page in front. A spinner
// while it is still judging; then the mode it belongs to, how sure it is and what is on screen.
// For the model's or the user's verdicts a click opens the corrections; a rule's verdict shows
// no menu. A new verdict (another key) fades the chip out and in again.
class VerdictChip : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged)
    Q_PROPERTY(bool compact READ compact NOTIFY shapeChanged)
    Q_PROPERTY(QString key READ key NOTIFY keyChanged)
    Q_PROPERTY(QString form READ form NOTIFY shapeChanged)
    Q_PROPERTY(bool classifying READ classifying NOTIFY shapeChanged)

public:
    explicit VerdictChip(QQuickItem* parent = nullptr);
    ~VerdictChip() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    bool compact() const;
    // The most the chip takes along the edge: its longest line on a bottom dock, its round
    // face on a side dock.
    static double longest(bool vertical);
    // The most the chip may take along a bottom dock's edge, where the bar has no more room for
    // it: its line is cut shorter, with an ellipsis, down to the mode's words (at most 120 of
    // them) and "· …".
    // Infinite for no limit.
    void setRoom(double room);
    // Its width with no limit but its own, and the least it gives way to.
    double naturalWidth() const { return m_naturalWidth; }
    double leastWidth() const { return m_leastWidth; }
    QString key() const { return m_key; }
    QString form() const;
    bool classifying() const;

    VerdictChipModel* model() const { return m_chip; }
    // What the tooltip says now: the side dock's label in words, or how to correct a verdict.
    QString toolTipText() const;
    // What assistive tools read as the chip's name.
    QString accessibleName() const;
    // Opens the corrections where the chip offers them (a click, or the press action).
    void press();
    // The spinner's turn, running only while the chip judges and shows.
    bool isSpinning() const;
    bool isFading() const;
    // How much of it a row that scrolls shows near a cut end (1 away from one), over the fade
    // between keys.
    void setRowFade(double shown);

Q_SIGNALS:
    void dockChanged();
    void shapeChanged();
    void keyChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    class Spinner;

    void refresh();
    void followKey();
    void layout();
    void followSpin();
    void setHovering(bool hovering);
    void makeToolTip();
    void setKeyShown(double shown);
    void updateToolTip();

    QPointer<DockViewModel> m_dock;
    VerdictChipModel* m_chip = nullptr;
    DockBackgroundModel* m_look = nullptr;
    QString m_key;
    bool m_hovering = false;
    double m_room = std::numeric_limits<double>::infinity();
    double m_naturalWidth = 0;
    double m_leastWidth = 0;
    bool m_pressed = false;

    RoundedBox* m_background = nullptr;
    QQuickItem* m_spinning = nullptr;
    Spinner* m_spinner = nullptr;
    TextLabel* m_classifyingText = nullptr;
    QQuickItem* m_line = nullptr;
    SymbolLabel* m_lineSymbol = nullptr;
    TextLabel* m_verdictText = nullptr;
    TextLabel* m_whatText = nullptr;
    SymbolLabel* m_sideSymbol = nullptr;
    QVariantAnimation* m_spin = nullptr;
    QSequentialAnimationGroup* m_fade = nullptr;
    QVariantAnimation* m_fadeOut = nullptr;
    // How much of it shows through the fade between keys, and near a cut end of the row.
    double m_keyShown = 1;
    double m_rowFade = 1;
    // The dock's tooltip, made from its QML type while there is an engine to make it with.
    QPointer<DockToolTip> m_toolTip;
};
