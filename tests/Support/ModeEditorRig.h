#pragma once

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/FakeAppDirectory.h"
#include "Support/FakeAppWindows.h"
#include "Support/FakeRunningApps.h"
#include "Support/SteppedClock.h"

#include <memory>

// The engine and workspace that the mode editor's models work on: the given modes (the first
// current) in a store that keeps them in memory, and the installed apps as (id, name) pairs.
struct ModeEditorRig {
    explicit ModeEditorRig(const QList<Mode>& modes,
                           const QList<std::pair<QString, QString>>& installed = {})
    {
        for (const auto& [id, name] : installed)
            directory.add(id, name);
        engine = std::make_unique<ModeEngine>(store, defaults, clock);
        engine->replaceModes(modes);
        workspace = std::make_unique<Workspace>(apps, windows, directory);
        engine->onEdit = [this] { ++edits; };
    }

    // The modes as the store holds them now.
    QList<Mode> saved()
    {
        store.flush();
        return store.load().modes.value_or(QList<Mode>());
    }
    Mode mode(int index) const { return engine->modes().at(index); }

    static Mode make(const QString& id, const QString& name, const QStringList& apps = {})
    {
        Mode mode;
        mode.id = id;
        mode.name = name;
        mode.symbol = QStringLiteral("pencil");
        mode.tint = Tint::blue;
        mode.apps = apps;
        return mode;
    }

    SteppedClock clock;
    Defaults defaults{QString()};
    ModeStore store{true};
    std::unique_ptr<ModeEngine> engine;
    FakeRunningApps apps;
    FakeAppWindows windows;
    FakeAppDirectory directory;
    std::unique_ptr<Workspace> workspace;
    int edits = 0;
};
