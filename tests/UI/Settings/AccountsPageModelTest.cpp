#include "Pelorin/UI/Settings/AccountsPageModel.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/UI/Kit/SymbolGlyphs.h"
#include "Support/FakePlatform.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The page on a widget hub whose keyring holds a GitHub key, with its first reads answered.
struct Page {
    Page()
    {
        platform.keychain.items.insert(QStringLiteral("github"), QStringLiteral("ghp_old"));
        controller.setProperty("widgets", QVariant::fromValue<QObject*>(&widgets));
        model.setController(&controller);
        // The keys are read when the page first asks which services have one.
        model.connected();
        platform.keychain.answerAll();
    }

    FakePlatform platform;
    Widgets widgets{platform.services};
    QObject controller;
    AccountsPageModel model;
};

} // namespace

class AccountsPageModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each stepper moves by its step and stops at both ends of its range.
    void steppersStopAtTheEnds_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("next");
        QTest::newRow("focus up") << 0 << 25 << true << 30;
        QTest::newRow("focus down") << 0 << 25 << false << 20;
        QTest::newRow("focus at the top") << 0 << 120 << true << 120;
        QTest::newRow("focus at the bottom") << 0 << 5 << false << 5;
        QTest::newRow("focus off its steps") << 0 << 118 << true << 120;
        QTest::newRow("break up") << 1 << 5 << true << 6;
        QTest::newRow("break at the bottom") << 1 << 1 << false << 1;
        QTest::newRow("break at the top") << 1 << 30 << true << 30;
        QTest::newRow("long break up") << 2 << 15 << true << 20;
        QTest::newRow("long break at the top") << 2 << 60 << true << 60;
        QTest::newRow("stored beyond the range") << 2 << 90 << false << 60;
    }
    void steppersStopAtTheEnds()
    {
        QFETCH(int, row);
        QFETCH(int, value);
        QFETCH(bool, up);
        QFETCH(int, next);
        const QVariantMap stepper = AccountsPageModel::timerRows().at(row).toMap();
        QCOMPARE(AccountsPageModel::stepped(value, stepper.value(QStringLiteral("step")).toInt(),
                                            stepper.value(QStringLiteral("from")).toInt(),
                                            stepper.value(QStringLiteral("to")).toInt(), up),
                 next);
    }

    // A length set on the page lands in the timer and its stored defaults at once.
    void timerLengthsWriteThrough()
    {
        Page page;
        QCOMPARE(page.model.workMinutes(), 25);
        QSignalSpy changed(&page.model, &AccountsPageModel::timerChanged);
        for (const QVariant& row : AccountsPageModel::timerRows()) {
            const QByteArray key = row.toMap().value(QStringLiteral("key")).toString().toLatin1();
            QVERIFY(page.model.setProperty(key, 11));
            QCOMPARE(page.model.property(key).toInt(), 11);
        }
        QCOMPARE(changed.count(), 3);
        QCOMPARE(page.widgets.timer().longBreakMinutes(), 11);
        QCOMPARE(page.platform.defaults.integerValue(QStringLiteral("timerWorkMinutes")), 11);
    }

    // "Save" is on unless only spaces and tabs are typed.
    void saveButtonRule_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("spaces and tabs") << QStringLiteral(" \t  ") << false;
        QTest::newRow("a key") << QStringLiteral("ghp_x") << true;
        QTest::newRow("a key in blanks") << QStringLiteral("  ghp_x\t") << true;
        QTest::newRow("line breaks only") << QStringLiteral("\n\r\n") << true;
    }
    void saveButtonRule()
    {
        QFETCH(QString, key);
        QFETCH(bool, enabled);
        QCOMPARE(AccountsPageModel::canSave(key), enabled);
    }

    // A key is stored trimmed and the service shows connected only once the keyring took it;
    // blanks and line breaks alone store nothing.
    void savingConnectsOnceTheKeyringAnswers()
    {
        Page page;
        QCOMPARE(page.model.connected(), QStringList{QStringLiteral("github")});

        page.model.save(QStringLiteral("linear"), QStringLiteral("  lin_api_1\n"));
        QCOMPARE(page.model.busy(), QStringList{QStringLiteral("linear")});
        QCOMPARE(page.model.connected(), QStringList{QStringLiteral("github")});
        page.platform.keychain.answerAll();
        QCOMPARE(page.platform.keychain.items.value(QStringLiteral("linear")),
                 QStringLiteral("lin_api_1"));
        QCOMPARE(page.model.connected(), (QStringList{"github", "linear"}));
        QVERIFY(page.model.busy().isEmpty());

        page.model.save(QStringLiteral("sentry"), QStringLiteral("\n\n"));
        page.model.save(QStringLiteral("no such service"), QStringLiteral("key"));
        QCOMPARE(page.platform.keychain.pendingCount(), 0);
        QVERIFY(page.model.busy().isEmpty());
    }

    // With the keyring gone a save or removal fails visibly and keeps the row as it was; the
    // error goes with the next try.
    void failuresShowAndKeepTheState()
    {
        Page page;
        page.platform.keychain.writable = false;
        page.model.save(QStringLiteral("stripe"), QStringLiteral("rk_live_1"));
        page.model.remove(QStringLiteral("github"));
        QCOMPARE(page.model.busy(), (QStringList{"github", "stripe"}));
        page.platform.keychain.answerAll();

        QCOMPARE(page.model.connected(), QStringList{QStringLiteral("github")});
        QVERIFY(page.model.busy().isEmpty());
        QCOMPARE(page.model.errors().value(QStringLiteral("stripe")).toString(),
                 AccountsPageModel::saveFailedText());
        QCOMPARE(page.model.errors().value(QStringLiteral("github")).toString(),
                 AccountsPageModel::removeFailedText());
        QVERIFY(page.platform.keychain.items.contains(QStringLiteral("github")));

        page.platform.keychain.writable = true;
        page.model.remove(QStringLiteral("github"));
        QVERIFY(!page.model.errors().contains(QStringLiteral("github")));
        page.platform.keychain.answerAll();
        QVERIFY(page.model.connected().isEmpty());
        QVERIFY(!page.platform.keychain.items.contains(QStringLiteral("github")));
        QCOMPARE(page.model.errors().value(QStringLiteral("stripe")).toString(),
                 AccountsPageModel::saveFailedText());
    }

    // A saved key says what is known of it; "Connected" only once a card's fetch used it.
    void keyStatesAndTheKeyring()
    {
        Page page;
        WidgetAccounts& accounts = page.widgets.accounts();
        const auto state = [&page] {
            const QVariantMap label =
                page.model.keyStates().value(QStringLiteral("github")).toMap();
            return label.value(QStringLiteral("text")).toString() + u'|'
                + label.value(QStringLiteral("tone")).toString();
        };
        QCOMPARE(page.model.keyStates().keys(), QStringList{QStringLiteral("github")});
        QCOMPARE(state(), QStringLiteral("Saved, not checked yet|secondary"));
        QSignalSpy changed(&page.model, &AccountsPageModel::accountsChanged);
        accounts.setChecked(WidgetAccounts::Service::github, true);
        QCOMPARE(state(), QStringLiteral("Connected|green"));
        accounts.setChecked(WidgetAccounts::Service::github, false);
        QCOMPARE(state(), QStringLiteral("Key refused|red"));
        QCOMPARE(changed.count(), 2);
        using KeyState = WidgetAccounts::KeyState;
        for (const KeyState each : {KeyState::saved, KeyState::working, KeyState::refused})
            QVERIFY(SymbolGlyphs::contains(
                AccountsPageModel::keyStateLabel(each).value(QStringLiteral("symbol")).toString()));

        // A locked keyring: the page says so and how to get out of it; unlocked, it goes.
        QCOMPARE(page.model.keyringText(), QString());
        page.platform.keychain.available = false;
        page.model.retryKeyring();
        page.platform.keychain.answerAll();
        QCOMPARE(page.model.keyringText(), AccountsPageModel::keyringUnreadableText());
        QCOMPARE(page.model.connected(), QStringList{QStringLiteral("github")});
        page.platform.keychain.available = true;
        page.model.retryKeyring();
        page.platform.keychain.answerAll();
        QCOMPARE(page.model.keyringText(), QString());
    }

    // One row per service in order, a divider under all but the last, every symbol drawable,
    // and no placeholder that could pass for a real key.
    void serviceRows()
    {
        const QVariantList rows = AccountsPageModel::serviceRows();
        QCOMPARE(rows.size(), WidgetAccounts::allCases().size());
        for (int index = 0; index < rows.size(); ++index) {
            const QVariantMap row = rows.at(index).toMap();
            QCOMPARE(row.value(QStringLiteral("service")).toString(),
                     WidgetAccounts::rawValue(WidgetAccounts::allCases().at(index)));
            QCOMPARE(row.value(QStringLiteral("divider")).toBool(), index < rows.size() - 1);
            QVERIFY(SymbolGlyphs::contains(row.value(QStringLiteral("symbol")).toString()));
            QVERIFY(!row.value(QStringLiteral("placeholder")).toString().isEmpty());
        }
        QCOMPARE(rows.first().toMap().value(QStringLiteral("placeholder")).toString(),
                 QStringLiteral("ghp_… or github_pat_…"));
        for (const QVariant& row : AccountsPageModel::timerRows())
            QVERIFY(SymbolGlyphs::contains(row.toMap().value(QStringLiteral("symbol")).toString()));
    }
};

QTEST_GUILESS_MAIN(AccountsPageModelTest)
#include "AccountsPageModelTest.moc"
