#include "Support/FakeToolRunner.h"

#include <QPointer>

void FakeToolRunner::runTool(const QString& path, const QStringList& arguments,
                             std::optional<double> timeout, QObject* context, Reply reply)
{
    calls.append({path, arguments, timeout});
    const std::optional<QString> output =
        outputs.contains(path) ? std::optional<QString>(outputs.value(path)) : std::nullopt;
    const QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(
        context,
        [guard, reply, output] {
            if (guard && reply)
                reply(output);
        },
        Qt::QueuedConnection);
}
