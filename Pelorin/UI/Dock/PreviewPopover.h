#pragma once

#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class AppButtonModel;
class DockViewModel;
class PopupWindowing;
class PreviewStrip;
class RoundedLayers;

// The popover with an app's window pictures, in a window of its own beside the dock (pictures
// of 440 px do not fit in the dock panel), as large as its strip of pictures. Pointer entry and
// exit are reported to the button's model, which keeps the popover while the pointer is on the
// button or here; whoever shows it places it on `aboutToShow` and again when its size changes
// while shown.
class PreviewPopover : public QQuickWindow {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/AppButtonModel.h")
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged)
    Q_PROPERTY(AppButtonModel* button READ button WRITE setButton NOTIFY buttonChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool vertical READ vertical WRITE setVertical NOTIFY verticalChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(int cornerRadius READ cornerRadius CONSTANT)

public:
    static constexpr int radius = 12;

    explicit PreviewPopover(QWindow* transientParent = nullptr);
    ~PreviewPopover() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    AppButtonModel* button() const { return m_button; }
    void setButton(AppButtonModel* button);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    int cornerRadius() const { return radius; }

    PreviewStrip* strip() const { return m_strip; }

Q_SIGNALS:
    void dockChanged();
    void buttonChanged();
    void shownChanged();
    void verticalChanged();
    void darkChanged();
    // Sent just before the window shows, so that it can be placed first.
    void aboutToShow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();
    void retitle();
    void resize();
    void pick(const QVariant& previewID);

    PopupWindowing* m_windowing;
    RoundedLayers* m_frame;
    PreviewStrip* m_strip;
    QPointer<DockViewModel> m_dock;
    QPointer<AppButtonModel> m_button;
    bool m_shown = false;
    bool m_vertical = false;
    bool m_dark = false;
};
