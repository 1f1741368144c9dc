#include "Pelorin/UI/Editor/ModeEditorModel.h"

#include "Pelorin/Core/ModeEngine.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

ModeEditorModel::ModeEditorModel(ModeEngine& engine, Workspace& workspace, QObject* parent)
    : QObject(parent), m_engine(engine), m_workspace(workspace)
{
    connect(&m_engine, &ModeEngine::modesChanged, this, [this] {
        Q_EMIT modesChanged();
        Q_EMIT selectedModeChanged();
    });
}

QVariantList ModeEditorModel::modes() const
{
    QVariantList list;
    for (const Mode& mode : m_engine.modes()) {
        list.append(QVariantMap{
            {QStringLiteral("id"), mode.id},
            {QStringLiteral("title"), title(mode.name)},
            {QStringLiteral("symbol"), mode.symbol},
            {QStringLiteral("color"), mode.tint.color()},
        });
    }
    return list;
}

void ModeEditorModel::setSelection(const QString& modeID)
{
    if (m_selection == modeID)
        return;
    m_selection = modeID;
    Q_EMIT selectionChanged();
    Q_EMIT selectedModeChanged();
}

std::optional<Mode> ModeEditorModel::selectedMode() const
{
    if (m_selection.isEmpty())
        return std::nullopt;
    return m_engine.modeWithID(m_selection);
}

bool ModeEditorModel::hasSelectedMode() const
{
    return selectedMode().has_value();
}

bool ModeEditorModel::canDelete() const
{
    return hasSelectedMode() && m_engine.modes().size() >= 2;
}

QString ModeEditorModel::title(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("Untitled Mode") : name;
}

QString ModeEditorModel::deleteTitle() const
{
    const std::optional<Mode> mode = selectedMode();
    return QStringLiteral("Delete ") + (mode ? mode->name : QStringLiteral("mode"))
        + QLatin1Char('?');
}

QString ModeEditorModel::deleteMessage()
{
    return QStringLiteral("Its apps stay installed. They just won't belong to this mode any more.");
}

void ModeEditorModel::appear()
{
    if (m_selection.isEmpty())
        setSelection(m_engine.current().id);
}

void ModeEditorModel::addMode()
{
    const Mode added = m_engine.addMode();
    setSelection(added.id);
}

void ModeEditorModel::askToDelete()
{
    if (!canDelete() || m_confirmingDelete)
        return;
    setConfirmingDelete(true);
    // Not inside the click that asked: the alert runs its own event loop.
    QTimer::singleShot(0, this, [this] {
        const bool confirmed = askUser(deleteTitle(), deleteMessage());
        setConfirmingDelete(false);
        if (confirmed)
            deleteSelected();
    });
}

bool ModeEditorModel::askUser(const QString& title, const QString& message) const
{
    if (confirm)
        return confirm(title, message);
    QMessageBox alert;
    alert.setIcon(QMessageBox::Warning);
    alert.setWindowTitle(QStringLiteral("Modes"));
    alert.setText(title);
    alert.setInformativeText(message);
    alert.setTextFormat(Qt::PlainText);
    QPushButton* remove = alert.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert.addButton(QMessageBox::Cancel);
    alert.setDefaultButton(remove);
    alert.setEscapeButton(cancel);
    alert.winId();
    if (QWindow* handle = alert.windowHandle())
        handle->setTransientParent(QGuiApplication::focusWindow());
    alert.exec();
    return alert.clickedButton() == remove;
}

void ModeEditorModel::deleteSelected()
{
    if (const std::optional<Mode> mode = selectedMode())
        m_engine.deleteMode(*mode);
    // The top row, also when the engine kept the mode.
    setSelection(m_engine.modes().isEmpty() ? QString() : m_engine.modes().first().id);
}

void ModeEditorModel::moveMode(int from, int toOffset)
{
    const int count = int(m_engine.modes().size());
    // Dropped where it stands (just before or just after itself): no move, nothing to save.
    if (from < 0 || from >= count || toOffset == from || toOffset == from + 1)
        return;
    m_engine.moveModes({from}, toOffset);
}

void ModeEditorModel::openGallery(const QString& modeID)
{
    if (onOpenGallery)
        onOpenGallery(modeID);
}

void ModeEditorModel::setConfirmingDelete(bool confirming)
{
    if (m_confirmingDelete == confirming)
        return;
    m_confirmingDelete = confirming;
    Q_EMIT confirmingDeleteChanged();
}
