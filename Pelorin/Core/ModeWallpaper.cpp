/*
 * Shows the picture of the current mode's tint on each display and fades it out when the setting
 * goes off. apply and set lead to show, which makes the windows through layout when there are
 * none, hands them the picture, and moves them to m_closing when there is nothing to show. m_tint
 * and m_picture describe what is shown, so that a change of displays can rebuild it.
 */
#include "Pelorin/Core/ModeWallpaper.h"

#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/ScreenSource.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

const QString settingKey = QStringLiteral("modeWallpapers");

} // namespace

ModeWallpaper::ModeWallpaper(Defaults& defaults, ScreenSource& screens, Clock& clock,
                             const QString& folder, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_screens(screens),
      m_clock(clock),
      m_folder(folder),
      m_isOn(defaults.boolValue(settingKey).value_or(false))
{
    connect(&m_screens, &ScreenSource::screensChanged, this, &ModeWallpaper::layout);
}

ModeWallpaper::~ModeWallpaper() = default;

int ModeWallpaper::closingCount() const
{
    int count = 0;
    for (const Closing& closing : m_closing)
        count += int(closing.windows.size());
    return count;
}

QString ModeWallpaper::picture(Tint tint) const
{
    const QString path = m_folder + QLatin1Char('/') + tint.rawValue() + QStringLiteral(".jpg");
    return QFileInfo(path).isFile() ? path : QString();
}

void ModeWallpaper::apply(const Mode& mode)
{
    if (!m_isOn)
        return;
    if (m_tint == mode.tint && !m_windows.empty())
        return; // already shown
    // Set before show, because layout makes no windows without a tint.
    m_tint = mode.tint;
    show(picture(mode.tint));
}

void ModeWallpaper::set(bool on, const std::optional<Mode>& mode)
{
    if (on != m_isOn) {
        // Changed before apply, which does nothing while the setting is off.
        m_isOn = on;
        Q_EMIT isOnChanged();
    }
    m_defaults.setBool(settingKey, on);
    if (on && mode)
        apply(*mode);
    else
        show(QString());
}

void ModeWallpaper::show(const QString& path)
{
    // A file that isn't a picture counts as none. Only its header is read here; the windows
    // decode it away from the main thread.
    const bool readable = !path.isEmpty() && QImageReader(path).canRead();
    const QString picture = readable ? path : QString();
    if (!picture.isEmpty() && m_windows.empty()) {
        // Cleared so that new windows start empty and the first picture fades in instead of
        // appearing at once.
        m_picture.clear();
        layout();
    }
    for (const std::unique_ptr<Window>& window : m_windows)
        window->setPicture(picture, true);
    m_picture = picture;
    if (!picture.isEmpty())
        return;

    // Without a tint, a change of displays makes no new windows, and the next apply looks for the
    // picture again.
    m_tint.reset();
    if (m_windows.empty())
        return;
    // Closed once faded out; new windows made meanwhile are others.
    Closing& closing = m_closing.emplace_back();
    closing.windows = std::move(m_windows);
    m_windows.clear();
    // A list keeps this iterator valid while other batches are added or erased before the timer
    // runs.
    const auto batch = std::prev(m_closing.end());
    closing.timer = m_clock.after(fadeSeconds, [this, batch] { m_closing.erase(batch); });
}

void ModeWallpaper::layout()
{
    if (!m_isOn || !m_tint)
        return;
    m_windows.clear();
    if (!makeWindow)
        return;
    for (const ScreenInfo& screen : m_screens.screens()) {
        if (std::unique_ptr<Window> window = makeWindow(screen, m_picture))
            m_windows.push_back(std::move(window));
    }
}
