#pragma once

#include <QString>
#include <QtTest/QTest>

namespace ToolCheck {

// Whether the tests run under CI (CI set, and not to "false"), where scripts/setup has installed
// every tool and scripts/test has started the headless session.
bool underCi();

// Whether a program is on the PATH.
bool onPath(const QString& program);

} // namespace ToolCheck

// A test that needs a tool or a service of the session: where it is missing, the test fails under
// CI (a missing tool there is a fault of the set-up, never a pass) and is skipped elsewhere.
#define PELORIN_REQUIRE(condition, message) \
    do {                                    \
        if (!(condition)) {                 \
            if (ToolCheck::underCi())       \
                QFAIL(message);             \
            QSKIP(message);                 \
        }                                   \
    } while (false)
