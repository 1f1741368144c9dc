#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

// Pelorin's icon in the desktop's system tray (its status area): a picture with a tool tip that
// tells a click on it and a request for its menu. The icon shows while it is shown and a tray
// host is there to show it; when a host comes later, or another takes over, the icon goes to it.
// Main thread only.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayIcon() override = default;

    // The picture: the host draws it at the size it gives the icon, from the icon's pixmap that
    // fits that size best, scaled down to fit and centred where its shape differs.
    virtual void setIcon(const QIcon& icon) = 0;
    // The text shown while the pointer rests on the icon, one line for each line of `text`;
    // empty for none.
    virtual void setToolTip(const QString& text) = 0;
    // Whether the tool tip, where the icon draws it itself, takes dark colours: Pelorin's own
    // theme, as its other windows. A host that draws the tool tip keeps its own colours.
    virtual void setDark(bool dark) = 0;
    // Puts the icon in the tray, now or when a host comes, and takes it out again.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // Whether a tray host is there to show the icon.
    virtual bool hostExists() const = 0;
    // Whether the tool tip may be read now: while the icon draws it itself, only while it shows;
    // a host that draws it may show it at any moment.
    virtual bool toolTipShown() const { return true; }
    // The side in device pixels at which the icon is drawn, where the icon draws itself in the
    // tray; 0 where a host picks among the icon's sizes, or while the icon is in no tray.
    virtual int iconSide() const { return 0; }

Q_SIGNALS:
    // The icon was clicked (its primary action), at that point of the desktop.
    void activated(QPoint globalPosition);
    // The host asks for the icon's menu (a secondary click), to be shown at that point.
    void menuRequested(QPoint globalPosition);
    // `hostExists` may have changed.
    void hostExistsChanged();
    // `toolTipShown` may have changed.
    void toolTipShownChanged();
    // `iconSide` may have changed.
    void iconSideChanged();
};
