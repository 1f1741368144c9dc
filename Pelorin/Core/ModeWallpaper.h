#pragma once

#include "Pelorin/Models/Mode.h"
#include "Pelorin/Models/Tint.h"
#include "Pelorin/Platform/Clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class Defaults;
class ScreenSource;
struct ScreenInfo;

// The desktop picture of each mode's tint, when per-mode wallpapers are on ("modeWallpapers" in
// the defaults): one picture window per display, above the desktop and below every other window,
// on every desktop, taking no clicks. A mode of another tint cross-fades every window to its
// picture; turning the setting off fades the picture out and closes the windows afterwards. The
// windows are made again when the displays change. Main thread only.
class ModeWallpaper final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)

public:
    // The picture window over one display.
    class Window {
    public:
        virtual ~Window() = default;
        // Shows `picture` (a file; empty: nothing), cross-fading from what it shows in
        // `fadeSeconds` when `fade` is set, else at once.
        virtual void setPicture(const QString& picture, bool fade) = 0;
    };
    // Makes the window over `screen`, showing `picture` at once.
    using WindowMaker =
        std::function<std::unique_ptr<Window>(const ScreenInfo& screen, const QString& picture)>;

    static constexpr double fadeSeconds = 0.9;

    // The pictures are "<tint>.jpg" in `folder` (the program's own by default).
    ModeWallpaper(Defaults& defaults, ScreenSource& screens, Clock& clock,
                  const QString& folder = QStringLiteral(":/wallpapers"),
                  QObject* parent = nullptr);
    ~ModeWallpaper() override;

    // Makes the picture windows; unset, none are made (and nothing shows).
    WindowMaker makeWindow;

    bool isOn() const { return m_isOn; }
    // The tint whose picture is shown; none while nothing is.
    std::optional<Tint> tint() const { return m_tint; }
    // The picture shown; empty while none is.
    const QString& picture() const { return m_picture; }
    // The windows on screen, one per display; fading-out windows not counted.
    int windowCount() const { return int(m_windows.size()); }
    // Windows still fading out before they close.
    int closingCount() const;

    // Shows the picture of the mode's tint, when the setting is on.
    void apply(const Mode& mode);
    // Stores the setting; on with a mode shows its picture, otherwise the picture fades out.
    void set(bool on, const std::optional<Mode>& mode);

    // The picture of `tint` in the folder; empty when there is no such file.
    QString picture(Tint tint) const;

Q_SIGNALS:
    void isOnChanged();

private:
    void show(const QString& picture);
    void layout();

    Defaults& m_defaults;
    ScreenSource& m_screens;
    Clock& m_clock;
    QString m_folder;
    bool m_isOn = false;
    std::optional<Tint> m_tint;
    QString m_picture;
    std::vector<std::unique_ptr<Window>> m_windows;
    // Windows fading out, each batch closed when its fade is over.
    struct Closing {
        std::vector<std::unique_ptr<Window>> windows;
        Clock::Handle timer;
    };
    std::list<Closing> m_closing;
};
