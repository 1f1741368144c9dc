/*
 * Checks how an app or site on screen is given one of the user's modes and what is remembered of
 * that. A subject is held first against the apps and sites the modes list, then against kept
 * verdicts, and only then put to a language model, if one is available. Most tests build a Rig,
 * judge subjects, answer the fake model's open questions by hand and compare the reply, the
 * subject in front and the number of questions. Verdicts.json is shared by the run: init() removes
 * it before each test, and replacing the classifier writes it out, so tests call start() before
 * they look at the file.
 */
#include "Pelorin/Core/Classifier.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Defaults.h"

#include "Pelorin/Platform/Linux/LocalServerLanguageModel.h"

#include "Support/FakeLanguageModel.h"
#include "Support/ScriptedModelServer.h"
#include "Support/SteppedClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Subject = Classifier::Subject;
using Verdict = Classifier::Verdict;
using Certainty = Verdict::Certainty;
using Source = Verdict::Source;
using Answer = FakeLanguageModel::Answer;
using ID = std::optional<QString>;

// The name equals the id, which is why instructions made from these modes read like "- social
// (social)".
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

// Worked out afresh at each call, so it follows the home that initTestCase() sets.
QString verdictPath()
{
    return ApplicationSupport::filePath(QStringLiteral("Verdicts.json"));
}

// A file that is missing and one that is empty both give empty bytes.
QByteArray readVerdictFile()
{
    QFile file(verdictPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Call it before a classifier is made, since the file is read at that point. A failed check here
// leaves only this helper: the test counts as failed but runs on.
void writeVerdictFile(const QByteArray& bytes)
{
    QFile file(verdictPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Shows what is on disk at this moment, not what a living classifier holds. Contents that aren't a
// JSON object give an empty object.
QJsonObject storedVerdicts()
{
    return QJsonDocument::fromJson(readVerdictFile()).object();
}

// What a judgement handed to its caller, once it has.
struct Reply {
    // Tells an answer without a verdict from no answer yet; `verdict` is empty in both cases.
    bool given = false;
    std::optional<Verdict> verdict;
};

// The classifier's log lines ("app.pelorin.Pelorin.Classifier") while it lives.
class ClassifierLog {
public:
    // Make it before the rig when the lines of loading matter. While it is installed, messages of
    // other categories are dropped, because handle() passes nothing on to the handler before it.
    ClassifierLog() { m_previous = qInstallMessageHandler(&ClassifierLog::handle); }
    ~ClassifierLog()
    {
        // The list outlives this object, so it is emptied for the next one. The old handler goes
        // back first, and nothing more is added.
        qInstallMessageHandler(m_previous);
        entries().clear();
    }
    // The texts of one kind of line, in order.
    static QStringList lines(QtMsgType type)
    {
        QStringList texts;
        for (const auto& [kind, text] : entries()) {
            if (kind == type)
                texts.append(text);
        }
        return texts;
    }

private:
    // Static because Qt takes a plain function as message handler, which carries no object. Two
    // logs at the same time would therefore share one list.
    static QList<std::pair<QtMsgType, QString>>& entries()
    {
        static QList<std::pair<QtMsgType, QString>> list;
        return list;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (QLatin1String(context.category) == QLatin1String("app.pelorin.Pelorin.Classifier"))
            entries().append({type, message});
    }
    QtMessageHandler m_previous = nullptr;
};

// Three saved modes, "writing" current. The browser is one of the apps at home in every mode.
struct Rig {
    explicit Rig(bool modelAvailable = false)
    {
        // Set before start(), because a classifier looks at the model's availability as it is
        // made.
        model.available = modelAvailable;
        // The flags, the current mode and the saved modes are all in place before the engine is
        // made from them.
        for (const char* flag : {"sitesSeeded", "widgetsSeeded", "budgetsSeeded"})
            defaults.setBool(QString::fromLatin1(flag), true);
        defaults.setString(QStringLiteral("currentModeID"), QStringLiteral("writing"));
        // "editor", "chat" and "example.com" each appear in two modes. With "writing" current but
        // second in the list, a test can tell the current mode's precedence from plain list order.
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
        start();
    }

    // A new classifier, as at the next launch; the old one finishes writing first.
    void start()
    {
        // Needs its own step: assigning straight from make_unique would build the new classifier,
        // which reads the verdict file, before the old one is destroyed and has written it.
        classifier.reset();
        // The naming function hands back the id, which marks an app as not installed, so the
        // instructions of this rig name no apps.
        classifier = std::make_unique<Classifier>(
            *engine, [](const QString& id) { return id; }, languageModel ? languageModel : &model);
    }

    // For subjects settled at once, by a rule, by a kept verdict or because no question can be
    // asked. Where the model has to answer, use judgeLater().
    std::optional<Verdict> judge(const Subject& subject)
    {
        const std::shared_ptr<Reply> reply = judgeLater(subject);
        // QVERIFY contains a bare return, which doesn't compile in a function with a result; the
        // lambda gives it a void one.
        [&] { QVERIFY(reply->given); }();
        return reply->verdict;
    }

    // Returns at once, with the reply filled in whenever the verdict comes. The callback shares
    // ownership of the reply, so a late answer never writes into freed memory.
    std::shared_ptr<Reply> judgeLater(const Subject& subject)
    {
        auto reply = std::make_shared<Reply>();
        classifier->judge(subject, [reply](std::optional<Verdict> verdict) {
            // A judgement may answer its caller only once.
            QVERIFY(!reply->given);
            reply->given = true;
            reply->verdict = verdict;
        });
        return reply;
    }

    // Members are destroyed from the last to the first: the classifier goes while the engine and
    // the fake model it refers to still exist.
    SteppedClock clock;
    Defaults defaults{QString()};
    ModeStore store{true};
    FakeLanguageModel model;
    // Not owned, and read only by start(): set it, then call start() to have it used.
    LanguageModel* languageModel = nullptr; // in place of `model`
    std::unique_ptr<ModeEngine> engine;
    std::unique_ptr<Classifier> classifier;
};

// A classifier over these modes alone, with apps named by `names` (an app it doesn't name is
// not installed: it is named by its id).
struct ModesRig {
    ModesRig(const QList<Mode>& modes, const QHash<QString, QString>& names)
    {
        for (const char* flag : {"sitesSeeded", "widgetsSeeded", "budgetsSeeded"})
            defaults.setBool(QString::fromLatin1(flag), true);
        store.save(modes);
        engine = std::make_unique<ModeEngine>(store, defaults, clock);
        // The table is copied into the function, so names a test adds later reach only the rigs
        // made after that.
        classifier = std::make_unique<Classifier>(
            *engine, [names](const QString& id) { return names.value(id, id); }, &model);
    }

    SteppedClock clock;
    Defaults defaults{QString()};
    ModeStore store{true};
    FakeLanguageModel model;
    std::unique_ptr<ModeEngine> engine;
    std::unique_ptr<Classifier> classifier;
};

// In no mode's list and without a title, so the rules never settle it and it goes on to the kept
// verdicts and the model.
const Subject game = Subject::app(QStringLiteral("game"), QStringLiteral("Game"));

} // namespace

class ClassifierTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void rulesPreferTheCurrentModeThenListOrder_data();
    void rulesPreferTheCurrentModeThenListOrder();
    void withoutAQuestionFrontIsCleared_data();
    void withoutAQuestionFrontIsCleared();
    void aCorrectionIsUsedAndShownInFront();
    void aCorrectionWhoseModeIsGoneIsDropped();
    void aVerdictWhoseModeIsGoneStaysInTheFileUntilTheNextSave();
    void oneQuestionServesEveryJudgementOfASubject();
    void aCorrectionDuringAQuestionWins();
    void aLateAnswerLeavesAnotherFront_data();
    void aLateAnswerLeavesAnotherFront();
    void onlyConfidentAnswersAreKept_data();
    void onlyConfidentAnswersAreKept();
    void modeIDForSite_data();
    void modeIDForSite();
    void theVerdictFileRoundTrips();
    void aBadEntryIsSkipped_data();
    void aBadEntryIsSkipped();
    void anUnreadableFileIsNeverWrittenOver_data();
    void anUnreadableFileIsNeverWrittenOver();
    void everyTwentiethLookupLogsItsP95();
    void aFloodOfLookupsKeepsABoundedWindow();
    void verdictsOfModesThatCantBeReadAreKept();

    void theInstructionsListEachModesInstalledAppsAndSites();
    void thePromptCutsTitlesByTheCharactersUsersSee_data();
    void thePromptCutsTitlesByTheCharactersUsersSee();
    void theAnswersFormOffersTheModesAndNone();
    void aQuestionCarriesTheTextsOfTheModesOfTheMoment();
    void anAnswerWithoutItsTextsFails();
    void theModelIsUsedWhileItIsAvailable();
    void aServersVerdictIsShownAndACorrectionSticks();
    void aStalledServerLeavesClassifyingAfterItsTimeOut();

private:
    // Lives as long as the test object, which keeps the folder there until the last test has run.
    QTemporaryDir m_home;
};

void ClassifierTest::initTestCase()
{
    // A home of this run's own, so that the data folder is ours alone.
    QVERIFY(m_home.isValid());
    // Has to come before the first question for a path, which follows a few lines down.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // Qt's test mode puts its standard folders below the home just set, even where XDG_DATA_HOME
    // names another place.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(!verdictPath().isEmpty());
}

// Runs before each row of a table too, so no row meets verdicts kept by the one before.
void ClassifierTest::init()
{
    QFile::remove(verdictPath());
}

void ClassifierTest::rulesPreferTheCurrentModeThenListOrder_data()
{
    QTest::addColumn<Subject>("subject");
    QTest::addColumn<std::optional<QString>>("modeID");

    // "building" lists the editor as well and comes first, but "writing" is current. ID() in the
    // rows below means that no mode is found.
    QTest::newRow("app in the current and another mode")
        << Subject::app(QStringLiteral("editor"), QStringLiteral("Editor")) << ID("writing");
    // "building" and "social" list it and neither is current, so the order of the list decides.
    QTest::newRow("app in two other modes: the first")
        << Subject::app(QStringLiteral("chat"), QStringLiteral("Chat")) << ID("building");
    // "writing" lists this browser, yet being at home in every mode outweighs the listing: it says
    // nothing about the mode.
    QTest::newRow("app at home everywhere, though listed")
        << Subject::app(QStringLiteral("firefox-esr"), QStringLiteral("Firefox")) << ID();
    QTest::newRow("app nowhere") << Subject::app(QStringLiteral("game"), QStringLiteral("Game"))
                                 << ID();
    QTest::newRow("site of the current mode")
        << Subject::site(QStringLiteral("docs.example.com")) << ID("writing");
    // Ends in ".example.com", which "building" and "social" list. The current mode's
    // docs.example.com doesn't cover it, so the first of the two wins.
    QTest::newRow("subdomain of a site in two other modes: the first")
        << Subject::site(QStringLiteral("mail.example.com")) << ID("building");
    // "social" lists news.example. A subdomain needs a dot before that name, and here a plain
    // "bad" stands there.
    QTest::newRow("same ending without the dot")
        << Subject::site(QStringLiteral("badnews.example")) << ID();
}

void ClassifierTest::rulesPreferTheCurrentModeThenListOrder()
{
    QFETCH(Subject, subject);
    QFETCH(std::optional<QString>, modeID);

    // Without a model, whatever the rules leave open ends without a verdict.
    Rig rig;
    const std::optional<Verdict> verdict = rig.judge(subject);
    if (!modeID) {
        QCOMPARE(verdict, std::nullopt);
        QCOMPARE(rig.classifier->front(), std::nullopt);
        return;
    }
    // A rule is certain by definition and describes the subject by the app's name or the site's
    // host, as no model has put it in words.
    const Verdict expected{modeID, Verdict::Certainty::certain,
                           subject.kind == Subject::Kind::app ? subject.name : subject.host,
                           Verdict::Source::rule};
    QCOMPARE(verdict, expected);
    QCOMPARE(rig.classifier->front(), (Classifier::Judgement{subject, expected}));
    // The lookup by host alone has to agree with the full judgement.
    if (subject.kind == Subject::Kind::site)
        QCOMPARE(rig.classifier->modeIDForSite(subject.host), modeID);
}

void ClassifierTest::withoutAQuestionFrontIsCleared_data()
{
    QTest::addColumn<bool>("modelAvailable");
    QTest::addColumn<Subject>("subject");

    // Two ways to get no question: nobody to ask, and an app that isn't worth asking about
    // although the model is there.
    QTest::newRow("no model") << false << game;
    QTest::newRow("app at home everywhere")
        << true << Subject::app(QStringLiteral("firefox-esr"), QStringLiteral("Firefox"));
}

void ClassifierTest::withoutAQuestionFrontIsCleared()
{
    QFETCH(bool, modelAvailable);
    QFETCH(Subject, subject);

    Rig rig(modelAvailable);
    QCOMPARE(rig.classifier->isModelAvailable(), modelAvailable);
    // Something has to stand in front first, or the clearing below couldn't be seen.
    QVERIFY(rig.judge(Subject::app(QStringLiteral("editor"), QStringLiteral("Editor"))));
    QVERIFY(rig.classifier->front());

    QCOMPARE(rig.judge(subject), std::nullopt);
    QCOMPARE(rig.classifier->front(), std::nullopt);
    // Proves for the browser that the model was available and still not used.
    QCOMPARE(rig.model.asked, 0);
}

void ClassifierTest::aCorrectionIsUsedAndShownInFront()
{
    Rig rig;
    // Hides the `game` shared by the other tests: this one has a title, which the correction
    // further down leaves out.
    const Subject game = Subject::app(QStringLiteral("game"), QStringLiteral("Game"), "Level 3");
    const Subject video = Subject::site(QStringLiteral("video.example"), QStringLiteral("Cats"));
    QCOMPARE(rig.judge(game), std::nullopt);
    // Put in front by hand, because a judgement without a model has just left the front empty.
    rig.classifier->setFront(Classifier::Judgement{game, std::nullopt});
    // Made after setFront(), so that only the corrections are counted.
    QSignalSpy fronts(rig.classifier.get(), &Classifier::frontChanged);

    // Another subject than the one in front: only remembered.
    rig.classifier->correct(video, std::nullopt);
    QCOMPARE(fronts.count(), 0);
    // The correction said "no mode", and for a site that looks the same here as knowing nothing.
    QCOMPARE(rig.classifier->modeIDForSite(QStringLiteral("video.example")), std::nullopt);

    // Carries no title, yet it counts as the subject in front: the title plays no part in telling
    // subjects apart.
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
    // The text comes from the first correction, which had nothing better than the host.
    QCOMPARE(rig.judge(video)->what, QStringLiteral("video.example"));
    QCOMPARE(rig.classifier->modeIDForSite(QStringLiteral("video.example")),
             QStringLiteral("building"));
    rig.classifier->correct(Subject::app(QStringLiteral("chat"), QStringLiteral("Chat")),
                            QStringLiteral("social"));
    // "building" lists chat, and this rule answers before the correction to "social" is looked at.
    QCOMPARE(rig.judge(Subject::app(QStringLiteral("chat"), QStringLiteral("Chat")))->source,
             Verdict::Source::rule);
}

void ClassifierTest::aCorrectionWhoseModeIsGoneIsDropped()
{
    Rig rig;
    const Subject game = Subject::app(QStringLiteral("game"), QStringLiteral("Game"));
    rig.classifier->correct(game, QStringLiteral("social"));
    // modeWithID() gives an optional; taking its value is fine here because the rig has just saved
    // this mode.
    rig.engine->deleteMode(*rig.engine->modeWithID(QStringLiteral("social")));

    // The kept verdict names a mode that no longer exists, so it doesn't count, and without a
    // model nothing takes its place.
    QCOMPARE(rig.judge(game), std::nullopt);
    QCOMPARE(rig.classifier->front(), std::nullopt);
}

void ClassifierTest::aVerdictWhoseModeIsGoneStaysInTheFileUntilTheNextSave()
{
    Rig rig(true);
    rig.classifier->correct(game, QStringLiteral("social"));
    rig.engine->deleteMode(*rig.engine->modeWithID(QStringLiteral("social")));

    // Dropped, so the model is asked; the file is not written for that.
    const auto reply = rig.judgeLater(game);
    QCOMPARE(rig.model.asked, 1);
    QCOMPARE(rig.classifier->front(), (Classifier::Judgement{game, std::nullopt}));
    // Ends the first classifier with its question still open and makes a second one from the file.
    rig.start();
    // The verdict was dropped in memory only; had that counted as a change, the file would have
    // lost the entry here.
    QCOMPARE(storedVerdicts().value(QStringLiteral("game"))[QStringLiteral("modeID")],
             QStringLiteral("social"));

    // The next launch reads it back, drops it again, and the model's answer takes its place.
    rig.judgeLater(game);
    QCOMPARE(rig.model.asked, 2);
    // Number 1, because the first classifier's question is still open as number 0. The fake
    // belongs to the rig and counts across both classifiers.
    rig.model.answer(
        1, Answer{QStringLiteral("building"), QStringLiteral("certain"), QStringLiteral("Puzzle")});
    rig.start();
    QCOMPARE(storedVerdicts().value(QStringLiteral("game"))[QStringLiteral("modeID")],
             QStringLiteral("building"));
    // The first classifier is gone: its answer comes to nobody.
    rig.model.answer(0, Answer{QStringLiteral("writing"), QStringLiteral("certain"), {}});
    QVERIFY(!reply->given);
}

void ClassifierTest::oneQuestionServesEveryJudgementOfASubject()
{
    Rig rig(true);
    const Subject first = Subject::app(QStringLiteral("game"), QStringLiteral("Game"), "Level 1");
    const Subject second = Subject::app(QStringLiteral("game"), QStringLiteral("Game"), "Level 2");
    const auto one = rig.judgeLater(first);
    const auto two = rig.judgeLater(second);
    // The two differ only in their titles, so they share one question.
    QCOMPARE(rig.model.asked, 1);
    QVERIFY(!one->given);
    // The later subject is in front. A judgement without a verdict means that the answer is still
    // awaited.
    QCOMPARE(rig.classifier->front(), (Classifier::Judgement{second, std::nullopt}));

    // The blanks around the text are cut off before it is shown or kept.
    rig.model.answer(0,
                     Answer{QStringLiteral("social"), QStringLiteral("likely"),
                            QStringLiteral(" Puzzle game\n")});
    const Verdict expected{QStringLiteral("social"), Certainty::likely,
                           QStringLiteral("Puzzle game"), Source::model};
    QCOMPARE(one->verdict, expected);
    QCOMPARE(two->verdict, expected);
    // The question was asked for "Level 1", but the answer lands on the subject now in front and
    // leaves its title alone.
    QCOMPARE(rig.classifier->front(), (Classifier::Judgement{second, expected}));

    // Kept: the next judgement answers at once, and the next launch still knows it.
    QCOMPARE(rig.judge(first), expected);
    rig.start();
    QCOMPARE(rig.judge(first), expected);
    QCOMPARE(rig.model.asked, 1);
}

void ClassifierTest::aCorrectionDuringAQuestionWins()
{
    Rig rig(true);
    const auto reply = rig.judgeLater(game);
    // Comes while the question is open, and says that the game belongs to no mode.
    rig.classifier->correct(game, std::nullopt);
    const Verdict mine{std::nullopt, Certainty::certain, QStringLiteral("Game"), Source::you};
    QCOMPARE(rig.classifier->front(), (Classifier::Judgement{game, mine}));

    rig.model.answer(
        0, Answer{QStringLiteral("building"), QStringLiteral("certain"), QStringLiteral("Puzzle")});
    // The caller who waited for the model gets the user's verdict, not the model's "building".
    QCOMPARE(reply->verdict, mine);
    QCOMPARE(rig.classifier->front(), (Classifier::Judgement{game, mine}));
    rig.start();
    // A verdict of no mode is stored by leaving "modeID" out.
    QCOMPARE(storedVerdicts().value(QStringLiteral("game")).toObject(),
             (QJsonObject{{"certainty", "certain"}, {"what", "Game"}, {"source", "you"}}));
}

void ClassifierTest::aLateAnswerLeavesAnotherFront_data()
{
    QTest::addColumn<bool>("clearFront");
    QTest::newRow("another subject came to the front") << false;
    QTest::newRow("front was cleared") << true;
}

void ClassifierTest::aLateAnswerLeavesAnotherFront()
{
    QFETCH(bool, clearFront);

    Rig rig(true);
    const auto reply = rig.judgeLater(game);
    // Both ways take the game out of the front while its question is still open.
    if (clearFront)
        rig.classifier->setFront(std::nullopt);
    else
        rig.judge(Subject::app(QStringLiteral("editor"), QStringLiteral("Editor")));
    // Empty in one row and the editor's judgement in the other; the late answer must leave either
    // as it is.
    const std::optional<Classifier::Judgement> shown = rig.classifier->front();

    const Verdict answer{QStringLiteral("social"), Certainty::certain, QStringLiteral("Puzzle"),
                         Source::model};
    rig.model.answer(
        0, Answer{QStringLiteral("social"), QStringLiteral("certain"), QStringLiteral("Puzzle")});
    // The answer still reaches its caller and is kept, as the judgement after it shows by asking
    // no second question.
    QCOMPARE(reply->verdict, answer);
    QCOMPARE(rig.classifier->front(), shown);
    QCOMPARE(rig.judge(game), answer);
    QCOMPARE(rig.model.asked, 1);
}

void ClassifierTest::onlyConfidentAnswersAreKept_data()
{
    QTest::addColumn<std::optional<Answer>>("answer");
    QTest::addColumn<std::optional<Verdict>>("expected");
    QTest::addColumn<bool>("kept");

    const QString site = QStringLiteral("video.example");
    // An unsure answer is shown to the caller, but the subject is asked about again next time.
    QTest::newRow("unsure") << std::optional(Answer{"social", "unsure", "Video feed"})
                            << std::optional(Verdict{"social", Certainty::unsure, "Video feed",
                                                     Source::model})
                            << false;
    // Spelling is compared exactly: "Likely" isn't one of the three words and falls back to unsure
    // instead of failing.
    QTest::newRow("a certainty of another spelling is unsure")
        << std::optional(Answer{"social", "Likely", "Video feed"})
        << std::optional(Verdict{"social", Certainty::unsure, "Video feed", Source::model})
        << false;
    // An empty optional stands for a question that failed.
    QTest::newRow("failed") << std::optional<Answer>() << std::optional<Verdict>() << false;
    // "games" is no saved mode's id, so the verdict says "no mode". Its certainty is still good
    // enough to keep it.
    QTest::newRow("a mode that is none: no mode, kept")
        << std::optional(Answer{"games", "likely", "Video feed"})
        << std::optional(Verdict{std::nullopt, Certainty::likely, "Video feed", Source::model})
        << true;
}

void ClassifierTest::onlyConfidentAnswersAreKept()
{
    QFETCH(std::optional<Answer>, answer);
    QFETCH(std::optional<Verdict>, expected);
    QFETCH(bool, kept);

    Rig rig(true);
    const Subject video = Subject::site(QStringLiteral("video.example"), QStringLiteral("Cats"));
    const auto reply = rig.judgeLater(video);
    // Has to be announced before the answer is given. The test also fails if the line never comes,
    // so this checks that the subject's name stays out of the log.
    if (!answer)
        QTest::ignoreMessage(QtCriticalMsg, "Model couldn't judge <private>: offline");
    // The third argument is the reason for a failure and matters only when there is no answer.
    rig.model.answer(0, answer, QStringLiteral("offline"));
    QCOMPARE(reply->verdict, expected);
    // Even an unsure verdict is shown in front; only a failure clears it.
    QCOMPARE(rig.classifier->front(),
             expected ? std::optional(Classifier::Judgement{video, expected}) : std::nullopt);

    // Judged a second time: a kept verdict answers by itself, anything else costs a second
    // question.
    rig.judgeLater(video);
    QCOMPARE(rig.model.asked, kept ? 1 : 2);
    // Holds for each row: an unsure or failed answer isn't kept, and the kept one names no mode.
    QCOMPARE(rig.classifier->modeIDForSite(video.host), std::nullopt);
    rig.start();
    QCOMPARE(storedVerdicts().contains(video.host), kept);
}

void ClassifierTest::modeIDForSite_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<std::optional<QString>>("modeID");

    QTest::newRow("rule of the current mode") << "docs.example.com" << ID("writing");
    QTest::newRow("rule of another mode") << "news.example" << ID("social");
    // The file says "social", but "building" lists example.com and rules come first.
    QTest::newRow("a rule before a kept verdict") << "www.example.com" << ID("building");
    QTest::newRow("kept verdict") << "mine.example" << ID("social");
    QTest::newRow("kept verdict of no mode") << "nowhere.example" << ID();
    // An unsure verdict doesn't name a mode for the site, even when the file holds one.
    QTest::newRow("kept unsure verdict") << "maybe.example" << ID();
    // The id comes back as stored, without a look at whether the mode still exists; judge() would
    // drop this verdict.
    QTest::newRow("kept verdict of a mode that is gone") << "gone.example" << ID("deleted");
    QTest::newRow("unknown") << "other.example" << ID();
}

void ClassifierTest::modeIDForSite()
{
    QFETCH(QString, host);
    QFETCH(std::optional<QString>, modeID);

    // Written before the rig is made, because a classifier reads the file in its constructor.
    writeVerdictFile(R"({
    "www.example.com": {"modeID": "social", "certainty": "certain", "what": "x", "source": "you"},
    "mine.example": {"modeID": "social", "certainty": "likely", "what": "x", "source": "model"},
    "nowhere.example": {"certainty": "certain", "what": "x", "source": "you"},
    "maybe.example": {"modeID": "social", "certainty": "unsure", "what": "x", "source": "model"},
    "gone.example": {"modeID": "deleted", "certainty": "certain", "what": "x", "source": "you"}
})");
    Rig rig(true);
    QSignalSpy fronts(rig.classifier.get(), &Classifier::frontChanged);
    QCOMPARE(rig.classifier->modeIDForSite(host), modeID);
    // A lookup by host is a pure question: it neither changes the front nor asks the model, though
    // one is available.
    QCOMPARE(fronts.count(), 0);
    QCOMPARE(rig.model.asked, 0);
}

void ClassifierTest::theVerdictFileRoundTrips()
{
    Rig rig(true);
    const Subject video = Subject::site(QStringLiteral("video.example"), QStringLiteral("Cats"));
    rig.judgeLater(video);
    rig.model.answer(
        0,
        Answer{QStringLiteral("social"), QStringLiteral("certain"), QStringLiteral("Video feed")});
    rig.classifier->correct(game, std::nullopt);
    // The old classifier writes both verdicts, and the new one reads them for the judgements at
    // the end.
    rig.start();

    const QByteArray bytes = readVerdictFile();
    // The file is compact JSON. None of the texts in it holds a colon and a space, so finding that
    // pair would mean indented output.
    QVERIFY2(!bytes.contains('\n') && !bytes.contains(": "), bytes.constData());
    // Compared as objects, so the order of the keys in the file doesn't matter.
    QCOMPARE(
        QJsonDocument::fromJson(bytes).object(),
        (QJsonObject{
            {"video.example",
             QJsonObject{{"modeID", "social"},
                         {"certainty", "certain"},
                         {"what", "Video feed"},
                         {"source", "model"}}},
            {"game", QJsonObject{{"certainty", "certain"}, {"what", "Game"}, {"source", "you"}}}}));
    QCOMPARE(rig.judge(video),
             (Verdict{"social", Certainty::certain, "Video feed", Source::model}));
    QCOMPARE(rig.judge(game), (Verdict{std::nullopt, Certainty::certain, "Game", Source::you}));
}

void ClassifierTest::aBadEntryIsSkipped_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<std::optional<Verdict>>("loaded");

    const auto none = std::optional<Verdict>();
    QTest::newRow("unknown certainty")
        << QByteArray(R"({"certainty": "sure", "what": "x", "source": "you"})") << none;
    // The file is read more strictly than the model's answers: there a misspelt certainty becomes
    // unsure, here the entry is refused.
    QTest::newRow("certainty of another case")
        << QByteArray(R"({"certainty": "Certain", "what": "x", "source": "you"})") << none;
    QTest::newRow("unknown source")
        << QByteArray(R"({"certainty": "certain", "what": "x", "source": "me"})") << none;
    QTest::newRow("missing what") << QByteArray(
        R"({"modeID": "social", "certainty": "certain", "source": "you"})")
                                  << none;
    // A wrong type spoils the entry; it isn't read as "no mode", as the null in the last row is.
    QTest::newRow("mode id of the wrong type")
        << QByteArray(R"({"modeID": 3, "certainty": "certain", "what": "x", "source": "you"})")
        << none;
    QTest::newRow("not an object") << QByteArray(R"("social")") << none;
    QTest::newRow("null mode id: no mode")
        << QByteArray(R"({"modeID": null, "certainty": "likely", "what": "x", "source": "model"})")
        << std::optional(Verdict{std::nullopt, Certainty::likely, "x", Source::model});
}

void ClassifierTest::aBadEntryIsSkipped()
{
    QFETCH(QByteArray, entry);
    QFETCH(std::optional<Verdict>, loaded);

    // Puts a good entry beside the one under test, to show that a bad neighbour doesn't take it
    // along.
    writeVerdictFile(R"({"game": {"modeID": "social", "certainty": "certain", "what": "Game",)"
                     R"( "source": "you"}, "other": )"
                     + entry + "}");
    // Made before the rig, since the warning comes while the classifier is being made.
    ClassifierLog log;
    Rig rig;
    QCOMPARE(log.lines(QtWarningMsg).count(), loaded ? 0 : 1);
    QCOMPARE(rig.judge(game),
             (Verdict{QStringLiteral("social"), Certainty::certain, "Game", Source::you}));
    // With no model in this rig, a verdict for "other" can only come from the file.
    QCOMPARE(rig.judge(Subject::app(QStringLiteral("other"), QStringLiteral("Other"))), loaded);
}

void ClassifierTest::anUnreadableFileIsNeverWrittenOver_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("not JSON") << QByteArray(R"({"game": {"certainty": )");
    QTest::newRow("not an object") << QByteArray("[]");
    // An existing file without contents is no JSON object either, so it is set aside like the
    // broken ones.
    QTest::newRow("empty") << QByteArray();
}

void ClassifierTest::anUnreadableFileIsNeverWrittenOver()
{
    QFETCH(QByteArray, contents);

    const QDir folder = QFileInfo(verdictPath()).dir();
    // init() removes only Verdicts.json. Copies set aside by an earlier row would still lie here
    // and spoil the count below.
    for (const QString& earlier : folder.entryList({QStringLiteral("Verdicts.json.unreadable-*")}))
        QVERIFY(QFile::remove(folder.filePath(earlier)));
    writeVerdictFile(contents);
    ClassifierLog log;
    Rig rig(true);
    // Set aside as it was, and a new file takes its place.
    const QStringList aside =
        folder.entryList({QStringLiteral("Verdicts.json.unreadable-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QFile kept(folder.filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The bytes are moved untouched, whatever they were.
    QCOMPARE(kept.readAll(), contents);
    QCOMPARE(log.lines(QtWarningMsg).count(), 1);

    rig.classifier->correct(game, QStringLiteral("social"));
    // Writes the new Verdicts.json and reads it back; the warning count below stays at one because
    // this file can be read.
    rig.start();
    QCOMPARE(rig.judge(game)->modeID, QStringLiteral("social"));
    QCOMPARE(log.lines(QtWarningMsg).count(), 1);
}

void ClassifierTest::everyTwentiethLookupLogsItsP95()
{
    ClassifierLog log;
    Rig rig;
    // The time itself varies from run to run, so only its form is checked; the group catches how
    // many lookups it covers.
    const QRegularExpression line(QStringLiteral("^cache p95 \\d+\\.\\d\\dms over (\\d+)$"));
    const Subject editor = Subject::app(QStringLiteral("editor"), QStringLiteral("Editor"));

    // Only the game reaches the kept verdicts. If the editor counted as well, the first line would
    // come after ten rounds.
    for (int lookup = 1; lookup <= 40; ++lookup) {
        rig.judge(game);
        rig.judge(editor); // settled by a rule: no lookup
        // Just before a line is due: 19 / 20 gives 0 lines, 39 / 20 gives 1.
        if (lookup == 19 || lookup == 39)
            QCOMPARE(log.lines(QtInfoMsg).count(), lookup / 20);
    }
    const QStringList lines = log.lines(QtInfoMsg);
    QCOMPARE(lines.count(), 2);
    QCOMPARE(line.match(lines.at(0)).captured(1), QStringLiteral("20"));
    // The second line covers all 40 lookups, not just the 20 since the first.
    QCOMPARE(line.match(lines.at(1)).captured(1), QStringLiteral("40"));
}

// A flood of tab reports: the p95 covers the latest lookups only, and is logged now and then.
void ClassifierTest::aFloodOfLookupsKeepsABoundedWindow()
{
    ClassifierLog log;
    Rig rig;
    const QRegularExpression line(QStringLiteral("^cache p95 \\d+\\.\\d\\dms over (\\d+)$"));
    // 5,000 lookups: 1,000 / 20 = 50 lines at first, then one each at 2,000, 3,000, 4,000 and
    // 5,000.
    for (int lookup = 0; lookup < 5000; ++lookup)
        rig.judge(game);
    const QStringList lines = log.lines(QtInfoMsg);
    // Every 20th up to the first 1,000, then one a thousand.
    QCOMPARE(lines.count(), 50 + 4);
    // The figure stops growing at 1,000 although 5,000 lookups were made.
    QCOMPARE(line.match(lines.last()).captured(1), QStringLiteral("1000"));
}

// While the saved modes can't be read, verdicts for the user's own modes (unknown in this run)
// survive lookups, model answers and the saves that other verdicts cause.
void ClassifierTest::verdictsOfModesThatCantBeReadAreKept()
{
    // One correction by the user and one answer of the model, both for modes this run can't know.
    const QJsonObject stored{
        {QStringLiteral("game"),
         QJsonObject{{QStringLiteral("modeID"), QStringLiteral("my-own")},
                     {QStringLiteral("certainty"), QStringLiteral("certain")},
                     {QStringLiteral("what"), QStringLiteral("Puzzle")},
                     {QStringLiteral("source"), QStringLiteral("you")}}},
        {QStringLiteral("news.example.org"),
         QJsonObject{{QStringLiteral("modeID"), QStringLiteral("my-reading")},
                     {QStringLiteral("certainty"), QStringLiteral("likely")},
                     {QStringLiteral("what"), QStringLiteral("News")},
                     {QStringLiteral("source"), QStringLiteral("model")}}},
    };
    writeVerdictFile(QJsonDocument(stored).toJson(QJsonDocument::Compact));
    QTemporaryDir dir;
    const QString storePath = dir.filePath(QStringLiteral("Modes.store"));
    {
        // 4,096 equal bytes are no store that can be opened, which is the state this test needs.
        QFile file(storePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\x5a'));
    }
    ModeStore unreadable(false, storePath);
    SteppedClock clock;
    Defaults defaults{QString()};
    ModeEngine engine(unreadable, defaults, clock);
    // Without this the two modes would just count as deleted, and their verdicts would rightly be
    // replaced.
    QVERIFY(engine.modesUnreadable());
    FakeLanguageModel model;
    model.available = true;
    {
        Classifier classifier(
            engine, [](const QString& id) { return id; }, &model);
        const Subject news = Subject::site(QStringLiteral("news.example.org"), QString());
        // Neither stored verdict names a mode known in this run, so each subject is put to the
        // model.
        for (const Subject& subject : {game, news}) {
            classifier.judge(subject, [](std::optional<Verdict>) {});
            QCOMPARE(model.open.size(), 1);
            // A certain answer for a mode that does exist: with readable modes it would be kept in
            // place of the stored verdict. An answered question leaves the open list, so the next
            // one is number 0 again.
            model.answer(
                0,
                Answer{engine.modes().first().id, QStringLiteral("certain"), QStringLiteral("X")});
        }
        // A new verdict of its own makes the classifier save, so the file is really written and
        // not just left alone.
        classifier.correct(Subject::app(QStringLiteral("editor"), QStringLiteral("Editor")),
                           engine.modes().first().id);
    } // written out

    const QJsonObject saved = storedVerdicts();
    QCOMPARE(saved.value(QStringLiteral("game")), stored.value(QStringLiteral("game")));
    QCOMPARE(saved.value(QStringLiteral("news.example.org")),
             stored.value(QStringLiteral("news.example.org")));
    // Proves that the save took place; otherwise the two comparisons above would hold for an
    // untouched file.
    QVERIFY(saved.contains(QStringLiteral("editor")));
}

void ClassifierTest::theInstructionsListEachModesInstalledAppsAndSites()
{
    // Only "alpha" and "beta" are to show up. "gone" has no entry in the table and comes back as
    // its own id; "dotted" has a name, "Tool.app", and is left out as well.
    Mode writing = makeMode(QStringLiteral("writing"),
                            {QStringLiteral("gone"), QStringLiteral("alpha"),
                             QStringLiteral("dotted"), QStringLiteral("beta")},
                            {});
    // Differs from the id, so the expected text shows which of the two goes where.
    writing.name = QStringLiteral("Writing");
    Mode building = makeMode(QStringLiteral("building"), {},
                             {QStringLiteral("one.test"), QStringLiteral("two.test")});
    building.name = QStringLiteral("Building");
    QHash<QString, QString> names{{QStringLiteral("alpha"), QStringLiteral("Alpha")},
                                  {QStringLiteral("beta"), QStringLiteral("Beta")},
                                  {QStringLiteral("dotted"), QStringLiteral("Tool.app")}};
    const QString opening = QStringLiteral(
        "You sort what's on a computer screen into the user's modes. Judge the window title or "
        "page, not just the app.\nModes:\n");
    const QString closing =
        QStringLiteral("\nMusic, video, games and shopping are none unless a mode lists them.");
    {
        ModesRig rig({writing, building}, names);
        // Empty lists keep their labels: "Apps: ." and "Sites: " with nothing after them.
        QCOMPARE(rig.classifier->instructions(),
                 opening
                     + QStringLiteral("- writing (Writing): Apps: Alpha, Beta. Sites: \n"
                                      "- building (Building): Apps: . Sites: one.test, two.test")
                     + closing);
    }

    // At most 8 names of installed apps and 8 sites.
    Mode many = makeMode(QStringLiteral("many"), {QStringLiteral("gone")}, {});
    many.name = QStringLiteral("Many");
    QStringList expectedApps;
    QStringList expectedSites;
    // Twelve of each, to overrun the limit of eight.
    for (int i = 1; i <= 12; ++i) {
        many.apps.append(QStringLiteral("app%1").arg(i));
        names.insert(QStringLiteral("app%1").arg(i), QStringLiteral("App %1").arg(i));
        many.sites.append(QStringLiteral("s%1.test").arg(i));
        // App 8 is still expected although "gone" stands before App 1: apps that aren't installed
        // take up none of the eight places.
        if (i <= 8) {
            expectedApps.append(QStringLiteral("App %1").arg(i));
            expectedSites.append(QStringLiteral("s%1.test").arg(i));
        }
    }
    // The first rig is gone by now, and this one copies the table with the twelve names added.
    ModesRig rig({many}, names);
    QCOMPARE(rig.classifier->instructions(),
             opening + QStringLiteral("- many (Many): Apps: ") + expectedApps.join(", ")
                 + QStringLiteral(". Sites: ") + expectedSites.join(", ") + closing);
}

void ClassifierTest::thePromptCutsTitlesByTheCharactersUsersSee_data()
{
    QTest::addColumn<Subject>("subject");
    QTest::addColumn<QString>("prompt");

    const QString editor = QStringLiteral("Editor");
    // An app without a title has no "Window:" line at all, whereas a site, in the last row, keeps
    // an empty "Title: ".
    QTest::newRow("an app without a title") << Subject::app("editor", editor) << "App: Editor";
    QTest::newRow("a long title: its first 120 characters")
        << Subject::app("editor", editor, QString(300, QLatin1Char('a')))
        << "App: Editor\nWindow: " + QString(120, QLatin1Char('a'));
    // Exactly at the limit, where nothing may be lost.
    QTest::newRow("120 characters: whole")
        << Subject::app("editor", editor, QString(120, QLatin1Char('b')))
        << "App: Editor\nWindow: " + QString(120, QLatin1Char('b'));
    // Each of these is one character to the eye, made of several code points.
    const QString accent = QStringLiteral("e\u0301");
    // Two code points and four UTF-16 units, so 120 flags are 480 units; counting units would keep
    // only 30 of them.
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    // Three figures tied by two joiners: five code points, eight UTF-16 units, one character to
    // the eye.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // One accented letter too many: 121 of them are 242 UTF-16 units, and the 120 that are kept
    // are 240.
    QTest::newRow("combining accents") << Subject::app("editor", editor, accent.repeated(121))
                                       << "App: Editor\nWindow: " + accent.repeated(120);
    QTest::newRow("flags") << Subject::site("a.test", flag.repeated(130))
                           << "Site: a.test\nTitle: " + flag.repeated(120);
    // The family is character 120 and stays whole; the "y" after it is number 121 and goes.
    QTest::newRow("a joined emoji at the cut")
        << Subject::site("a.test", QString(119, QLatin1Char('x')) + family + QStringLiteral("y"))
        << "Site: a.test\nTitle: " + QString(119, QLatin1Char('x')) + family;
    QTest::newRow("a site without title")
        << Subject::site("a.test", QString()) << "Site: a.test\nTitle: ";
}

void ClassifierTest::thePromptCutsTitlesByTheCharactersUsersSee()
{
    QFETCH(Subject, subject);
    QFETCH(QString, prompt);
    QCOMPARE(Classifier::prompt(subject), prompt);
}

void ClassifierTest::theAnswersFormOffersTheModesAndNone()
{
    using Property = LanguageModel::Property;
    const LanguageModel::Schema schema =
        Classifier::schema({QStringLiteral("writing"), QStringLiteral("building")});
    QCOMPARE(schema.name, QStringLiteral("Verdict"));
    QCOMPARE(schema.description, QString());
    // Comparing lists fixes the order of the properties too, and that of the choices: the modes as
    // given, then "none".
    QCOMPARE(schema.properties,
             (QList<Property>{
                 Property::text("what",
                                "The kind of thing on screen in 2 to 4 words, not the title "
                                "itself. Examples: API docs, Video feed, Music player, Online "
                                "shopping, Essay draft"),
                 Property::choice("mode", "The id of the mode it belongs to, or none", "ModeID",
                                  {"writing", "building", "none"}),
                 Property::choice("certainty",
                                  "certain: clearly belongs. likely: probably. unsure: could be "
                                  "several modes, or the title doesn't say",
                                  "Certainty", {"certain", "likely", "unsure"})}));
    // Property 1 is the mode. With no modes there is still one valid answer.
    QCOMPARE(Classifier::schema({}).properties[1].choices, QStringList{"none"});
}

void ClassifierTest::aQuestionCarriesTheTextsOfTheModesOfTheMoment()
{
    Rig rig(true);
    const Subject level = Subject::app(QStringLiteral("game"), QStringLiteral("Game"), "Level 1");
    rig.judgeLater(level);
    QCOMPARE(rig.model.open.size(), 1);
    // A copy, so it stays valid when a second question joins the list.
    const FakeLanguageModel::Question first = rig.model.open[0];
    QCOMPARE(first.instructions, rig.classifier->instructions());
    QVERIFY(first.instructions.contains(QLatin1String("- social (social): Apps: . Sites: ")));
    QCOMPARE(first.prompt, QStringLiteral("App: Game\nWindow: Level 1"));
    // The ids follow the order of the saved modes, not the current mode first.
    QCOMPARE(first.schema, Classifier::schema({"building", "writing", "social"}));
    QCOMPARE(first.options, LanguageModel::Options{true}); // greedy

    // The first question is still open here; it keeps its texts, and only the next one is made
    // without "social".
    rig.engine->deleteMode(*rig.engine->modeWithID(QStringLiteral("social")));
    rig.judgeLater(Subject::site(QStringLiteral("video.example"), QString()));
    // modeIDs() gives the choices offered to the model, which include "none".
    QCOMPARE(rig.model.open[1].modeIDs(), (QStringList{"building", "writing", "none"}));
    QVERIFY(!rig.model.open[1].instructions.contains(QLatin1String("social")));
}

void ClassifierTest::anAnswerWithoutItsTextsFails()
{
    Rig rig(true);
    const auto reply = rig.judgeLater(game);
    // Announced before the answer, because the line is logged while answerWith() runs.
    QTest::ignoreMessage(QtCriticalMsg,
                         "Model couldn't judge <private>: the answer has no text \"certainty\"");
    // The certainty is a number instead of a text. The other two are fine, but the answer fails as
    // a whole; it isn't treated as unsure.
    rig.model.answerWith(0, QJsonObject{{"what", "Puzzle"}, {"mode", "social"}, {"certainty", 2}});
    QVERIFY(reply->given);
    QCOMPARE(reply->verdict, std::nullopt);
    QCOMPARE(rig.classifier->front(), std::nullopt);
}

void ClassifierTest::theModelIsUsedWhileItIsAvailable()
{
    // The server may be found after the classifier was made.
    Rig rig(false);
    QSignalSpy changed(rig.classifier.get(), &Classifier::isModelAvailableChanged);
    QCOMPARE(rig.model.prewarmed, QStringList());
    rig.model.setAvailable(true);
    QVERIFY(rig.classifier->isModelAvailable());
    // One signal for each change: on here, then off and on again below, which makes three.
    QCOMPARE(changed.count(), 1);
    // Warmed once, with the instructions of that moment.
    QCOMPARE(rig.model.prewarmed, QStringList{rig.classifier->instructions()});
    rig.judgeLater(game);
    QCOMPARE(rig.model.asked, 1);

    rig.model.setAvailable(false);
    QVERIFY(!rig.classifier->isModelAvailable());
    // Another app than the game, whose question is still open, so that this would need a question
    // of its own.
    QCOMPARE(rig.judge(Subject::app(QStringLiteral("other"), QStringLiteral("Other"))),
             std::nullopt);
    QCOMPARE(rig.model.asked, 1);
    rig.model.setAvailable(true);
    QCOMPARE(changed.count(), 3);
    // Coming back doesn't warm the model again: a classifier does this once in its life.
    QCOMPARE(rig.model.prewarmed.size(), 1);

    // Available from the start: warmed as it is made.
    rig.start();
    // The new classifier warms the model for itself, which adds one.
    QCOMPARE(rig.model.prewarmed.size(), 2);
}

void ClassifierTest::aServersVerdictIsShownAndACorrectionSticks()
{
    // The rig's own fake stays unavailable; the model below talks to a scripted server over a real
    // connection instead.
    Rig rig;
    ScriptedModelServer server;
    QVERIFY(server.listen());
    // Uses the rig's stepped clock, so its time-outs pass only when a test advances it.
    LocalServerLanguageModel model(rig.clock);
    model.setServer(server.address(), QString());
    // The server is found through the event loop, so this has to wait. Only then is the classifier
    // made, and it finds the model available from the start.
    QTRY_VERIFY(model.isAvailable());
    rig.languageModel = &model;
    rig.start();

    // Set before the question is asked. The blank before "Puzzle game" has to be gone from the
    // verdict below.
    server.answer(
        QStringLiteral(R"({"what":" Puzzle game","mode":"social","certainty":"likely"})"));
    const auto reply = rig.judgeLater(game);
    QCOMPARE(rig.classifier->front(), (Classifier::Judgement{game, std::nullopt})); // classifying
    QTRY_VERIFY(reply->given);
    const Verdict answer{QStringLiteral("social"), Certainty::likely, QStringLiteral("Puzzle game"),
                         Source::model};
    QCOMPARE(reply->verdict, answer);
    QCOMPARE(rig.classifier->front(), (Classifier::Judgement{game, answer}));
    // Message 1 is the prompt. The game has no title here, so there is no "Window:" line.
    QCOMPARE(server.chats().last().json().value(
                 QStringLiteral("messages"))[1][QStringLiteral("content")],
             QStringLiteral("App: Game"));

    rig.classifier->correct(game, QStringLiteral("writing"));
    // The user changes the mode only: the description stays the one the model gave, not the app's
    // name.
    const Verdict mine{QStringLiteral("writing"), Certainty::certain, QStringLiteral("Puzzle game"),
                       Source::you};
    QCOMPARE(rig.classifier->front(), (Classifier::Judgement{game, mine}));
    // Counted before the restart, so that what the new classifier sends can be told apart.
    const qsizetype asked = server.chats().size();
    rig.start();
    QCOMPARE(rig.judge(game), mine);
    QTRY_COMPARE(server.chats().size(), asked + 1); // the new classifier's warm-up
    // Real time for a stray question to arrive: without the wait the check below could pass too
    // early.
    QTest::qWait(50);
    QCOMPARE(server.chats().size(), asked + 1); // and no question
}

void ClassifierTest::aStalledServerLeavesClassifyingAfterItsTimeOut()
{
    Rig rig;
    ScriptedModelServer server;
    QVERIFY(server.listen());
    LocalServerLanguageModel model(rig.clock);
    model.setServer(server.address(), QString());
    QTRY_VERIFY(model.isAvailable());
    rig.languageModel = &model;
    rig.start();

    // From here on the server takes requests and leaves them without an answer.
    server.stall();
    const auto reply = rig.judgeLater(game);
    // Waits until the question has really gone out, so that the clock below is advanced with the
    // request under way.
    QTRY_COMPARE(server.chats().size(), 2); // the warm-up and the question
    // One step short of the time-out: the question must still count as open.
    rig.clock.advance(LocalServerLanguageModel::requestTimeout - 1);
    // Lets pending events run. These 20 ms don't count towards the time-out, which follows the
    // stepped clock.
    QTest::qWait(20);
    QCOMPARE(rig.classifier->front(), (Classifier::Judgement{game, std::nullopt}));
    // Announced before the last step, because the failure is logged while advance(1) runs.
    QTest::ignoreMessage(QtCriticalMsg,
                         "Model couldn't judge <private>: The language model "
                         "server didn't answer within 30 s");
    rig.clock.advance(1);
    // No waiting needed: the time-out answers the caller within advance().
    QVERIFY(reply->given);
    QCOMPARE(reply->verdict, std::nullopt);
    QCOMPARE(rig.classifier->front(), std::nullopt);

    // Asked again the next time it comes to the front.
    server.answer(QStringLiteral(R"({"what":"Puzzle","mode":"none","certainty":"certain"})"));
    // The failure left no verdict behind, so this goes to the server again.
    const auto again = rig.judgeLater(game);
    QCOMPARE(rig.classifier->front(), (Classifier::Judgement{game, std::nullopt}));
    QTRY_VERIFY(again->given);
    // "none" is the offered way to say that no mode fits, and becomes a verdict without a mode id.
    QCOMPARE(again->verdict,
             (Verdict{std::nullopt, Certainty::certain, QStringLiteral("Puzzle"), Source::model}));
}

QTEST_GUILESS_MAIN(ClassifierTest)
#include "ClassifierTest.moc"
