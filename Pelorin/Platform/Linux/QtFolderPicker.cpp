/*
 * Shows one folder dialog at a time without blocking, and hands its outcome to the caller's
 * callback: a local folder, or none. The dialog deletes itself on closing, which clears m_open and
 * lets the next pick make a new one. Until then, a further pick only brings the open dialog
 * forward.
 */
#include "Pelorin/Platform/Linux/QtFolderPicker.h"

#include <QDir>
#include <QFileDialog>

#include <memory>
#include <utility>

QtFolderPicker::QtFolderPicker() = default;

QtFolderPicker::~QtFolderPicker()
{
    delete m_open.data();
}

void QtFolderPicker::pick(const Request& request, QObject* context,
                          std::function<void(std::optional<QUrl>)> done)
{
    QPointer<QObject> guard(context);
    // Drops the answer once the context is destroyed; a null context counts as destroyed and gets
    // no answer.
    const auto answer = [guard, done = std::move(done)](std::optional<QUrl> folder) {
        if (guard && done)
            done(std::move(folder));
    };
    if (m_open) {
        m_open->raise();
        m_open->activateWindow();
        // Queued, so the refused caller hears back only after pick has returned.
        QMetaObject::invokeMethod(
            m_open.data(), [answer] { answer(std::nullopt); }, Qt::QueuedConnection);
        return;
    }

    auto* dialog = new QFileDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(request.title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, request.accept);
    dialog->setDirectoryUrl(request.start.isLocalFile() ? request.start
                                                        : QUrl::fromLocalFile(QDir::homePath()));
    m_open = dialog;

    // Answered once: a confirmation gives its folder, anything else (cancel, closing) none.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer, answered](int result) {
        if (std::exchange(*answered, true))
            return;
        const QList<QUrl> urls = dialog->selectedUrls();
        // An accepted URL that isn't a local file, such as one under sftp, is answered as none.
        if (result == QDialog::Accepted && !urls.isEmpty() && urls.first().isLocalFile())
            answer(urls.first());
        else
            answer(std::nullopt);
    });
    dialog->open();
    dialog->raise();
    dialog->activateWindow();
}
