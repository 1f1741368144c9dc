#pragma once

#include "Pelorin/UI/Kit/AppIconProvider.h"

#include <QQuickItem>
#include <QString>

class ActionButton;
class AppIconPicture;
class GateViewModel;
class LineField;
class RoundedBox;
class SymbolLabel;
class TextLabel;
class Workspace;

// The gate card: the app or site held back, the mode it belongs to, and four ways out, drawn
// with the Kit's items (no QML, so the panel made at start makes no QML engine). Return is Stay
// unless a reason is asked for; then it goes to the reason field, which asks for the switch.
class GateView : public QQuickItem {
    Q_OBJECT
    // How round the card is; the panel shapes its window to the card by it.
    Q_PROPERTY(qreal glassRadius READ glassRadius CONSTANT)

public:
    // Shows `gate`; app icons come from `workspace`'s icon cache.
    GateView(GateViewModel& gate, Workspace& workspace, QQuickItem* parent = nullptr);
    ~GateView() override;

    static constexpr qreal cardRadius = 26;
    qreal glassRadius() const { return cardRadius; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();
    void relayout();
    // Colours of the theme, light or dark (`DesktopAppearance`).
    void restyle();
    // The icon at `source` (an app icon's image URL); again when `force`, for an icon read since.
    void showIcon(const QString& source, bool force = false);

    GateViewModel& m_gate;
    Workspace& m_workspace;
    QString m_iconSource;

    RoundedBox* m_card;
    AppIconPicture* m_appIcon;
    RoundedBox* m_siteIcon;
    SymbolLabel* m_globe;
    TextLabel* m_name;
    SymbolLabel* m_ownerSymbol;
    TextLabel* m_ownerLine;
    TextLabel* m_title;
    QQuickItem* m_usedUp;
    SymbolLabel* m_lock;
    TextLabel* m_usedUpLine;
    LineField* m_reason;
    ActionButton* m_stay;
    ActionButton* m_switch;
    ActionButton* m_allowOnce;
    ActionButton* m_addToMode;
    TextLabel* m_hint;
};
