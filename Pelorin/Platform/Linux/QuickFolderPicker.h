#pragma once

#include "Pelorin/Platform/FolderPicker.h"

#include <QPointer>

class QQmlEngine;
class QQuickWindow;

// Qt Quick's folder dialog: the platform theme's own chooser where it offers one, else the dialog
// Qt Quick draws itself, in a window of its own in Pelorin's light or dark style. The window,
// its dialog and the QML engine behind them are made for the first chooser and kept, hidden, for
// the next: Qt Quick's dialog must not be destroyed while assistive tools follow the program, as
// its items then signal on their half-destroyed popup and crash the program.
class QuickFolderPicker final : public QObject, public FolderPicker {
    Q_OBJECT
public:
    explicit QuickFolderPicker(QObject* parent = nullptr);
    ~QuickFolderPicker() override;

    void pick(const Request& request, QObject* context,
              std::function<void(std::optional<QUrl>)> done) override;
    void setDark(bool dark) override;

    // The window that holds the open chooser; none while no chooser is open or when the platform
    // theme shows its own.
    QQuickWindow* window() const;

private Q_SLOTS:
    void onAccepted();
    void onRejected();
    void onDialogVisibleChanged();

private:
    bool make();
    bool open(const Request& request);
    void finish(std::optional<QUrl> folder);

    bool m_dark = false;
    // Made for the first chooser and kept: the engine, its window and the dialog in it.
    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_dialog;
    // Set while a chooser is open.
    std::function<void(std::optional<QUrl>)> m_answer;
    // Counts choosers, so that a check queued for one never closes the next.
    quint64 m_generation = 0;
};
