#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// An alert that explains what comes next before Pelorin goes on: the message, its paragraphs,
// and two buttons, the first of which goes on.
class ExplainAlert {
public:
    // Answers true, later, when the `proceed` button was chosen; the `cancel` button, Escape or
    // closing the alert answer false.
    static void ask(const QString& message, const QStringList& paragraphs, const QString& proceed,
                    const QString& cancel, const std::function<void(bool)>& answer);
};
