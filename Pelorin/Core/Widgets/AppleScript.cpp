#include "Pelorin/Core/Widgets/AppleScript.h"

AppleScript::AppleScript() : m_queue(QStringLiteral("app.pelorin.applescript")) {}

AppleScript::~AppleScript() = default;

void AppleScript::run(const QString& source, QObject* context,
                      std::function<void(std::optional<QString>)> reply)
{
    Q_UNUSED(source)
    m_queue.run<std::optional<QString>>([] { return std::optional<QString>(); }, context,
                                        [reply = std::move(reply)](std::optional<QString> result) {
                                            if (reply)
                                                reply(std::move(result));
                                        });
}

void AppleScript::runNow(const QString& source)
{
    Q_UNUSED(source)
    m_queue.runAndWait([] {});
}
