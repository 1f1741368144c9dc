/*
 * Backs the list of modes for QML while keeping only two things of its own, the selected id and
 * whether a delete question is open. The engine's one change signal is passed on as both list and
 * selection changes, since either may be stale after it. Deleting runs in stages: askToDelete
 * raises the flag and leaves the question to a later turn of the event loop, askUser puts it, and
 * the answer lowers the flag and, on a yes, calls deleteSelected.
 */
#include "Pelorin/UI/Editor/ModeEditorModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/UI/Kit/AlertWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

ModeEditorModel::ModeEditorModel(ModeEngine& engine, Workspace& workspace, QObject* parent)
    : QObject(parent), m_engine(engine), m_workspace(workspace)
{
    connect(&m_engine, &ModeEngine::modesChanged, this, [this] {
        Q_EMIT modesChanged();
        // The selected id stays the same, but its mode may be gone or be the last one left, and
        // hasSelectedMode and canDelete notify through this signal.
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
    // A selection made earlier is kept, so showing the window again does not jump back to the
    // current mode.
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
    // The flag also drops a second request while the first question is still open.
    if (!canDelete() || m_confirmingDelete)
        return;
    setConfirmingDelete(true);
    // The answer can arrive after this model is destroyed; the QPointer is null by then and the
    // answer is dropped.
    const QPointer<ModeEditorModel> self(this);
    const auto answer = [self](bool confirmed) {
        if (!self)
            return;
        // Lowered for a yes and a no alike, otherwise askToDelete would refuse every later
        // request.
        self->setConfirmingDelete(false);
        if (confirmed)
            self->deleteSelected();
    };
    // Not inside the click that asked.
    QTimer::singleShot(0, this,
                       [this, answer] { askUser(deleteTitle(), deleteMessage(), answer); });
}

void ModeEditorModel::askUser(const QString& title, const QString& message,
                              const std::function<void(bool)>& answer)
{
    // With `confirm` set the answer is given before this function returns; with the alert it comes
    // later, through the callback of `open`.
    if (confirm) {
        answer(confirm(title, message));
        return;
    }
    auto* alert = new AlertWindow(QGuiApplication::focusWindow());
    alert->setTitle(QStringLiteral("Modes"));
    alert->setIcon(AlertWindow::Icon::warning);
    alert->setText(title);
    alert->setInformativeText(message);
    const int remove = alert->addButton(QStringLiteral("Delete"), AlertWindow::Role::destructive);
    alert->addButton(QStringLiteral("Cancel"), AlertWindow::Role::reject);
    alert->setDefaultButton(remove);
    alert->setModality(Qt::ApplicationModal);
    // The editor's window closed meanwhile: so does the question about its mode.
    connect(this, &QObject::destroyed, alert, &QWindow::close);
    alert->open([answer, remove](int chosen) { answer(chosen == remove); });
}

void ModeEditorModel::deleteSelected()
{
    // selectedMode returns a copy, so the mode handed to the engine does not point into the list
    // being changed.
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
    // Offsets count rows as they stood before the move: with A, B, C, moving 0 to 2 puts A before
    // C, and for row 1 both 1 and 2 change nothing.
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
