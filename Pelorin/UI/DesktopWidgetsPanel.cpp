#include "Pelorin/UI/DesktopWidgetsPanel.h"

#include "Pelorin/Platform/ScreenSource.h"
#include "Pelorin/UI/ScreenInfo.h"

#include <QQuickItem>
#include <QQuickWindow>

DesktopWidgetsPanel::DesktopWidgetsPanel(QQmlEngine& engine, ScreenSource& screens,
                                         std::function<std::optional<quint32>()> display,
                                         Content content, QObject* parent)
    : QObject(parent), m_screens(screens), m_display(std::move(display)),
      m_window(std::make_unique<QQuickWindow>())
{
    m_window->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::Tool
                       | Qt::WindowDoesNotAcceptFocus);
    m_window->setColor(Qt::transparent);
    m_window->setTitle(QStringLiteral("Pelorin Desktop Widgets"));
    if (content)
        m_content = content(engine);
    if (m_content) {
        m_content->setParentItem(m_window->contentItem());
        m_content->setParent(m_window.get());
        const auto resize = [this] {
            m_content->setSize(m_window->contentItem()->size());
            updateShown();
        };
        connect(m_window->contentItem(), &QQuickItem::widthChanged, this, resize);
        connect(m_window->contentItem(), &QQuickItem::heightChanged, this, resize);
        connect(m_content, &QQuickItem::implicitHeightChanged, this, &DesktopWidgetsPanel::updateShown);
        connect(m_content, &QQuickItem::implicitWidthChanged, this, &DesktopWidgetsPanel::updateShown);
    }
    connect(&m_screens, &ScreenSource::screensChanged, this, &DesktopWidgetsPanel::reposition);
    reposition();
}

DesktopWidgetsPanel::~DesktopWidgetsPanel() = default;

void DesktopWidgetsPanel::reposition()
{
    const QList<ScreenInfo> screens = m_screens.screens();
    if (screens.isEmpty())
        return;
    const std::optional<quint32> wanted = m_display ? m_display() : std::nullopt;
    const ScreenInfo* chosen = &screens.first();
    if (wanted) {
        for (const ScreenInfo& screen : screens) {
            if (screen.displayID == wanted) {
                chosen = &screen;
                break;
            }
        }
    }
    m_frame = chosen->visibleFrame;
    m_window->setGeometry(m_frame.toAlignedRect());
}

void DesktopWidgetsPanel::orderFrontRegardless()
{
    m_wantsShown = true;
    updateShown();
}

bool DesktopWidgetsPanel::isShown() const
{
    return m_window->isVisible();
}

void DesktopWidgetsPanel::updateShown()
{
    const bool hasContent = m_content && m_content->implicitHeight() > 0 && m_content->implicitWidth() > 0;
    const bool shown = m_wantsShown && hasContent && !m_frame.isEmpty();
    if (shown != m_window->isVisible())
        m_window->setVisible(shown);
}
