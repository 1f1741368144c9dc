#include "Pelorin/Core/Widgets/AppleScript.h"

#include <QTest>

// No app takes scripts here: every script answers none, in the order submitted, and waiting for
// one waits behind the ones before it.
class AppleScriptTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scriptsAnswerNoneInOrder()
    {
        AppleScript scripts;
        QCOMPARE(scripts.queueLabel(), QStringLiteral("app.pelorin.applescript"));
        QObject context;
        QList<int> answered;
        QList<std::optional<QString>> results;
        for (int i = 0; i < 3; ++i) {
            scripts.run(QStringLiteral("return \"x\""), &context,
                        [&, i](std::optional<QString> result) {
                            answered.append(i);
                            results.append(result);
                        });
        }
        scripts.runNow(QStringLiteral("set volume input volume 75"));
        QTRY_COMPARE(answered, (QList<int>{0, 1, 2}));
        QCOMPARE(results, (QList<std::optional<QString>>(3, std::nullopt)));
    }

    void noAnswerOnceTheAskerIsGone()
    {
        AppleScript scripts;
        bool answered = false;
        {
            QObject context;
            scripts.run(QString(), &context, [&](std::optional<QString>) { answered = true; });
            scripts.runNow(QString());
        }
        QCoreApplication::processEvents();
        QVERIFY(!answered);
    }
};

QTEST_GUILESS_MAIN(AppleScriptTest)
#include "AppleScriptTest.moc"
