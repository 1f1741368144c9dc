#include "Pelorin/UI/Wallpaper/WallpaperWindow.h"

#include "Pelorin/Platform/PanelWindowing.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

WallpaperWindow::WallpaperWindow(PanelWindowing& windowing,
                                 const ScreenInfo& screen, const QString& picture, Content content,
                                 QObject* parent)
    : QObject(parent), m_windowing(windowing), m_window(std::make_unique<QQuickWindow>())
{
    m_window->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint
                       | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    m_window->setColor(Qt::transparent);
    m_window->setTitle(QStringLiteral("Pelorin Wallpaper"));
    m_window->setObjectName(QStringLiteral("WallpaperWindow"));
    m_window->setGeometry(screen.frame.toAlignedRect());
    m_windowing.prepare(*m_window, PanelWindowing::desktopLevel, false, true);
    // Clicks reach the desktop below.
    m_windowing.setInputRegions(*m_window, {});
    connect(m_window.get(), &QQuickWindow::frameSwapped, this,
            [this] { m_windowing.framePresented(*m_window); });

    if (content)
        m_view = content();
    if (!m_view)
        return;
    m_view->setParentItem(m_window->contentItem());
    m_view->setParent(m_window.get());
    m_view->setSize(m_window->size());
    const auto resize = [this] { m_view->setSize(m_window->contentItem()->size()); };
    connect(m_window->contentItem(), &QQuickItem::widthChanged, this, resize);
    connect(m_window->contentItem(), &QQuickItem::heightChanged, this, resize);
    QQmlProperty(m_view, QStringLiteral("ready"))
        .connectNotifySignal(this, SLOT(viewReadyChanged()));
    setPicture(picture, false);
}

WallpaperWindow::~WallpaperWindow() = default;

QString WallpaperWindow::source(const QString& picture)
{
    if (picture.isEmpty())
        return {};
    if (picture.startsWith(QLatin1Char(':')))
        return QStringLiteral("qrc") + picture;
    return QUrl::fromLocalFile(picture).toString();
}

void WallpaperWindow::setPicture(const QString& picture, bool fade)
{
    if (!m_view)
        return;
    // Fading from or to nothing shows the desktop below only where a compositor blends; one
    // picture over another fades either way.
    const bool compositing = m_windowing.isCompositing();
    const bool showing = QQmlProperty::read(m_view, QStringLiteral("ready")).toBool();
    if (picture.isEmpty() && !compositing)
        m_window->hide();
    const bool blend = compositing || (!picture.isEmpty() && showing);
    QMetaObject::invokeMethod(m_view, "show", Q_ARG(QVariant, source(picture)),
                              Q_ARG(QVariant, fade && blend));
}

void WallpaperWindow::viewReadyChanged()
{
    if (QQmlProperty::read(m_view, QStringLiteral("ready")).toBool() && !m_window->isVisible())
        m_windowing.orderFront(*m_window);
}
