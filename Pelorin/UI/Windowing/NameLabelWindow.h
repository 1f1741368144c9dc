#pragma once

#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DockViewModel;
class NameLabel;
class PopupWindowing;
class SpringValue;

// An app's name label in a window of its own above the dock, so that it is not cut off by the
// dock panel. It takes no clicks. With a compositor it rises into place and fades; without one it
// simply appears, since fades would show dark. The window is as large as its label and the rise;
// whoever shows it places it on `aboutToShow` and again when its width changes while shown.
class NameLabelWindow : public QQuickWindow {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(int rise READ rise CONSTANT)
    // Shown while wanted or still fading out.
    Q_PROPERTY(bool wanted READ wanted NOTIFY wantedChanged)

public:
    // How far the label rises as it comes, in pixels.
    static constexpr int riseHeight = 4;

    explicit NameLabelWindow(QWindow* transientParent = nullptr);
    ~NameLabelWindow() override;

    DockViewModel* dock() const;
    void setDock(DockViewModel* dock);
    QString text() const { return m_text; }
    void setText(const QString& text);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    int rise() const { return riseHeight; }
    bool wanted() const { return m_wanted; }

    NameLabel* label() const { return m_label; }

Q_SIGNALS:
    void dockChanged();
    void textChanged();
    void shownChanged();
    void darkChanged();
    void wantedChanged();
    // Sent just before the window shows, so that it can be placed first.
    void aboutToShow();

private:
    void resize();
    void move(bool animated);
    void followWanted();

    PopupWindowing* m_windowing;
    NameLabel* m_label;
    SpringValue* m_y;
    SpringValue* m_opacity;
    SpringValue* m_scale;
    QString m_text;
    bool m_shown = false;
    bool m_dark = false;
    bool m_wanted = false;
};
