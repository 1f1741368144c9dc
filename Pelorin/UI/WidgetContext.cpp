#include "Pelorin/UI/WidgetContext.h"

WidgetContext::WidgetContext(QObject* parent) : QObject(parent) {}

WidgetContext::~WidgetContext() = default;

namespace {
template <typename T, typename Signal>
void assign(WidgetContext* self, T& field, const T& value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(self->*changed)();
}
} // namespace

void WidgetContext::setPlace(CardPlace* place)
{
    if (m_place == place)
        return;
    m_place = place;
    Q_EMIT placeChanged();
}

void WidgetContext::setModeID(const QString& id) { assign(this, m_modeID, id, &WidgetContext::modeIDChanged); }

void WidgetContext::setCardHeight(double height)
{
    assign(this, m_cardHeight, height, &WidgetContext::cardHeightChanged);
}

void WidgetContext::setVertical(bool vertical)
{
    assign(this, m_vertical, vertical, &WidgetContext::verticalChanged);
}

void WidgetContext::setIsPreview(bool preview)
{
    assign(this, m_isPreview, preview, &WidgetContext::isPreviewChanged);
}

void WidgetContext::setOnDesktop(bool desktop)
{
    assign(this, m_onDesktop, desktop, &WidgetContext::onDesktopChanged);
}
