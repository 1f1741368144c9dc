#include "Pelorin/Platform/Linux/DesktopInterfaceSettings.h"

#include "Pelorin/Platform/Linux/GsettingsTool.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

PELORIN_LOGGING_CATEGORY(lcInterfaceSettings, "InterfaceSettings")

namespace {

const QString schemaID = QStringLiteral("org.gnome.desktop.interface");
// Where dconf keeps the schema's keys; a change at or above it may touch them.
const QString dconfFolder = QStringLiteral("/org/gnome/desktop/interface/");

std::optional<QString> stringValue(const QString& text)
{
    // A plain string prints quoted: 'prefer-dark'.
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
        return text.mid(1, text.size() - 2);
    return std::nullopt;
}

std::optional<bool> boolValue(const QString& text)
{
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

} // namespace

DesktopInterfaceSettings::DesktopInterfaceSettings(QObject* parent)
    : DesktopInterfaceSettings(QDBusConnection::sessionBus(),
                               GsettingsTool::path(), parent)
{
}

DesktopInterfaceSettings::DesktopInterfaceSettings(const QDBusConnection& bus, const QString& tool,
                                                   QObject* parent)
    : QObject(parent),
      m_tool(tool),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.interfacesettings")))
{
    if (m_tool.isEmpty()) {
        qCDebug(lcInterfaceSettings) << "No gsettings tool; the desktop's interface settings are unknown";
        return;
    }
    // Listen first, so that no change between the read and its answer is missed. Matched by path
    // and interface: naming the service makes Qt ask the bus for its owner with a blocking call.
    QDBusConnection(bus).connect(QString(), QStringLiteral("/ca/desrt/dconf/Writer/user"),
                                 QStringLiteral("ca.desrt.dconf.Writer"), QStringLiteral("Notify"),
                                 this, SLOT(onDconfNotify(QDBusMessage)));
    read();
}

DesktopInterfaceSettings::~DesktopInterfaceSettings() = default;

DesktopInterfaceSettings::Values DesktopInterfaceSettings::parse(const QByteArray& output)
{
    Values values;
    for (const QByteArray& raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const QStringList fields = line.split(u' ');
        if (fields.size() < 3 || fields.at(0) != schemaID)
            continue;
        const QString value = line.section(u' ', 2);
        if (fields.at(1) == QLatin1String("color-scheme"))
            values.colorScheme = stringValue(value);
        else if (fields.at(1) == QLatin1String("enable-animations"))
            values.enableAnimations = boolValue(value);
    }
    return values;
}

void DesktopInterfaceSettings::onDconfNotify(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 3)
        return;
    const QString prefix = arguments.at(0).toString();
    QStringList changes = arguments.at(1).toStringList();
    if (changes.isEmpty())
        changes.append(QString());
    for (const QString& change : std::as_const(changes)) {
        const QString path = prefix + change;
        // A key of the folder, or a folder above it reset as a whole.
        if (path.startsWith(dconfFolder) || (path.endsWith(u'/') && dconfFolder.startsWith(path))) {
            read();
            return;
        }
    }
}

void DesktopInterfaceSettings::read()
{
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    m_queue->run<std::optional<QByteArray>>(
        [tool = m_tool] {
            return GsettingsTool::run(tool, {QStringLiteral("list-recursively"), schemaID});
        }, this,
        [this](std::optional<QByteArray> output) {
            m_reading = false;
            if (std::exchange(m_readAgain, false)) {
                read();
                return;
            }
            // A tool that failed this time says nothing about the settings: the last values stay.
            if (!output)
                return;
            const Values values = parse(*output);
            if (values == m_values)
                return;
            m_values = values;
            Q_EMIT changed();
        });
}
