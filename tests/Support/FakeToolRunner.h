#pragma once

#include "Pelorin/Platform/ToolRunner.h"

#include <QHash>
#include <QList>

// A tool runner that a test scripts: it records every call and answers on the next turn of the
// event loop with the output set for the tool's path (none for a path without one).
class FakeToolRunner final : public ToolRunner {
public:
    struct Call {
        QString path;
        QStringList arguments;
        std::optional<double> timeout;
    };

    void runTool(const QString& path, const QStringList& arguments, std::optional<double> timeout,
                 QObject* context, Reply reply) override;

    QHash<QString, QString> outputs;
    QList<Call> calls;
};
