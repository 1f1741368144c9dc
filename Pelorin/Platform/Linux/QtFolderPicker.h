#pragma once

#include "Pelorin/Platform/FolderPicker.h"

#include <QPointer>

class QFileDialog;

// The folder chooser of Qt's file dialog, which is the desktop portal's own chooser where the
// session runs one and Qt's dialog elsewhere.
class QtFolderPicker final : public FolderPicker {
public:
    QtFolderPicker();
    ~QtFolderPicker() override;

    void pick(const Request& request, QObject* context,
              std::function<void(std::optional<QUrl>)> done) override;

private:
    QPointer<QFileDialog> m_open;
};
