#pragma once

#include "Pelorin/Platform/TrayIcon.h"

// A tray icon that keeps what it is given; a test clicks it with `click` and `askForMenu`, takes
// the host away or brings it back with `setHostExists`, and shows or hides the tool tip with
// `setToolTipShown` (shown at first, as a host may show it at any moment), and says at which side
// the icon is drawn with `setIconSide` (at first, the host picks).
class FakeTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    void setIcon(const QIcon& value) override
    {
        icon = value;
        ++iconsSet;
    }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setDark(bool value) override { dark = value; }
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    bool hostExists() const override { return host; }
    bool toolTipShown() const override { return tipShown; }
    int iconSide() const override { return side; }

    void setHostExists(bool exists)
    {
        if (exists == host)
            return;
        host = exists;
        Q_EMIT hostExistsChanged();
    }
    void setToolTipShown(bool shown)
    {
        if (shown == tipShown)
            return;
        tipShown = shown;
        Q_EMIT toolTipShownChanged();
    }
    void setIconSide(int pixels)
    {
        if (pixels == side)
            return;
        side = pixels;
        Q_EMIT iconSideChanged();
    }
    void click(QPoint at) { Q_EMIT activated(at); }
    void askForMenu(QPoint at) { Q_EMIT menuRequested(at); }

    QIcon icon;
    QString toolTip;
    bool dark = false;
    bool visible = false;
    bool host = true;
    bool tipShown = true;
    int side = 0;
    // How often an icon was set.
    int iconsSet = 0;
};
