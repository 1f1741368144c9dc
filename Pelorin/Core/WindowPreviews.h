#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/WindowCapture.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class Defaults;
class RunningApps;

// Thumbnails of an app's open windows for the dock, and bringing a chosen one to the front. Owns
// the setting "windowPreviews" and keeps whether pictures are allowed (checked every 3 s). Every
// request takes fresh pictures; nothing is kept. Main thread only.
class WindowPreviews final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)
    Q_PROPERTY(bool isAllowed READ isAllowed NOTIFY isAllowedChanged)

public:
    struct Preview {
        quint32 id = 0;
        qint32 pid = 0;
        // The app asked for.
        QString bundleID;
        QString title;
        QRectF frame;
        // The picture, at twice its shown size.
        QImage image;
        // The size to show it at, in points: half the picture's pixels, rounded down.
        QSize size;
        bool operator==(const Preview&) const = default;
    };

    // Windows up to this size (in points, both ways inclusive) are too small to preview.
    static constexpr double minimumWidth = 80;
    static constexpr double minimumHeight = 60;
    static constexpr int maximumCount = 4;
    // A picture's width, and the most its height may take.
    static constexpr int captureWidth = 440;
    static constexpr int maximumCaptureHeight = 440;

    WindowPreviews(WindowCapture& capture, RunningApps& apps, Defaults& defaults, Clock& clock,
                   QObject* parent = nullptr);
    ~WindowPreviews() override;

    bool isOn() const { return m_isOn; }
    bool isAllowed() const { return m_isAllowed; }
    // Whether the user can allow or refuse pictures while Pelorin runs (never on X11).
    bool canAccessChange() const { return m_capture.canAccessChange(); }

    // Switches previews on or off; the setting is written even when it doesn't change.
    void set(bool on);
    void requestAccess();

    // The app's windows worth a preview, largest first, at most four, each with a fresh picture;
    // empty while previews are off or not allowed. `done` runs on the main thread, unless this
    // object is gone by then.
    void previews(const QString& bundleID, std::function<void(QList<Preview> previews)> done);
    // Brings the preview's window to the front; when it is gone, activates its app.
    void raise(const Preview& preview);

    // The pixel size of a window's picture: 440 wide with the window's proportions, narrower
    // where that would make it taller than 440; at least one pixel each way.
    static QSize captureSize(QSizeF frame);
    // Which of the windows get a preview, in the order they are shown.
    static QList<WindowCapture::Window> candidates(const QList<WindowCapture::Window>& windows,
                                                   const QString& bundleID);

Q_SIGNALS:
    void isOnChanged();
    void isAllowedChanged();

private:
    struct Request;
    void checkAccess();
    void setIsAllowed(bool allowed);
    void captureNext(std::shared_ptr<Request> request);

    WindowCapture& m_capture;
    RunningApps& m_apps;
    Defaults& m_defaults;
    bool m_isOn = false;
    bool m_isAllowed = false;
    Clock::Handle m_trustTimer;
};
