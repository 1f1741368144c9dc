#pragma once

#include "Pelorin/Platform/FolderPicker.h"

#include <QPointer>

class QQmlEngine;
class QQuickWindow;

// Qt Quick's folder dialog: the platform theme's own chooser where it offers one, else the dialog
// Qt Quick draws itself, in a window of its own in Pelorin's light or dark style. The QML
// engine behind it is made for each chooser and deleted once the chooser has closed.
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
    bool open(const Request& request);
    void finish(std::optional<QUrl> folder);

    bool m_dark = false;
    // While a chooser is open: its engine, its window and the dialog in it.
    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_dialog;
    std::function<void(std::optional<QUrl>)> m_answer;
    // The last chooser's window and engine, in that order, until their deferred deletion.
    QList<QPointer<QObject>> m_closed;
    // Counts choosers, so that a check queued for one never closes the next.
    quint64 m_generation = 0;
};
