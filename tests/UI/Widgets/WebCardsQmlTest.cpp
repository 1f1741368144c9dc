// The deploys, Linear and Sentry cards as drawn at each size, over the hub's feeds and the real
// service clients, each service answered by the test: the words the card shows and the name it
// gives assistive tools, while a key is missing, while the first fetch runs, when a fetch fails
// (the key refused, no network, an answer that can't be read, a locked keyring), and with data.

#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include "Support/FakePlatform.h"
#include "Support/QmlViewRig.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Drives the real QML cards through fake platform services, so a fetch can be stopped, failed or
// answered at a chosen point. A WebCard builds the feeds, starts one fetch and settles it as
// asked. Tests either take that outcome or pass Fetch::running and send the answer themselves,
// then show the card at a size and compare its visible texts and its accessible name. Most checks
// poll, because an answer may reach the card through later events. Importing the plugin here links
// in the statically built QML module whose types the cards need.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// Declared here and defined after the test class. The count picks how many of three fixed entries
// go into the answer, from the front, so 0 gives an empty list and 2 leaves the third out.
QByteArray vercelAnswer(int count);
QByteArray linearAnswer(int count);
QByteArray sentryIssues(int count);
// Answers the first of the two requests in a Sentry fetch; the request for issues follows it.
const QByteArray sentryOrganizations = R"([{"slug":"acme","name":"Acme"}])";

// How the first fetch of a card's feed ends.
enum class Fetch { noKey, running, refused, offline, garbled, locked };

// One web card in a window of its own, over the hub's feed of its kind on the platform doubles.
struct WebCard {
    // `kind` is "deploys", "linear" or "sentry".
    WebCard(const QString& kind, Fetch fetch) : kind(kind)
    {
        // Stored before Widgets is built, so the key is already there at its first read of the
        // keychain. The noKey case skips this and leaves the keychain empty.
        if (fetch != Fetch::noKey)
            platform.keychain.items.insert(account(), QStringLiteral("key_for_") + kind);
        // Keychain reads stay pending until the test answers them, hence answerAll() here for what
        // the construction asked and again below for what activating the feed asked.
        widgets = std::make_unique<Widgets>(platform.services);
        platform.keychain.answerAll();
        // The keyring locks after the key was seen.
        platform.keychain.available = fetch != Fetch::locked;
        context.setCardHeight(96);
        // Activation starts the first fetch, which reads the key before it sends anything. For the
        // locked case this read meets an unavailable keyring, so the order matters: shut off any
        // earlier, the keyring would have hidden the key from the construction above too.
        feed().setIsActive(true);
        platform.keychain.answerAll();
        FakeHttpClient& http = platform.http;
        switch (fetch) {
        // Nothing is answered in these three cases. With running, the request stays open, and the
        // data tests rely on that to send an answer of their own after construction.
        case Fetch::noKey:
        case Fetch::running:
        case Fetch::locked:
            break;
        case Fetch::refused:
            http.answer(401, R"({"error":"invalid token"})");
            break;
        case Fetch::offline:
            http.fail();
            break;
        case Fetch::garbled:
            // The status is 200, so the fetch gets past the status check and fails on the body,
            // which is not JSON. That sets this case apart from a refused key.
            http.answer(200, "<html>Gateway</html>");
            break;
        }
    }

    // Gives the keychain entry a kind's key is kept under. The deploys card uses "vercel", while
    // the other two kinds share their name with their account.
    QString account() const
    {
        return kind == QLatin1String("deploys") ? QStringLiteral("vercel") : kind;
    }
    // Picks the feed that the constructor activates, show() binds as the model and the tests
    // refresh. A kind other than "deploys" or "linear" falls through to Sentry, as it does in
    // show(), so a misspelt kind would test the Sentry card.
    PolledFeed& feed()
    {
        if (kind == QLatin1String("deploys"))
            return widgets->deploys();
        if (kind == QLatin1String("linear"))
            return widgets->linear();
        return widgets->sentry();
    }

    // Loads the card's file with the feed as its model and keeps the item for texts() and name(),
    // which read the card last shown. Call it before either of them. The size goes in twice, once
    // inside the item map and once as a property of the card.
    QQuickItem* show(const QString& size)
    {
        const QString file = kind == QLatin1String("deploys") ? QStringLiteral("DeploysCard.qml")
            : kind == QLatin1String("linear")                 ? QStringLiteral("LinearCard.qml")
                                                              : QStringLiteral("SentryCard.qml");
        card = view.show(file,
                         {{"model", QVariant::fromValue<QObject*>(&feed())},
                          {"item", QVariantMap{{"kind", kind}, {"size", size}}},
                          {"size", size},
                          {"context", QVariant::fromValue(&context)}});
        return card;
    }

    QStringList texts() const { return QmlViewRig::shownTexts(card); }
    // The card's name on the accessibility bus: its tooltip.
    QString name() const { return QmlViewRig::cardName(card); }

    QString kind;
    // The order of the members matters, since they are destroyed from the last to the first. The
    // view goes before the context and feeds its bindings read, and the feeds go before the
    // platform services they were built on.
    FakePlatform platform;
    std::unique_ptr<Widgets> widgets;
    WidgetContext context;
    QmlViewRig view;
    // Null until show() has run.
    QQuickItem* card = nullptr;
};

} // namespace

// Lets QTest keep a Fetch in a data column and QFETCH read it back. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace, and before the first use in
// addColumn.
Q_DECLARE_METATYPE(Fetch)

class WebCardsQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Points the standard paths at test locations, so a run doesn't touch the user's own
        // settings or data.
        QStandardPaths::setTestModeEnabled(true);
        // Counts are grouped as in English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The pattern matches every message, so a single warning from a QML binding fails the test.
    // QTest drops the setting after each test function, which is why it is made again in init()
    // and not once in initTestCase().
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // Until a first fetch brings data the card says why, in the set-up face of its size: the
    // instruction alone under the symbol when small, under the kind's name when larger.
    void setupFaceSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("size");
        QTest::addColumn<Fetch>("fetch");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("help");
        // Taken from the accounts class instead of being spelt out, so the row follows the wording
        // in use.
        const QString locked = WidgetAccounts::keyringTrouble();
        const struct {
            const char* kind;
            const char* service;
            const char* help;
        } kinds[] = {{"deploys", "Vercel", "Vercel deploys"},
                     {"linear", "Linear", "Linear"},
                     {"sentry", "Sentry", "Sentry"}};
        for (const auto& k : kinds) {
            const QString service = QString::fromLatin1(k.service);
            // Starts a row with its name and first two columns, kind and size, and returns it so
            // the caller can stream the other three: fetch, action and help. The order must match
            // the addColumn calls. Three kinds with seven rows each make 21 rows, such as "linear,
            // medium, key refused".
            const auto row = [&](const char* size, const char* what) -> QTestData& {
                return QTest::addRow("%s, %s, %s", k.kind, size, what)
                    << QString::fromLatin1(k.kind) << QString::fromLatin1(size);
            };
            row("small", "no key") << Fetch::noKey << "Connect " + service << k.help;
            row("medium", "no key") << Fetch::noKey << "Connect " + service << k.help;
            row("large", "loading") << Fetch::running << QString::fromUtf8("Loading…") << k.help;
            row("medium", "key refused")
                << Fetch::refused << service + " didn't accept the key" << k.help;
            row("small", "no network") << Fetch::offline << "Couldn't reach " + service << k.help;
            row("medium", "unreadable answer")
                << Fetch::garbled << service + " sent something unexpected" << k.help;
            row("large", "keyring locked") << Fetch::locked << locked << k.help;
        }
    }
    void setupFaceSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, size);
        QFETCH(Fetch, fetch);
        QFETCH(QString, action);
        QFETCH(QString, help);
        WebCard web(kind, fetch);
        web.show(size);
        // A refused key on a medium Linear card gives "LINEAR" and then "Linear didn't accept the
        // key"; a small card has the second text alone. The list is compared whole, so a stray
        // extra text fails the row too.
        const QStringList expected = size == QLatin1String("small")
            ? QStringList{action}
            : QStringList{kind == QLatin1String("deploys") ? QStringLiteral("DEPLOYS")
                                                           : kind.toUpper(),
                          action};
        QTRY_COMPARE(web.texts(), expected);
        // The accessible name stays the plain name of the service in each of these states; the
        // trouble is told by the card's text.
        QCOMPARE(web.name(), help);
    }

    // The newest deploy: its state under the symbol when small; beside it its project, age and
    // commit line when larger; the next two beside them when large. An empty list says so.
    void deploysFaces_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("deploys");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("help");
        // The project is in capitals on the card but keeps its own case in the tooltip. The age of
        // "5m" comes from a creation time set 330 seconds before the answer is made.
        const QStringList newest{"PELORIN-WEB", "Ready", "5m", "Fix the landing page"};
        const QString help = QStringLiteral("pelorin-web: Ready");
        QTest::newRow("small") << "small" << 3 << QStringList{"READY"} << help;
        QTest::newRow("medium") << "medium" << 3 << newest << help;
        // Each further deploy adds two texts, its project and its age. Their states, ERROR and
        // BUILDING in the answer, are not among the expected texts.
        QTest::newRow("large, three")
            << "large" << 3 << newest + QStringList{"pelorin-docs", "2h", "api", "now"} << help;
        QTest::newRow("large, two")
            << "large" << 2 << newest + QStringList{"pelorin-docs", "2h"} << help;
        QTest::newRow("large, one") << "large" << 1 << newest << help;
        QTest::newRow("small, none")
            << "small" << 0 << QStringList{"No deploys yet"} << "Vercel deploys";
        QTest::newRow("medium, none")
            << "medium" << 0 << QStringList{"DEPLOYS", "No deploys yet"} << "Vercel deploys";
    }
    void deploysFaces()
    {
        QFETCH(QString, size);
        QFETCH(int, deploys);
        QFETCH(QStringList, texts);
        QFETCH(QString, help);
        // The request is still open after construction, so the answer on the next line completes
        // the first fetch with as many deploys as the row asks for.
        WebCard web(QStringLiteral("deploys"), Fetch::running);
        web.platform.http.answer(200, vercelAnswer(deploys));
        web.show(size);
        QTRY_COMPARE(web.texts(), texts);
        QCOMPARE(web.name(), help);
    }

    // How many issues are assigned: the count over its word when small; the count in the
    // eyebrow over the first issue (medium) or two (large) when larger.
    void linearFaces_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("issues");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("help");
        // The answer holds a third issue, ENG-20, that no row expects as text. It still counts:
        // the large card says "3 OPEN" above two listed issues.
        const QStringList first{"ENG-12", "Tidy the onboarding copy"};
        const QStringList second{"ENG-15", "Rotate the signing key"};
        const QString three = QStringLiteral("3 open issues assigned to you");
        QTest::newRow("small") << "small" << 3 << QStringList{"3", "ISSUES"} << three;
        // One is the sole count here with the singular word; none takes the plural again.
        QTest::newRow("small, one")
            << "small" << 1 << QStringList{"1", "ISSUE"} << "1 open issues assigned to you";
        QTest::newRow("small, none")
            << "small" << 0 << QStringList{"0", "ISSUES"} << "0 open issues assigned to you";
        QTest::newRow("medium") << "medium" << 3 << QStringList{"LINEAR · 3 OPEN"} + first << three;
        QTest::newRow("large") << "large" << 3 << QStringList{"LINEAR · 3 OPEN"} + first + second
                               << three;
        QTest::newRow("large, one") << "large" << 1 << QStringList{"LINEAR · 1 OPEN"} + first
                                    << "1 open issues assigned to you";
        // With nothing assigned the eyebrow drops its count and two lines of text stand in for the
        // issue.
        QTest::newRow("medium, none")
            << "medium" << 0 << QStringList{"LINEAR", "Nothing assigned", "Inbox zero"}
            << "0 open issues assigned to you";
    }
    void linearFaces()
    {
        QFETCH(QString, size);
        QFETCH(int, issues);
        QFETCH(QStringList, texts);
        QFETCH(QString, help);
        WebCard web(QStringLiteral("linear"), Fetch::running);
        web.platform.http.answer(200, linearAnswer(issues));
        web.show(size);
        QTRY_COMPARE(web.texts(), texts);
        QCOMPARE(web.name(), help);
    }

    // The day's unresolved errors: the count (capped at 99+) over its word when small, or the
    // seal over "CLEAR"; the count with the loudest issue's events (medium) or the first two
    // issues (large) when larger. A count of none beside listed issues shows both as they are.
    void sentryFaces_data()
    {
        QTest::addColumn<QString>("size");
        // The count as it goes into the X-Hits header, apart from the number of issues in the
        // body. That lets a row report 12000 errors while listing three, or none while listing
        // two.
        QTest::addColumn<QByteArray>("hits");
        QTest::addColumn<int>("issues");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("help");
        const QString many = QStringLiteral("12000 unresolved in the last 24 hours");
        const QString none = QStringLiteral("0 unresolved in the last 24 hours");
        // Two texts for each issue, so mid(0, 2) below is the first issue alone. The comma in
        // "1,234" comes from the English default locale set in initTestCase().
        const QStringList top{"TypeError: card is null", "WEB-7 · 1,234 events",
                              "Timeout in checkout", "WEB-9 · 56 events"};
        const QStringList clear{"SENTRY · 24H", "All clear", "No unresolved errors"};
        QTest::newRow("small") << "small" << QByteArray("42") << 3 << QStringList{"42", "ERRORS"}
                               << "42 unresolved in the last 24 hours";
        // The last count shown in full at this size. The next row goes over the cap and shows
        // "99+", while its tooltip keeps the real 12000.
        QTest::newRow("small, 99")
            << "small" << QByteArray("99") << 3 << QStringList{"99", "ERRORS"}
            << "99 unresolved in the last 24 hours";
        QTest::newRow("small, many")
            << "small" << QByteArray("12000") << 3 << QStringList{"99+", "ERRORS"} << many;
        QTest::newRow("small, clear")
            << "small" << QByteArray("0") << 0 << QStringList{"CLEAR"} << none;
        // The first issue's 1234 events are shortened to "1.2K" here, where the large card writes
        // "1,234 events". The cap of the small card doesn't apply, so the total reads 12000.
        QTest::newRow("medium") << "medium" << QByteArray("12000") << 3
                                << QStringList{"SENTRY · 24H", "12000", "unresolved", "1.2K",
                                               "top issue"}
                                << many;
        QTest::newRow("medium, clear") << "medium" << QByteArray("0") << 0 << clear << none;
        QTest::newRow("large") << "large" << QByteArray("12000") << 3
                               << QStringList{"SENTRY · 24H", "12000", "unresolved"} + top << many;
        QTest::newRow("large, one issue")
            << "large" << QByteArray("1") << 1
            << QStringList{"SENTRY · 24H", "1", "unresolved"} + top.mid(0, 2)
            << "1 unresolved in the last 24 hours";
        QTest::newRow("large, clear beside issues")
            << "large" << QByteArray("0") << 2 << clear + top << none;
    }
    void sentryFaces()
    {
        QFETCH(QString, size);
        QFETCH(QByteArray, hits);
        QFETCH(int, issues);
        QFETCH(QStringList, texts);
        QFETCH(QString, help);
        WebCard web(QStringLiteral("sentry"), Fetch::running);
        web.platform.http.answer(200, sentryOrganizations);
        // A Sentry fetch takes two answers. The issues are requested after the organizations have
        // come in, so the test waits for that second request before answering it with the list and
        // the header.
        QTRY_COMPARE(web.platform.http.requests.size(), 1);
        web.platform.http.answer(200, sentryIssues(issues), {{"X-Hits", hits}});
        web.show(size);
        QTRY_COMPARE(web.texts(), texts);
        QCOMPARE(web.name(), help);
    }

    // Over the loudest issue's column the tooltip gives its title; elsewhere, the count.
    void theTopIssueIsNamedUnderThePointer()
    {
        WebCard web(QStringLiteral("sentry"), Fetch::running);
        web.platform.http.answer(200, sentryOrganizations);
        QTRY_COMPARE(web.platform.http.requests.size(), 1);
        web.platform.http.answer(200, sentryIssues(3), {{"X-Hits", "12000"}});
        QQuickItem* card = web.show(QStringLiteral("medium"));
        // Waits for the data to be drawn, as the text item looked up below doesn't exist or isn't
        // visible until then. "1.2K" appears once on a medium card, so it marks the column of the
        // loudest issue.
        QTRY_VERIFY(web.texts().contains(QStringLiteral("1.2K")));
        // The help for the part under the pointer is a property of the tile's parent, not of the
        // tile.
        QQuickItem* shell = QmlViewRig::child(card, QStringLiteral("cardTile"))->parentItem();
        QQuickItem* events = QmlViewRig::shownText(card, QStringLiteral("1.2K"));
        QVERIFY(events);
        // Aims at the middle of the number, well inside the column.
        web.view.moveTo(events, QPointF(events->width() / 2, events->height() / 2));
        QTRY_COMPARE(shell->property("partHelp").toString(),
                     QStringLiteral("TypeError: card is null"));
        // Three pixels in from the bottom left corner is outside the column, so the part's help
        // must empty again. The comparison above has already shown that the property exists and
        // gets filled, so an empty string here means it was cleared.
        web.view.moveTo(card, QPointF(3, card->height() - 3));
        QTRY_COMPARE(shell->property("partHelp").toString(), QString());
        QCOMPARE(web.name(), QStringLiteral("12000 unresolved in the last 24 hours"));
    }

    // Data once shown stays on the card when a later fetch fails.
    void dataOutlastsAFailedRefresh_data()
    {
        QTest::addColumn<QString>("kind");
        // Both kinds finish a fetch with one answer, which lets the test body treat them alike.
        QTest::newRow("deploys") << "deploys";
        QTest::newRow("linear") << "linear";
    }
    void dataOutlastsAFailedRefresh()
    {
        QFETCH(QString, kind);
        WebCard web(kind, Fetch::running);
        web.platform.http.answer(
            200, kind == QLatin1String("deploys") ? vercelAnswer(1) : linearAnswer(1));
        web.show(QStringLiteral("medium"));
        QTRY_VERIFY(web.feed().hasValue());
        // Taken once the feed has its value, as the picture to compare with after the failure.
        const QStringList shown = web.texts();
        // The second fetch goes through the same steps as the first: the key is read again, and
        // the request that follows is the one made to fail.
        web.feed().refresh(true);
        web.platform.keychain.answerAll();
        web.platform.http.fail();
        QTRY_VERIFY(web.feed().hasError());
        // Compared at once instead of polled, because the error has already arrived and the texts
        // must not have changed. The "5m" age holds too, since it has half a minute to spare.
        QCOMPARE(web.texts(), shown);
    }
};

namespace {

// (Below the class: moc misreads some raw strings.)
QByteArray vercelAnswer(int count)
{
    // The ages sit between two steps so a slow run doesn't change the text: 330 seconds is five
    // and a half minutes and reads "5m", 9,000 seconds is two and a half hours and reads "2h", and
    // 20 seconds reads "now". The cards are expected to follow the order of this list, not the
    // creation times, as "api" is the youngest but comes last.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QList<QByteArray> all{R"({"uid":"d3","name":"pelorin-web","created":)"
                                    + QByteArray::number(now - 330'000)
                                    + R"(,"state":"READY","target":"production",)"
                                    + R"("meta":{"githubCommitMessage":"Fix the landing page"}})",
                                R"({"uid":"d2","name":"pelorin-docs","created":)"
                                    + QByteArray::number(now - 9'000'000) + R"(,"state":"ERROR"})",
                                R"({"uid":"d1","name":"api","created":)"
                                    + QByteArray::number(now - 20'000) + R"(,"state":"BUILDING"})"};
    QByteArrayList shown = all.mid(0, count);
    return R"({"deployments":[)" + shown.join(',') + "]}";
}

QByteArray linearAnswer(int count)
{
    // ENG-12 is expected first on the card although ENG-15 has the lower priority number. Changing
    // the order, priorities or states here can change which issues the medium and large cards
    // show.
    const QList<QByteArray> all{
        R"({"identifier":"ENG-12","title":"Tidy the onboarding copy","url":"https://linear.app/acme/issue/ENG-12",)"
        R"("priority":2,"state":{"name":"In Progress","type":"started"}})",
        R"({"identifier":"ENG-15","title":"Rotate the signing key","url":"https://linear.app/acme/issue/ENG-15",)"
        R"("priority":1,"state":{"name":"Todo","type":"unstarted"}})",
        R"({"identifier":"ENG-20","title":"Answer the survey","url":"https://linear.app/acme/issue/ENG-20",)"
        R"("priority":4,"state":{"name":"Backlog","type":"backlog"}})"};
    QByteArrayList shown = all.mid(0, count);
    return R"({"data":{"viewer":{"assignedIssues":{"nodes":[)" + shown.join(',') + "]}}}}";
}

QByteArray sentryIssues(int count)
{
    // Listed from the most events to the fewest, so the first is also the loudest. The event count
    // is a string while the user count is a number. The second and third entries have no culprit,
    // and the third has no permalink either, so the reader of the answer meets absent fields.
    const QList<QByteArray> all{
        R"({"id":"1","shortId":"WEB-7","title":"TypeError: card is null","count":"1234",)"
        R"("userCount":3,"level":"error","culprit":"checkout.views","permalink":"https://acme.sentry.io/issues/1/"})",
        R"({"id":"2","shortId":"WEB-9","title":"Timeout in checkout","count":"56",)"
        R"("userCount":2,"level":"warning","permalink":"https://acme.sentry.io/issues/2/"})",
        R"({"id":"3","shortId":"WEB-11","title":"Slow page","count":"7",)"
        R"("userCount":1,"level":"fatal"})"};
    QByteArrayList shown = all.mid(0, count);
    return "[" + shown.join(',') + "]";
}

} // namespace

QTEST_MAIN(WebCardsQmlTest)
#include "WebCardsQmlTest.moc"
