#include "Pelorin/Platform/Linux/QtScreenSource.h"

#include "Pelorin/Platform/DisplayID.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <gio/gio.h>

#include <functional>

namespace {

const char* const interfaceSchema = "org.gnome.desktop.interface";
const char* const animationsKey = "enable-animations";

} // namespace

// The desktop's animation switch, when its schema is installed.
struct QtScreenSource::Animations {
    explicit Animations(std::function<void()> changed) : changed(std::move(changed))
    {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        if (!source)
            return;
        GSettingsSchema* schema = g_settings_schema_source_lookup(source, interfaceSchema, TRUE);
        if (!schema)
            return;
        if (g_settings_schema_has_key(schema, animationsKey))
            settings = g_settings_new(interfaceSchema);
        g_settings_schema_unref(schema);
        if (!settings)
            return;
        // Read once and followed, so the heartbeat's question costs nothing.
        read();
        g_signal_connect(settings, "changed::enable-animations",
                         G_CALLBACK(+[](GSettings*, gchar*, gpointer self) {
                             auto* animations = static_cast<Animations*>(self);
                             const bool before = animations->reduceMotion;
                             animations->read();
                             if (animations->reduceMotion != before)
                                 animations->changed();
                         }),
                         this);
    }
    ~Animations()
    {
        if (settings) {
            g_signal_handlers_disconnect_by_data(settings, this);
            g_object_unref(settings);
        }
    }

    void read() { reduceMotion = !g_settings_get_boolean(settings, animationsKey); }

    std::function<void()> changed;
    GSettings* settings = nullptr;
    bool reduceMotion = false;
};

QtScreenSource::QtScreenSource(QObject* parent)
    : ScreenSource(parent),
      m_animations(std::make_unique<Animations>([this] { Q_EMIT reduceMotionChanged(); }))
{
    const auto changed = [this] { refresh(); };
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        follow(screen);
        refresh();
    });
    // Removal is reported while the screen is still listed; read the list once it is gone.
    connect(qApp, &QGuiApplication::screenRemoved, this, changed, Qt::QueuedConnection);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, changed);
    for (QScreen* screen : QGuiApplication::screens())
        follow(screen);
    m_screens = read();
}

QtScreenSource::~QtScreenSource() = default;

void QtScreenSource::follow(QScreen* screen)
{
    const auto changed = [this] { refresh(); };
    connect(screen, &QScreen::geometryChanged, this, changed);
    connect(screen, &QScreen::availableGeometryChanged, this, changed);
}

void QtScreenSource::refresh()
{
    m_screens = read();
    Q_EMIT screensChanged();
}

QList<ScreenInfo> QtScreenSource::screens() const
{
    return m_screens;
}

QList<ScreenInfo> QtScreenSource::read()
{
    QList<ScreenInfo> result;
    QList<QScreen*> list = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && list.removeOne(primary))
        list.prepend(primary);
    for (const QScreen* screen : std::as_const(list))
        result.append({DisplayID::of(screen), QRectF(screen->geometry()),
                       QRectF(screen->availableGeometry())});
    return result;
}

QPointF QtScreenSource::pointer() const
{
    return QCursor::pos();
}

bool QtScreenSource::reduceMotion() const
{
    return m_animations->reduceMotion;
}
