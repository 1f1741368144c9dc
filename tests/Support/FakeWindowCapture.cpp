#include "FakeWindowCapture.h"

bool FakeWindowCapture::requestAccess()
{
    ++accessRequests;
    if (grantsOnRequest)
        allowed = true;
    return allowed;
}

void FakeWindowCapture::windows(std::function<void(std::optional<QList<Window>>)> done)
{
    ++windowRequests;
    if (holdWindows)
        m_held.append(std::move(done));
    else
        done(windowList);
}

void FakeWindowCapture::answerWindows()
{
    const auto held = std::exchange(m_held, {});
    for (const auto& done : held)
        done(windowList);
}

void FakeWindowCapture::capture(quint32 window, QSize size,
                                std::function<void(std::optional<QImage>)> done)
{
    captures.append({window, size});
    if (failing.contains(window)) {
        done(std::nullopt);
        return;
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::gray);
    done(image);
}

bool FakeWindowCapture::raise(quint32 window)
{
    raised.append(window);
    return existing.contains(window);
}
