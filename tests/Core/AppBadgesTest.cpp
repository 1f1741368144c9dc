#include "Pelorin/Core/AppBadges.h"

#include "Support/FakeBadgeCounts.h"

#include <QSignalSpy>
#include <QTest>

using Labels = QHash<QString, QString>;
using Counts = QHash<QString, qint64>;

class AppBadgesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void text_data();
    void text();
    void labelsFollowTheCountsAndNotifyOnlyOnChanges();
};

void AppBadgesTest::text_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<std::optional<QString>>("text");
    QTest::newRow("one") << qint64(1) << QStringLiteral("en_US")
                         << std::optional(QStringLiteral("1"));
    QTest::newRow("grouped") << qint64(12345) << QStringLiteral("en_US")
                             << std::optional(QStringLiteral("12,345"));
    QTest::newRow("grouped, German")
        << qint64(12345) << QStringLiteral("de_DE") << std::optional(QStringLiteral("12.345"));
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << QStringLiteral("C")
                             << std::optional(QStringLiteral("9223372036854775807"));
    QTest::newRow("zero") << qint64(0) << QStringLiteral("en_US") << std::optional<QString>();
    QTest::newRow("negative") << qint64(-3) << QStringLiteral("en_US") << std::optional<QString>();
}

void AppBadgesTest::text()
{
    QFETCH(qint64, count);
    QFETCH(QString, locale);
    QFETCH(std::optional<QString>, text);
    QCOMPARE(AppBadges::text(count, QLocale(locale)), text);
}

void AppBadgesTest::labelsFollowTheCountsAndNotifyOnlyOnChanges()
{
    QLocale::setDefault(QLocale::c());
    FakeBadgeCounts counts;
    counts.setCounts({{QStringLiteral("chromium"), 3}});
    AppBadges badges(counts);
    QSignalSpy changed(&badges, &AppBadges::labelsChanged);
    QCOMPARE(badges.labels(), (Labels{{QStringLiteral("chromium"), QStringLiteral("3")}}));
    QCOMPARE(badges.label(QStringLiteral("chromium")), QStringLiteral("3"));
    QCOMPARE(badges.label(QStringLiteral("firefox-esr")), std::nullopt);

    counts.setCounts({{QStringLiteral("chromium"), 3}});
    QCOMPARE(changed.count(), 0);

    counts.setCounts(
        {{QStringLiteral("chromium"), 4}, {QStringLiteral("org.telegram.desktop"), 0}});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(badges.labels(), (Labels{{QStringLiteral("chromium"), QStringLiteral("4")}}));

    // A count of nothing is no badge, and a change to it alone is no change.
    counts.setCounts(
        {{QStringLiteral("chromium"), 4}, {QStringLiteral("org.telegram.desktop"), -1}});
    QCOMPARE(changed.count(), 1);

    counts.setCounts({});
    QCOMPARE(changed.count(), 2);
    QVERIFY(badges.labels().isEmpty());
}

QTEST_GUILESS_MAIN(AppBadgesTest)
#include "AppBadgesTest.moc"
