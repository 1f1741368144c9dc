#pragma once

#include "Pelorin/Platform/FolderPicker.h"

#include <QList>
#include <QPointer>

// A folder chooser that a test answers: every request is recorded and waits.
class FakeFolderPicker final : public FolderPicker {
public:
    struct Pick {
        Request request;
        QPointer<QObject> context;
        std::function<void(std::optional<QUrl>)> done;
    };

    void pick(const Request& request, QObject* context,
              std::function<void(std::optional<QUrl>)> done) override
    {
        picks.append({request, context, std::move(done)});
    }

    void setDark(bool value) override { dark = value; }

    // Answers the latest request: a folder, or none for a cancel.
    void answer(const std::optional<QUrl>& folder)
    {
        const Pick pick = picks.takeLast();
        if (pick.context)
            pick.done(folder);
    }

    QList<Pick> picks;
    bool dark = false;
};
