#pragma once

#include "Pelorin/Platform/TrayIcon.h"

// A tray icon that keeps what it is given; a test clicks it with `click` and `askForMenu`, and
// takes the host away or brings it back with `setHostExists`.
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

    void setHostExists(bool exists)
    {
        if (exists == host)
            return;
        host = exists;
        Q_EMIT hostExistsChanged();
    }
    void click(QPoint at) { Q_EMIT activated(at); }
    void askForMenu(QPoint at) { Q_EMIT menuRequested(at); }

    QIcon icon;
    QString toolTip;
    bool dark = false;
    bool visible = false;
    bool host = true;
    // How often an icon was set.
    int iconsSet = 0;
};
