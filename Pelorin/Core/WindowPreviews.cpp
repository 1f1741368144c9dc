/*
 * Turns an app's open windows into a short list of pictures, taken one at a time. previews()
 * checks the setting and the permission, asks for the window list, lets candidates() pick from it
 * and hands the rest to captureNext(), which calls itself from each capture's callback until the
 * list is used up. The state of such a run lives in a shared Request, not in the object, so
 * overlapping calls don't mix. The callbacks hold a QPointer and do nothing once the object is
 * gone.
 */
#include "Pelorin/Core/WindowPreviews.h"

#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/RunningApps.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

const QString windowPreviewsKey = QStringLiteral("windowPreviews");
constexpr double accessCheckInterval = 3.0;
constexpr double accessCheckTolerance = 1.0;

} // namespace

// The state of one previews() call, kept alive by the callbacks that share it. `next` is the index
// of the window to capture next.
struct WindowPreviews::Request {
    QString bundleID;
    QList<WindowCapture::Window> windows;
    qsizetype next = 0;
    QList<Preview> previews;
    std::function<void(QList<Preview>)> done;
};

WindowPreviews::WindowPreviews(WindowCapture& capture, RunningApps& apps, Defaults& defaults,
                               Clock& clock, QObject* parent)
    : QObject(parent),
      m_capture(capture),
      m_apps(apps),
      m_defaults(defaults),
      m_isOn(defaults.boolValue(windowPreviewsKey).value_or(false)),
      m_isAllowed(capture.isAllowed())
{
    // The permission is asked again every 3 s to follow the user giving or taking it back.
    // Where it can't change (X11 asks none) the first answer holds for good, so nothing is
    // polled and `isAllowed` reads the same.
    if (m_capture.canAccessChange()) {
        QPointer<WindowPreviews> self(this);
        m_trustTimer = clock.every(
            accessCheckInterval,
            [self] {
                if (self)
                    self->checkAccess();
            },
            accessCheckTolerance);
    }
}

WindowPreviews::~WindowPreviews() = default;

void WindowPreviews::set(bool on)
{
    // Written before the comparison: with nothing stored the setting reads as off, and set(false)
    // then still stores an explicit value.
    m_defaults.setBool(windowPreviewsKey, on);
    if (on == m_isOn)
        return;
    m_isOn = on;
    Q_EMIT isOnChanged();
}

void WindowPreviews::requestAccess()
{
    setIsAllowed(m_capture.requestAccess());
}

void WindowPreviews::checkAccess()
{
    setIsAllowed(m_capture.isAllowed());
}

void WindowPreviews::setIsAllowed(bool allowed)
{
    if (allowed == m_isAllowed)
        return;
    m_isAllowed = allowed;
    Q_EMIT isAllowedChanged();
}

QSize WindowPreviews::captureSize(QSizeF frame)
{
    // Negated so that a NaN side, which fails every comparison with 0, ends here too.
    if (!(frame.width() > 0 && frame.height() > 0))
        return {1, 1};
    // Rounds down, but never to 0: a window of 4000 by 5 gives 5 * 440 / 4000 = 0.55, so a height
    // of 1.
    const auto atLeastOne = [](double length) { return std::max(1, int(std::floor(length))); };
    // Scaled by the width, unless the window is taller than wide: a tall, narrow window would
    // otherwise make a picture many times the screen's size.
    if (frame.height() <= frame.width() * maximumCaptureHeight / captureWidth)
        return {captureWidth, atLeastOne(frame.height() * captureWidth / frame.width())};
    // 600 by 1200 gives 220 by 440 here; 1280 by 800 took the branch above and gave 440 by 275.
    return {atLeastOne(frame.width() * maximumCaptureHeight / frame.height()),
            maximumCaptureHeight};
}

QList<WindowCapture::Window> WindowPreviews::candidates(const QList<WindowCapture::Window>& windows,
                                                        const QString& bundleID)
{
    QList<WindowCapture::Window> kept;
    for (const WindowCapture::Window& window : windows) {
        if (bundleID.isEmpty() || window.bundleID != bundleID || window.layer != 0)
            continue;
        if (!(window.frame.width() > minimumWidth && window.frame.height() > minimumHeight))
            continue;
        // Off screen (minimized, on another desktop): only a titled window is worth listing.
        if (!window.isOnScreen && window.title.isEmpty())
            continue;
        kept.append(window);
    }
    // Sorted before the cut, so the largest areas survive it; equal areas keep the order they came
    // in.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a.frame.width() * a.frame.height() > b.frame.width() * b.frame.height();
    });
    if (kept.size() > maximumCount)
        kept.resize(maximumCount);
    return kept;
}

void WindowPreviews::previews(const QString& bundleID, std::function<void(QList<Preview>)> done)
{
    // Here `done` runs before previews() returns, so callers must be ready for that.
    if (!m_isOn || !m_isAllowed) {
        done({});
        return;
    }
    auto request = std::make_shared<Request>();
    request->bundleID = bundleID;
    request->done = std::move(done);
    QPointer<WindowPreviews> self(this);
    m_capture.windows([self, request](std::optional<QList<WindowCapture::Window>> windows) {
        if (!self)
            return;
        if (!windows) {
            request->done({});
            return;
        }
        request->windows = candidates(*windows, request->bundleID);
        self->captureNext(request);
    });
}

// One picture after another, each waiting for the one before.
void WindowPreviews::captureNext(std::shared_ptr<Request> request)
{
    // An empty window list ends here at once, without a capture.
    if (request->next == request->windows.size()) {
        request->done(std::move(request->previews));
        return;
    }
    // The index moves on before the capture, so a window whose picture fails is skipped, not tried
    // again.
    const WindowCapture::Window window = request->windows[request->next++];
    QPointer<WindowPreviews> self(this);
    m_capture.capture(window.id, captureSize(window.frame.size()),
                      [self, request, window](std::optional<QImage> image) {
                          if (!self)
                              return;
                          if (image && !image->isNull()) {
                              // Taken from the picture received, not from the size asked for: 440
                              // by 275 pixels show at 220 by 137.
                              const QSize size(image->width() / 2, image->height() / 2);
                              request->previews.append({window.id, window.pid, request->bundleID,
                                                        window.title, window.frame, *image, size});
                          }
                          self->captureNext(request);
                      });
}

void WindowPreviews::raise(const Preview& preview)
{
    if (m_capture.raise(preview.id))
        return;
    // Looked up afresh, since the app may have quit after the picture was taken; then nothing
    // happens.
    if (const std::optional<RunningApps::App> app =
            m_apps.application(preview.pid, preview.bundleID))
        m_apps.activate(*app, false);
}
