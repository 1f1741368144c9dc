/*
 * Turns the engine's modes into a list of maps for QML and passes the user's requests back out.
 * Setting a controller looks up its engine and preferences, ties their change signals to one
 * rebuild and runs it at once. The rebuild compares its result with the stored rows and announces
 * only a difference. Switching modes doesn't touch the rows here: they change when the engine's
 * signals come back.
 */
#include "Pelorin/UI/Settings/ModesPageModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"

#include <QVariantMap>

ModesPageModel::ModesPageModel(QObject* parent) : QObject(parent) {}

void ModesPageModel::setController(QObject* controller)
{
    if (controller == m_controller)
        return;
    // The old parts can outlive this change; still linked, they would go on triggering rebuilds
    // for a controller no longer shown.
    if (m_engine)
        m_engine->disconnect(this);
    if (m_preferences)
        m_preferences->disconnect(this);
    m_controller = controller;
    m_engine = controller
        ? qobject_cast<ModeEngine*>(controller->property("engine").value<QObject*>())
        : nullptr;
    m_preferences = controller
        ? qobject_cast<Preferences*>(controller->property("preferences").value<QObject*>())
        : nullptr;
    if (m_engine) {
        connect(m_engine, &ModeEngine::modesChanged, this, &ModesPageModel::refresh);
        connect(m_engine, &ModeEngine::currentChanged, this, &ModesPageModel::refresh);
    }
    if (m_preferences)
        connect(m_preferences, &Preferences::modeModifiersChanged, this, &ModesPageModel::refresh);
    Q_EMIT controllerChanged();
    refresh();
}

void ModesPageModel::switchTo(const QString& modeID)
{
    if (!m_engine)
        return;
    if (const std::optional<Mode> mode = m_engine->modeWithID(modeID))
        m_engine->requestSwitch(*mode);
}

void ModesPageModel::openEditor()
{
    if (m_controller)
        QMetaObject::invokeMethod(m_controller, "callShowModeEditor");
}

void ModesPageModel::refresh()
{
    // Without an engine the list stays empty, so clearing the controller also clears the page.
    QVariantList rows;
    if (m_engine) {
        const QList<Mode>& modes = m_engine->modes();
        const QString currentID = m_engine->current().id;
        for (qsizetype index = 0; index < modes.size(); ++index) {
            const Mode& mode = modes.at(index);
            // The key goes by position in the list, not by the mode's id, so reordering modes
            // changes which key each row shows.
            const std::optional<QString> shortcut =
                m_preferences ? m_preferences->modeShortcut(int(index)) : std::nullopt;
            rows.append(QVariantMap{
                {QStringLiteral("id"), mode.id},
                {QStringLiteral("name"), mode.name},
                {QStringLiteral("symbol"), mode.symbol},
                {QStringLiteral("tint"), mode.tint.color()},
                {QStringLiteral("shortcut"), shortcut.value_or(QString())},
                {QStringLiteral("isCurrent"), mode.id == currentID},
                {QStringLiteral("divider"), index < modes.size() - 1},
            });
        }
    }
    // Equal rows stop here, so a signal that alters nothing visible doesn't make QML rebuild its
    // list.
    if (rows == m_rows)
        return;
    m_rows = rows;
    Q_EMIT rowsChanged();
}
