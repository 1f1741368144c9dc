#include "Pelorin/Core/Widgets/DesktopWidgets.h"

#include "Pelorin/Platform/Defaults.h"

#include <QJsonArray>
#include <QJsonObject>

#include <limits>

namespace {

const QString itemsKey = QStringLiteral("desktopWidgets");
const QString displayKey = QStringLiteral("desktopWidgetDisplay");

// Mode id to an array of "kind:size" texts. One value of another form discards the whole
// dictionary; a text that names no kind drops only its entry.
QHash<QString, QList<WidgetItem>> readItems(const QJsonValue& value)
{
    QHash<QString, QList<WidgetItem>> items;
    if (!value.isObject())
        return items;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isArray())
            return {};
        QList<WidgetItem> list;
        for (const QJsonValue& entry : it.value().toArray()) {
            if (!entry.isString())
                return {};
            if (const auto item = WidgetItem::fromStoredText(entry.toString()))
                list.append(*item);
        }
        items.insert(it.key(), list);
    }
    return items;
}

} // namespace

DesktopWidgets::DesktopWidgets(Defaults& defaults, QObject* parent)
    : QObject(parent), m_items(readItems(defaults.value(itemsKey)))
{
    // A number out of the display range reads as none: the first screen.
    const std::optional<qint64> display = defaults.integerValue(displayKey);
    if (display && *display >= 0 && *display <= std::numeric_limits<quint32>::max())
        m_display = quint32(*display);
}

DesktopWidgets::~DesktopWidgets() = default;
