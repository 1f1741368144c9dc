/*
 * Checks how a chip in the dock shows the classifier's judgement of the front app or site, and how
 * it takes the user's corrections. Tests of the chip build a Rig, which joins the mode engine, the
 * classifier and the chip; show() puts a judgement into the classifier, and the chip's form, text,
 * colour and rows are read back. Choosing a row goes the other way, and the rig records the
 * correction. Wording depends on which mode is current, so some tests switch modes after the
 * judgement is set. The label and contrast functions are also called directly.
 */
#include "Pelorin/UI/Dock/VerdictChipModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"

#include <QStandardPaths>
#include <QTest>

#include <cmath>

namespace {

using Certainty = Classifier::Verdict::Certainty;
using Source = Classifier::Verdict::Source;
using Label = VerdictChipModel::Label;
using Row = VerdictChipModel::Row;

// Verdicts and corrections refer to a mode by its id, while the chip shows its name; fields not
// set here keep their defaults.
Mode makeMode(const QString& id, const QString& name, const QString& symbol, Tint tint)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = symbol;
    mode.tint = tint;
    return mode;
}

// Writing (current), Reading and Coding.
struct Rig : DockRig {
    explicit Rig(const QList<Mode>& modes = {makeMode("write", "Writing", "pencil", Tint::coral),
                                             makeMode("read", "Reading", "book", Tint::blue),
                                             makeMode("code", "Coding", "hammer", Tint::green)})
        : DockRig(modes)
    {
        // Done in the body because dock and chip are members, and exist only once the initialisers
        // have run.
        chip.setDock(&dock);
    }

    // Goes through the classifier and not the chip, so the tests also cover the chip following it.
    // Without a verdict the subject counts as still being judged.
    void show(const Classifier::Subject& subject, std::optional<Classifier::Verdict> verdict)
    {
        classifier.setFront(Classifier::Judgement{subject, verdict});
    }

    // The order of these members matters: dock is built from edge and from the base's parts(), and
    // chip is destroyed before the dock it was given.
    DockEdge edge{Preferences::DockPosition::bottom};
    DockViewModel dock{parts(), edge};
    VerdictChipModel chip;
};

// No mode id means that the subject fits no mode. The text "API docs" is fixed, and the tooltip
// check in label() expects it.
Classifier::Verdict verdict(std::optional<QString> modeID, Certainty certainty,
                            Source source = Source::model)
{
    return {std::move(modeID), certainty, QStringLiteral("API docs"), source};
}

// A separator becomes a dash, so that its place among the rows is compared as well.
QStringList titles(const QList<Row>& rows)
{
    QStringList list;
    for (const Row& row : rows)
        list.append(row.kind == Row::Kind::separator ? QStringLiteral("—") : row.title);
    return list;
}

} // namespace

class VerdictChipModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The mode's colour in the chip stays its hue and becomes readable on the chip's ground;
    // a colour that reads already is left as it is.
    void readableTints_data()
    {
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<bool>("unchanged");
        const QColor light(0xf0, 0xee, 0xea);
        const QColor dark(0x24, 0x24, 0x28);
        QTest::newRow("amber on light") << QColor(0xf5, 0xa6, 0x24) << light << false;
        QTest::newRow("yellow on light") << QColor(0xff, 0xd6, 0x0a) << light << false;
        QTest::newRow("green on light") << QColor(0x34, 0xc7, 0x59) << light << false;
        QTest::newRow("dark blue on dark") << QColor(0x0a, 0x3d, 0x91) << dark << false;
        QTest::newRow("amber on dark") << QColor(0xf5, 0xa6, 0x24) << dark << true;
        QTest::newRow("navy on light") << QColor(0x1a, 0x23, 0x7e) << light << true;
    }
    void readableTints()
    {
        QFETCH(QColor, tint);
        QFETCH(QColor, ground);
        QFETCH(bool, unchanged);
        const QColor ink = VerdictChipModel::readable(tint, ground);
        QVERIFY2(VerdictChipModel::contrast(ink, ground) >= 4.5,
                 qPrintable(ink.name() + QStringLiteral(" on ") + ground.name()));
        // The hue is a fraction of the full circle, so 0.01 allows 3.6 degrees, room for the
        // rounding of colour channels.
        QVERIFY(std::abs(ink.hslHueF() - tint.hslHueF()) < 0.01);
        // A tint that reads already must come back the same. For the others, the tint itself has
        // to fall short of 4.5, or the row would prove nothing about the correction.
        if (unchanged)
            QCOMPARE(ink.name(), tint.name());
        else
            QVERIFY(VerdictChipModel::contrast(tint, ground) < 4.5);
    }

    void label_data()
    {
        QTest::addColumn<QString>("modeID"); // empty: none
        QTest::addColumn<Certainty>("certainty");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tinted");
        QTest::newRow("no mode") << "" << Certainty::certain << "circle.dashed"
                                 << "No mode" << false;
        // No mode in the rig has this id. Even a certain verdict then reads as "No mode", not as
        // the bare id.
        QTest::newRow("deleted mode") << "gone" << Certainty::certain << "circle.dashed"
                                      << "No mode" << false;
        // Below certain, the label is a question without a tint, whether or not the mode is the
        // current one.
        QTest::newRow("likely, current") << "write" << Certainty::likely << "questionmark.circle"
                                         << "Writing?" << false;
        QTest::newRow("unsure, other") << "read" << Certainty::unsure << "questionmark.circle"
                                       << "Reading?" << false;
        // Only a certain verdict for the current mode says "Fits"; a certain one for another mode
        // shows that mode's own symbol and bare name, as in the next row.
        QTest::newRow("fits") << "write" << Certainty::certain << "checkmark.circle.fill"
                              << "Fits Writing" << true;
        QTest::newRow("other mode") << "read" << Certainty::certain << "book"
                                    << "Reading" << true;
    }
    void label()
    {
        QFETCH(QString, modeID);
        QFETCH(Certainty, certainty);
        QFETCH(QString, symbol);
        QFETCH(QString, text);
        QFETCH(bool, tinted);
        Rig rig;
        const auto id = modeID.isEmpty() ? std::nullopt : std::optional<QString>(modeID);
        const Label label = VerdictChipModel::label(verdict(id, certainty), rig.engine);
        QCOMPARE(label.symbol, symbol);
        QCOMPARE(label.text, text);
        QCOMPARE(label.tint.has_value(), tinted);
        if (tinted)
            QCOMPARE(*label.tint, rig.engine.modeWithID(modeID)->tint.color());

        // On the chip: the text in the primary colour where the label is the secondary one.
        rig.show(Classifier::Subject::site("news.test"), verdict(id, certainty));
        QCOMPARE(rig.chip.text(), text);
        QCOMPARE(rig.chip.textColor(), tinted ? *label.tint : rig.chip.primary());
        // The verdict's own text follows the label, as in "Fits Writing · API docs".
        QCOMPARE(rig.chip.sideToolTip(), text + QStringLiteral(" · API docs"));
    }

    void formFollowsTheJudgement()
    {
        Rig rig;
        QCOMPARE(rig.chip.form(), QStringLiteral("none"));
        rig.show(Classifier::Subject::app("editor", "Editor"), std::nullopt);
        QCOMPARE(rig.chip.form(), QStringLiteral("classifying"));
        rig.show(Classifier::Subject::app("editor", "Editor"),
                 verdict("write", Certainty::certain, Source::rule));
        QCOMPARE(rig.chip.form(), QStringLiteral("label"));
        // Same subject, mode and certainty as before; only the source differs. A verdict from the
        // user gives the menu form, one from a rule the label.
        rig.show(Classifier::Subject::app("editor", "Editor"),
                 verdict("write", Certainty::certain, Source::you));
        QCOMPARE(rig.chip.form(), QStringLiteral("menu"));
        QCOMPARE(rig.chip.text(), QStringLiteral("Fits Writing"));
        // A switch to another mode redraws the label.
        rig.engine.requestSwitch(*rig.engine.modeWithID("read"));
        // No new judgement was set. The verdict still names "write", which is no longer the
        // current mode, so "Fits Writing" becomes "Writing".
        QCOMPARE(rig.chip.text(), QStringLiteral("Writing"));
    }

    void corrections()
    {
        Rig rig;
        rig.show(Classifier::Subject::site("news.test"), verdict("read", Certainty::likely));
        const QList<Row> rows = rig.chip.rows();
        // The current mode comes first with its own wording, then the others in the engine's
        // order, and the way to say that none fits comes last.
        QCOMPARE(titles(rows),
                 (QStringList{"news.test", "This fits Writing", "This is Reading", "This is Coding",
                              "—", "Fits no mode"}));
        QCOMPARE(rows.at(0).kind, Row::Kind::title);
        QCOMPARE(rows.at(1).symbol, QStringLiteral("checkmark"));
        QCOMPARE(rows.at(2).symbol, QStringLiteral("book"));

        // Indexes count every row, the title and the separator too: 2 is Reading, and 5 is "Fits
        // no mode".
        rig.chip.choose(2);
        rig.chip.choose(5);
        rig.chip.choose(0); // the name line is no command
        // The current mode's row answers the mode that is current when it is chosen.
        rig.engine.requestSwitch(*rig.engine.modeWithID("code"));
        // When the rows were read above, row 1 said "This fits Writing"; after the switch the same
        // index answers "code".
        rig.chip.choose(1);
        // Four choices leave three corrections, since the title row sent none; "-" is the record
        // of "Fits no mode".
        QCOMPARE(rig.corrections, (QStringList{"read", "-", "code"}));

        // An app is named by its name; with one mode, only the current one is offered.
        Rig single({makeMode("write", "Writing", "pencil", Tint::coral)});
        // There is no verdict yet, and the rows are offered all the same.
        single.show(Classifier::Subject::app("editor", "Editor"), std::nullopt);
        QCOMPARE(titles(single.chip.rows()),
                 (QStringList{"Editor", "This fits Writing", "—", "Fits no mode"}));
    }
};

QTEST_MAIN(VerdictChipModelTest)
#include "VerdictChipModelTest.moc"
