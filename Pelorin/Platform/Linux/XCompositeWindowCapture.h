#pragma once

#include "Pelorin/Platform/WindowCapture.h"

#include <QObject>

#include <memory>

class EwmhWindowList;
class SerialQueue;

// Window pictures through the X Composite extension. A window to be pictured is redirected
// (automatically, so the server keeps painting it on screen) only while its picture is read,
// which gives it contents of its own even under other windows; its pixmap is read and scaled on
// the queue "app.pelorin.previews", over a connection of that queue's own. A window that isn't
// mapped (minimized, or on another desktop) has no contents and so no picture. X11 asks no
// permission for this.
class XCompositeWindowCapture final : public QObject, public WindowCapture {
    Q_OBJECT
public:
    explicit XCompositeWindowCapture(EwmhWindowList& windows, QObject* parent = nullptr);
    ~XCompositeWindowCapture() override;

    bool isAllowed() const override;
    bool requestAccess() override;
    bool canAccessChange() const override { return false; }
    void windows(std::function<void(std::optional<QList<Window>> windows)> done) override;
    void capture(quint32 window, QSize size,
                 std::function<void(std::optional<QImage> image)> done) override;
    bool raise(quint32 window) override;

    // Reads the window's picture at its own size over `connection` (blocking), redirecting it
    // for that time. Nothing when the window is not mapped or has no contents.
    static std::optional<QImage> grab(void* connection, quint32 window);

private:
    struct Worker;

    EwmhWindowList& m_list;
    std::unique_ptr<SerialQueue> m_queue;
    std::shared_ptr<Worker> m_worker;
};
