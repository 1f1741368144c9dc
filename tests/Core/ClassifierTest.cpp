#include "Pelorin/Core/Classifier.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Subject = Classifier::Subject;
using Verdict = Classifier::Verdict;

Mode makeMode(const QString& id, const QStringList& apps, const QStringList& sites)
{
    Mode mode;
    mode.id = id;
    mode.name = id;
    mode.symbol = QStringLiteral("star");
    mode.apps = apps;
    mode.sites = sites;
    return mode;
}

// Three saved modes, "writing" current. The browser is one of the apps at home in every mode.
struct Rig {
    Rig()
    {
        for (const char* flag : {"sitesSeeded", "widgetsSeeded", "budgetsSeeded"})
            defaults.setBool(QString::fromLatin1(flag), true);
        defaults.setString(QStringLiteral("currentModeID"), QStringLiteral("writing"));
        store.save({
            makeMode(QStringLiteral("building"), {QStringLiteral("editor"), QStringLiteral("chat")},
                     {QStringLiteral("example.com")}),
            makeMode(QStringLiteral("writing"),
                     {QStringLiteral("editor"), QStringLiteral("firefox-esr")},
                     {QStringLiteral("docs.example.com")}),
            makeMode(QStringLiteral("social"), {QStringLiteral("chat")},
                     {QStringLiteral("example.com"), QStringLiteral("news.example")}),
        });
        engine = std::make_unique<ModeEngine>(store, defaults, clock);
        classifier = std::make_unique<Classifier>(*engine, [](const QString& id) { return id; });
    }

    std::optional<Verdict> judge(const Subject& subject)
    {
        std::optional<Verdict> answer;
        bool answered = false;
        classifier->judge(subject, [&](std::optional<Verdict> verdict) {
            answer = verdict;
            answered = true;
        });
        [&] { QVERIFY(answered); }();
        return answer;
    }

    SteppedClock clock;
    Defaults defaults{QString()};
    ModeStore store{true};
    std::unique_ptr<ModeEngine> engine;
    std::unique_ptr<Classifier> classifier;
};

} // namespace

class ClassifierTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rulesPreferTheCurrentModeThenListOrder_data();
    void rulesPreferTheCurrentModeThenListOrder();
    void aCorrectionIsUsedAndShownInFront();
    void aCorrectionWhoseModeIsGoneIsDropped();
};

void ClassifierTest::rulesPreferTheCurrentModeThenListOrder_data()
{
    QTest::addColumn<Subject>("subject");
    QTest::addColumn<std::optional<QString>>("modeID");

    using ID = std::optional<QString>;
    QTest::newRow("app in the current and another mode")
        << Subject::app(QStringLiteral("editor"), QStringLiteral("Editor")) << ID("writing");
    QTest::newRow("app in two other modes: the first")
        << Subject::app(QStringLiteral("chat"), QStringLiteral("Chat")) << ID("building");
    QTest::newRow("app at home everywhere, though listed")
        << Subject::app(QStringLiteral("firefox-esr"), QStringLiteral("Firefox")) << ID();
    QTest::newRow("app nowhere")
        << Subject::app(QStringLiteral("game"), QStringLiteral("Game")) << ID();
    QTest::newRow("site of the current mode")
        << Subject::site(QStringLiteral("docs.example.com")) << ID("writing");
    QTest::newRow("subdomain of a site in two other modes: the first")
        << Subject::site(QStringLiteral("mail.example.com")) << ID("building");
    QTest::newRow("same ending without the dot")
        << Subject::site(QStringLiteral("badnews.example")) << ID();
}

void ClassifierTest::rulesPreferTheCurrentModeThenListOrder()
{
    QFETCH(Subject, subject);
    QFETCH(std::optional<QString>, modeID);

    Rig rig;
    const std::optional<Verdict> verdict = rig.judge(subject);
    if (!modeID) {
        QCOMPARE(verdict, std::nullopt);
        QCOMPARE(rig.classifier->front(), std::nullopt);
        return;
    }
    const Verdict expected{modeID, Verdict::Certainty::certain,
                           subject.kind == Subject::Kind::app ? subject.name : subject.host,
                           Verdict::Source::rule};
    QCOMPARE(verdict, expected);
    QCOMPARE(rig.classifier->front(), (Classifier::Judgement{subject, expected}));
    if (subject.kind == Subject::Kind::site)
        QCOMPARE(rig.classifier->modeIDForSite(subject.host), modeID);
}

void ClassifierTest::aCorrectionIsUsedAndShownInFront()
{
    Rig rig;
    const Subject game = Subject::app(QStringLiteral("game"), QStringLiteral("Game"), "Level 3");
    const Subject video = Subject::site(QStringLiteral("video.example"), QStringLiteral("Cats"));
    QCOMPARE(rig.judge(game), std::nullopt);
    rig.classifier->setFront(Classifier::Judgement{game, std::nullopt});
    QSignalSpy fronts(rig.classifier.get(), &Classifier::frontChanged);

    // Another subject than the one in front: only remembered.
    rig.classifier->correct(video, std::nullopt);
    QCOMPARE(fronts.count(), 0);
    QCOMPARE(rig.classifier->modeIDForSite(QStringLiteral("video.example")), std::nullopt);

    rig.classifier->correct(Subject::app(QStringLiteral("game"), QStringLiteral("Game")),
                           QStringLiteral("social"));
    const Verdict mine{QStringLiteral("social"), Verdict::Certainty::certain,
                       QStringLiteral("Game"), Verdict::Source::you};
    QCOMPARE(fronts.count(), 1);
    // The subject in front keeps its title.
    QCOMPARE(rig.classifier->front(), (Classifier::Judgement{game, mine}));
    QCOMPARE(rig.judge(game), mine);

    // A second correction keeps what the first said is on screen, and a rule still comes first.
    rig.classifier->correct(video, QStringLiteral("building"));
    QCOMPARE(rig.judge(video)->what, QStringLiteral("video.example"));
    QCOMPARE(rig.classifier->modeIDForSite(QStringLiteral("video.example")),
             QStringLiteral("building"));
    rig.classifier->correct(Subject::app(QStringLiteral("chat"), QStringLiteral("Chat")),
                           QStringLiteral("social"));
    QCOMPARE(rig.judge(Subject::app(QStringLiteral("chat"), QStringLiteral("Chat")))->source,
             Verdict::Source::rule);
}

void ClassifierTest::aCorrectionWhoseModeIsGoneIsDropped()
{
    Rig rig;
    const Subject game = Subject::app(QStringLiteral("game"), QStringLiteral("Game"));
    rig.classifier->correct(game, QStringLiteral("social"));
    rig.engine->deleteMode(*rig.engine->modeWithID(QStringLiteral("social")));

    QCOMPARE(rig.judge(game), std::nullopt);
    QCOMPARE(rig.classifier->front(), std::nullopt);
}

QTEST_GUILESS_MAIN(ClassifierTest)
#include "ClassifierTest.moc"
