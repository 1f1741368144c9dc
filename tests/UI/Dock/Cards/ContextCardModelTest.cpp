/*
 * Checks the card that offers to bring back what was open when a mode was left. Each test puts an
 * offer into the rig's mode context and reads the card model's texts, icons and colours from it. A
 * model without a card key follows the current offer, while one with a key stays with its own, and
 * its buttons act only as long as that offer is the current one.
 */
#include "Pelorin/UI/Dock/Cards/ContextCardModel.h"
#include "Pelorin/UI/Kit/ColorMix.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include "Support/DockRig.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Offer = ModeContext::Offer;
using Document = ModeContext::Snapshot::Document;

Mode entered()
{
    Mode mode;
    mode.id = QStringLiteral("write");
    mode.name = QStringLiteral("Writing");
    mode.tint = Tint::teal;
    return mode;
}

// "editor" and "notes" (shown as "Notes.app Notes.app") are installed, "gone" is not.
struct Rig : DockRig {
    Rig()
        : DockRig({}, {"editor", "notes", "mail", "chat"}, {},
                  {{"editor", "Editor"},
                   {"notes", "Notes.app Notes.app"},
                   {"mail", "Mail"},
                   {"chat", "Chat"}})
    {
    }

    // Offers `documents` (file names under /home/u), `apps` and `pages` pages.
    Offer offer(const QStringList& documents, const QStringList& apps, int pages)
    {
        Offer offer;
        // A fresh id makes each offer a card of its own, even when its contents are the same.
        offer.id = QUuid::createUuid();
        offer.mode = entered();
        for (const QString& entry : documents) {
            const QStringList parts = entry.split(QLatin1Char(':'));
            offer.missingDocuments.append(
                {parts.first(), QUrl::fromLocalFile(QStringLiteral("/home/u/") + parts.last())});
        }
        // The summary names these missing apps. The icons come from snapshot.apps, which is left
        // empty here and filled by the test that needs it.
        offer.missingApps = apps;
        for (int i = 0; i < pages; ++i)
            offer.snapshot.pages.append({QUrl(QStringLiteral("https://p.test/%1").arg(i)), {}});
        // Taken from the rig's clock, not the system's, so 300 seconds always read as "5 minutes
        // ago" in the heading.
        offer.snapshot.savedAt = platform.clock.now().addSecs(-300);
        return offer;
    }
};

} // namespace

class ContextCardModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theSummarySaysWhatComesBack_data();
    void theSummarySaysWhatComesBack();
    void theCardShowsTheOfferedModeItsNoteAndIcons();
    void aCardKeepsItsOfferWhileItLeavesAndOnlyItsOwnButtonsAct();
};

void ContextCardModelTest::theSummarySaysWhatComesBack_data()
{
    QTest::addColumn<QStringList>("documents"); // "<app>:<file name>"
    QTest::addColumn<QStringList>("apps");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("summary");

    QTest::newRow("nothing") << QStringList() << QStringList() << 0 << "";
    QTest::newRow("two documents")
        << QStringList{"editor:a b.txt", "notes:c.md"} << QStringList() << 0 << "a b.txt, c.md";
    // Two documents are still named; from three on only their number is given.
    QTest::newRow("three documents")
        << QStringList{"editor:a", "editor:b", "notes:c"} << QStringList() << 0 << "3 files";
    QTest::newRow("an app with a document isn't named")
        << QStringList{"editor:a.txt"} << QStringList{"editor", "mail"} << 0 << "a.txt · Mail";
    // "Notes.app Notes.app" has to become "Notes Notes", so every ".app" is taken out and not just
    // the last one.
    QTest::newRow("an uninstalled app by its id, .app taken out of a name")
        << QStringList() << QStringList{"gone", "notes"} << 0 << "gone, Notes Notes";
    QTest::newRow("three apps") << QStringList() << QStringList{"editor", "mail", "chat"} << 0
                                << "3 apps";
    QTest::newRow("one page") << QStringList() << QStringList() << 1 << "1 page";
    QTest::newRow("two pages") << QStringList() << QStringList() << 2 << "2 pages";
    // Fixes the order of the parts: documents, apps, pages. In the rows above, an empty part
    // leaves no separator behind.
    QTest::newRow("all three") << QStringList{"editor:a.txt"} << QStringList{"mail"} << 2
                               << "a.txt · Mail · 2 pages";
}

void ContextCardModelTest::theSummarySaysWhatComesBack()
{
    QFETCH(QStringList, documents);
    QFETCH(QStringList, apps);
    QFETCH(int, pages);
    QFETCH(QString, summary);
    Rig rig;
    ContextCardModel card(rig.context, rig.workspace, rig.platform.appDirectory,
                          rig.platform.clock);
    // Set after the card is made, so the summary has to follow the context and can't be a value
    // read once at construction.
    rig.context.setOffer(rig.offer(documents, apps, pages));
    QCOMPARE(card.summary(), summary);
}

void ContextCardModelTest::theCardShowsTheOfferedModeItsNoteAndIcons()
{
    Rig rig;
    ContextCardModel card(rig.context, rig.workspace, rig.platform.appDirectory,
                          rig.platform.clock);
    QVERIFY(!card.isShown());
    Offer offer = rig.offer({}, {"mail"}, 1);
    // Seven remembered apps, one of them without an icon: icons of the first five that have one.
    offer.snapshot.apps = {"editor", "gone", "notes", "mail", "chat", "editor2", "editor3"};
    rig.context.setOffer(offer);

    // The card was made while there was no offer and has no key, so it picks up the one just set.
    QVERIFY(card.isShown());
    QCOMPARE(card.cardID(), offer.id.toString(QUuid::WithoutBraces));
    QCOMPARE(card.heading(), QStringLiteral("Where you left Writing · 5 minutes ago"));
    QVERIFY(!card.hasNote());
    // Two spaces before "Mail": the note's place between the heading and the summary stays, though
    // the note is empty.
    QCOMPARE(card.accessibleName(), QStringLiteral("Where you left Writing.  Mail · 1 page"));
    // The rig installs editor, notes, mail and chat, which makes four icons; "gone", "editor2" and
    // "editor3" add none.
    QCOMPARE(card.iconSources().size(), 4);
    QCOMPARE(card.tint(), Tint(Tint::teal).color());
    QCOMPARE(card.restoreTop(), ColorMix::mix(card.tint(), Qt::white, 0.12));

    // With a new id this counts as another offer, not as the old one with a note added.
    offer.id = QUuid::createUuid();
    offer.snapshot.note = QStringLiteral("Drafting the launch post");
    rig.context.setOffer(offer);
    QVERIFY(card.hasNote());
    QCOMPARE(card.accessibleName(),
             QStringLiteral("Where you left Writing. Drafting the launch post Mail · 1 page"));
}

void ContextCardModelTest::aCardKeepsItsOfferWhileItLeavesAndOnlyItsOwnButtonsAct()
{
    Rig rig;
    const Offer first = rig.offer({}, {"mail"}, 0);
    rig.context.setOffer(first);
    ContextCardModel card(rig.context, rig.workspace, rig.platform.appDirectory,
                          rig.platform.clock);
    // Binds the card to the first offer, as a card on screen is, before that offer is replaced.
    card.setCardKey(first.id.toString(QUuid::WithoutBraces));

    card.setHovered(true);
    QVERIFY(rig.context.isHovered());
    rig.context.setOffer(rig.offer({}, {"chat"}, 0));
    // Replaced: the leaving card still shows its own offer and touches nothing.
    QVERIFY(!card.isShown());
    QCOMPARE(card.summary(), QStringLiteral("Mail"));
    // Neither button may reach the offer for "chat" that is current now: it must still be there
    // afterwards, and no app may have been launched.
    card.restorePressed();
    card.notNowPressed();
    QVERIFY(rig.context.offer());
    QVERIFY(rig.platform.appDirectory.launched().isEmpty());

    // The counterpart without a key: the same button now launches "chat" and ends the offer.
    ContextCardModel current(rig.context, rig.workspace, rig.platform.appDirectory,
                             rig.platform.clock);
    current.restorePressed();
    QVERIFY(!rig.context.offer());
    QCOMPARE(rig.platform.appDirectory.launched(), QStringList{"chat"});
}

QTEST_MAIN(ContextCardModelTest)
#include "ContextCardModelTest.moc"
