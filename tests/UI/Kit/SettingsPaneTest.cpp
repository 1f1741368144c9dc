/*
 * Checks the settings panes as values and the selection that holds one of them. Names go to panes
 * and back, with near misses that must give none, and the groups are held against the full list of
 * panes. The selection is then driven through a series of changes whose signal counts build on
 * each other, so the order of the steps matters.
 */
#include "Pelorin/UI/Kit/SettingsPane.h"
#include "Pelorin/UI/Settings/SettingsPaneList.h"
#include "Pelorin/UI/Settings/SettingsSelection.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<SettingsPane>)

class SettingsPaneTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rawValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<SettingsPane>>("pane");
        const QStringList names{"general", "dock", "appearance", "widgets",
                                "modes", "accounts", "permissions", "about"};
        // Names and panes are paired by position, so the list has to follow the order of
        // allCases() and be no longer than it. A pane added at the end there gets no row until its
        // name is added here.
        for (int i = 0; i < names.size(); ++i) {
            QTest::newRow(qPrintable(names.at(i)))
                << names.at(i) << std::optional<SettingsPane>(SettingsPane::allCases().at(i));
        }
        const std::optional<SettingsPane> none;
        QTest::newRow("other case") << "Dock" << none;
        QTest::newRow("title") << "Timer & Accounts" << none;
        QTest::newRow("padded") << " about" << none;
        QTest::newRow("empty") << "" << none;
    }
    void rawValues()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<SettingsPane>, pane);
        QCOMPARE(SettingsPane::fromRawValue(name), pane);
        QCOMPARE(settingsPaneFromRawValue(name), pane);
        if (pane)
            QCOMPARE(pane->rawValue(), name);
    }

    void groupsListEveryPaneOnceInOrder()
    {
        QList<SettingsPane> concatenated;
        for (const SettingsPane::Group& group : SettingsPane::groups())
            concatenated += group.panes;
        // Comparing the joined lists catches a pane that is missing, repeated or out of order in
        // one go.
        QCOMPARE(concatenated, SettingsPane::allCases());
        QCOMPARE(SettingsPane(SettingsPane::accounts).title(), QStringLiteral("Timer & Accounts"));
    }

    void selectionNotifiesOnlyOnChange()
    {
        SettingsSelection selection;
        QCOMPARE(selection.pane(), QStringLiteral("general"));
        QVERIFY(selection.widgetsMode().isEmpty());
        QSignalSpy pane(&selection, &SettingsSelection::paneChanged);
        QSignalSpy mode(&selection, &SettingsSelection::widgetsModeChanged);

        // The selection starts on general, so neither way of choosing it is a change.
        selection.setPane("general");
        selection.select(SettingsPane::general);
        QCOMPARE(pane.count(), 0);
        selection.select(SettingsPane::widgets);
        QCOMPARE(pane.count(), 1);
        QCOMPARE(selection.selectedPane(), std::optional<SettingsPane>(SettingsPane::widgets));

        // No pane, or a name of none, is shown as general.
        selection.setPane("Widgets");
        // Names are case-sensitive: "Widgets" names no pane, yet leaving "widgets" for it is told
        // as a change.
        QCOMPARE(pane.count(), 2);
        QCOMPARE(selection.selectedPane(), std::nullopt);
        QCOMPARE(selection.shownPane(), SettingsPane(SettingsPane::general));
        QCOMPARE(SettingsPaneList::title(selection.pane()), QStringLiteral("General"));
        selection.select(std::nullopt);
        // From an unknown name to no pane, selectedPane() stays empty, and nothing is told.
        QCOMPARE(pane.count(), 2);

        selection.setWidgetsMode("writing");
        selection.setWidgetsMode("writing");
        selection.setWidgetsMode({});
        // Three calls, two changes: empty to "writing", a repeat that tells nothing, and back to
        // empty.
        QCOMPARE(mode.count(), 2);
    }
};

QTEST_MAIN(SettingsPaneTest)
#include "SettingsPaneTest.moc"
