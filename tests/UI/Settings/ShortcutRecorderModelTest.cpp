#include "Pelorin/UI/Settings/ShortcutRecorderModel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

// Shortcut's own modifier bits, used in expected values. The events carry Qt's modifiers instead,
// where Super is Qt::MetaModifier.
constexpr int super = Shortcut::cmdKey;
constexpr int ctrl = Shortcut::controlKey;
constexpr int alt = Shortcut::optionKey;
constexpr int shift = Shortcut::shiftKey;

// A key press as the X platform plugin delivers it: Qt's key, the modifiers, the keysym typed.
QKeyEvent press(int key, Qt::KeyboardModifiers modifiers, int keysym, const QString& text = {})
{
    // The keysym travels as the native virtual key; scan code and native modifiers stay 0.
    return QKeyEvent(QEvent::KeyPress, key, modifiers, 0, quint32(keysym), 0, text);
}

// A recorder that stores what it writes, as its caller does.
struct Recorder {
    Recorder()
    {
        // The value is stored while the signal is still being delivered, so shortcut() and label()
        // are already up to date when handle() returns.
        QObject::connect(&model, &ShortcutRecorderModel::edited, &model, [this](const QVariant& v) {
            ++writes;
            model.setShortcut(ShortcutRecorderModel::fromVariant(v));
        });
        // Logs every change of listening in order: one complete recording reads true, false.
        QObject::connect(&model, &ShortcutRecorderModel::recordingToggled, &model,
                         [this](bool on) { told.append(on); });
    }
    // Before the model: a model that goes away while listening still tells.
    int writes = 0;
    // Members are destroyed last to first, so this list is still there when the model's destructor
    // signals false. Declared after the model, it would already be gone when the lambda appends to
    // it.
    QList<bool> told;
    ShortcutRecorderModel model;
};

// The key code is the lower-case letter and the last part only the key's name; text() puts the
// modifiers in front, giving "Super+Alt+F".
const Shortcut superAltF{'f', super | alt, QStringLiteral("F")};

} // namespace

// The slots share no state: those that need a recorder build their own, so counts and logs start
// empty.
class ShortcutRecorderModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pressWhileRecording_data();
    void pressWhileRecording();
    void deleteClearsAndEscapeCancelsWhateverModifiers_data();
    void deleteClearsAndEscapeCancelsWhateverModifiers();
    void callerRefusalKeepsListeningAndMessageOutlivesEscape();
    void resetArrowAndTakenState();
    void listensToTheWholeApplicationOnlyWhileRecording();
    void focusMovingAwayEndsRecordingOnce();
    void variantRoundTrip();
};

// Each row fills either stored or problem and leaves the other empty; the test reads from that
// whether the press should be accepted.
void ShortcutRecorderModelTest::pressWhileRecording_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("keysym");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // the stored shortcut's text; empty when refused
    QTest::addColumn<QString>("problem");

    const QString add = QStringLiteral("Add Ctrl, Alt or Super");
    const QString desktop = QStringLiteral("Used by the desktop");
    // The modifiers are cast because the column is declared as int, and QTest insists that the
    // streamed type matches the column.
    const auto row = [](const char* name, int key, Qt::KeyboardModifiers mods, int sym,
                        const QString& text, const QString& stored, const QString& problem) {
        QTest::newRow(name) << key << int(mods) << sym << text << stored << problem;
    };
    // Shift does not count as a modifier that makes a shortcut: A and Shift+A are refused with the
    // same message.
    row("plain letter", Qt::Key_A, Qt::NoModifier, 'a', "a", {}, add);
    row("shift and a letter", Qt::Key_A, Qt::ShiftModifier, 'A', "A", {}, add);
    row("alt tab", Qt::Key_Tab, Qt::AltModifier, 0xff09, {}, {}, desktop);
    // Qt reports Tab with Shift held as a key of its own, Key_Backtab, so the refusal of Alt+Tab
    // has to cover that key too.
    row("shift alt tab", Qt::Key_Backtab, Qt::AltModifier | Qt::ShiftModifier, 0xfe20, {}, {},
        desktop);
    row("super tab", Qt::Key_Tab, Qt::MetaModifier, 0xff09, {}, {}, desktop);
    row("alt f4", Qt::Key_F4, Qt::AltModifier, 0xffc1, {}, {}, desktop);
    row("alt space", Qt::Key_Space, Qt::AltModifier, 0x20, " ", {}, desktop);
    row("super l", Qt::Key_L, Qt::MetaModifier, 'l', "l", {}, desktop);
    row("ctrl alt t", Qt::Key_T, Qt::ControlModifier | Qt::AltModifier, 't', "t", {}, desktop);
    row("ctrl alt left", Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier, 0xff51, {}, {},
        desktop);
    row("ctrl alt f3", Qt::Key_F3, Qt::ControlModifier | Qt::AltModifier, 0xffc0, {}, {}, desktop);
    // Reserved only with exactly those modifiers.
    row("super alt l passes", Qt::Key_L, Qt::MetaModifier | Qt::AltModifier, 'l', "l",
        "Super+Alt+L", {});
    row("ctrl tab passes", Qt::Key_Tab, Qt::ControlModifier, 0xff09, {}, "Ctrl+Tab", {});
    // The counterpart of Ctrl+Alt+F3 above: the same key passes with another modifier.
    row("super f3 passes", Qt::Key_F3, Qt::MetaModifier, 0xffc0, {}, "Super+F3", {});
    row("alt letter upper-cased", Qt::Key_A, Qt::AltModifier, 'a', "a", "Alt+A", {});
    // The typed text is a blank, which would show as nothing after "Ctrl+", so the key's name is
    // expected instead.
    row("ctrl space named", Qt::Key_Space, Qt::ControlModifier, 0x20, " ", "Ctrl+Space", {});
    row("alt f5 named", Qt::Key_F5, Qt::AltModifier, 0xffc2, {}, "Alt+F5", {});
    row("super page down named", Qt::Key_PageDown, Qt::MetaModifier, 0xff56, {}, "Super+Page Down",
        {});
}

void ShortcutRecorderModelTest::pressWhileRecording()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, keysym);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, problem);

    Recorder recorder;
    int asked = 0;
    // Returning nullopt means the caller has no objection; the counter shows whether it was asked
    // at all.
    recorder.model.refuseShortcut = [&](const Shortcut&) -> std::optional<QString> {
        ++asked;
        return std::nullopt;
    };
    recorder.model.click();
    // A modifier going down on its own is no try.
    recorder.model.handle(press(Qt::Key_Alt, Qt::AltModifier, 0xffe9));
    QCOMPARE(recorder.model.problem(), QString());

    recorder.model.handle(press(key, Qt::KeyboardModifiers(modifiers), keysym, text));
    QCOMPARE(recorder.model.problem(), problem);
    // The caller is asked only about what passed the recorder's own rules.
    QCOMPARE(asked, problem.isEmpty() ? 1 : 0);
    // A refused press writes nothing and leaves the recorder listening for another try; an
    // accepted one is written once and ends the recording.
    if (stored.isEmpty()) {
        QVERIFY(recorder.model.recording());
        QCOMPARE(recorder.writes, 0);
        QCOMPARE(recorder.model.label(), QStringLiteral("Type shortcut…"));
    } else {
        QVERIFY(!recorder.model.recording());
        QCOMPARE(recorder.writes, 1);
        QVERIFY(recorder.model.shortcut());
        QCOMPARE(recorder.model.shortcut()->text(), stored);
        QCOMPARE(recorder.model.label(), stored);
        QCOMPARE(recorder.told, (QList<bool>{true, false}));
    }
}

// Some rows hold modifiers that would otherwise do for a shortcut: Super+Backspace must still
// clear, and Super+Escape still cancel, rather than be recorded.
void ShortcutRecorderModelTest::deleteClearsAndEscapeCancelsWhateverModifiers_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("clears");

    QTest::newRow("backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << true;
    QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << true;
    QTest::newRow("super backspace") << int(Qt::Key_Backspace) << int(Qt::MetaModifier) << true;
    QTest::newRow("ctrl alt delete")
        << int(Qt::Key_Delete) << int(Qt::ControlModifier | Qt::AltModifier) << true;
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    QTest::newRow("super escape") << int(Qt::Key_Escape) << int(Qt::MetaModifier) << false;
}

// Starts from a stored Super+Alt+F. Backspace then gives one write, no shortcut and the label
// "Off"; Escape gives no write and keeps Super+Alt+F.
void ShortcutRecorderModelTest::deleteClearsAndEscapeCancelsWhateverModifiers()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, clears);

    Recorder recorder;
    recorder.model.setShortcut(superAltF);
    recorder.model.click();
    recorder.model.handle(press(Qt::Key_A, Qt::NoModifier, 'a', "a")); // leaves a message
    // No keysym is passed, so the key has to be recognised by Qt's key code.
    recorder.model.handle(press(key, Qt::KeyboardModifiers(modifiers), 0));

    QVERIFY(!recorder.model.recording());
    QCOMPARE(recorder.told, (QList<bool>{true, false}));
    QCOMPARE(recorder.writes, clears ? 1 : 0);
    QCOMPARE(recorder.model.shortcut(), clears ? std::nullopt : std::optional(superAltF));
    QCOMPARE(recorder.model.label(), clears ? QStringLiteral("Off") : superAltF.text());
    // Clearing removes the message; cancelling leaves it.
    QCOMPARE(recorder.model.problem().isEmpty(), clears);
}

// A refusal by the caller acts like one by the recorder's own rules: its text is shown and
// listening goes on.
void ShortcutRecorderModelTest::callerRefusalKeepsListeningAndMessageOutlivesEscape()
{
    Recorder recorder;
    QList<Shortcut> asked;
    recorder.model.refuseShortcut = [&](const Shortcut& candidate) -> std::optional<QString> {
        asked.append(candidate);
        if (candidate.keyCode == '3')
            return QStringLiteral("That one switches modes");
        return std::nullopt;
    };
    recorder.model.click();
    recorder.model.handle(press(Qt::Key_3, Qt::AltModifier, '3', "3"));
    // The caller is given the complete candidate, modifiers and key name included, before anything
    // is stored.
    QCOMPARE(asked, (QList<Shortcut>{Shortcut{'3', alt, QStringLiteral("3")}}));
    QCOMPARE(recorder.model.problem(), QStringLiteral("That one switches modes"));
    QCOMPARE(recorder.model.message(), QStringLiteral("That one switches modes"));
    QVERIFY(recorder.model.recording());

    recorder.model.handle(press(Qt::Key_Escape, Qt::NoModifier, 0xff1b));
    QVERIFY(!recorder.model.recording());
    QCOMPARE(recorder.model.message(), QStringLiteral("That one switches modes"));
    QCOMPARE(recorder.writes, 0);

    // The next click starts afresh.
    recorder.model.click();
    QCOMPARE(recorder.model.message(), QString());
    recorder.model.handle(press(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier, 'G', "G"));
    // The keysym was 'G', but the stored key code is 'g': Shift is kept as a modifier only.
    QCOMPARE(recorder.model.shortcut(), (Shortcut{'g', ctrl | shift, QStringLiteral("G")}));
    QCOMPARE(recorder.told, (QList<bool>{true, false, true, false}));
}

void ShortcutRecorderModelTest::resetArrowAndTakenState()
{
    Recorder recorder;
    ShortcutRecorderModel& model = recorder.model;
    QVERIFY(!model.showsReset()); // no standard: no arrow

    model.setStandard(superAltF);
    QCOMPARE(model.resetToolTip(), QStringLiteral("Back to Super+Alt+F"));
    QVERIFY(model.showsReset()); // off counts as different
    // Same key, fewer modifiers: that is enough to differ from the standard.
    model.setShortcut(Shortcut{'f', alt, QStringLiteral("F")});
    QVERIFY(model.showsReset());
    model.setShortcut(superAltF);
    QVERIFY(!model.showsReset());

    model.setShortcut(std::nullopt);
    model.setIsTaken(true);
    QCOMPARE(model.message(), QStringLiteral("Taken by another app"));
    QVERIFY(model.outlined());
    model.click();
    // While listening neither the taken mark nor the arrow shows.
    QCOMPARE(model.message(), QString());
    QVERIFY(!model.outlined());
    QVERIFY(!model.showsReset());
    model.handle(press(Qt::Key_Q, Qt::NoModifier, 'q', "q"));
    // stop() ends listening without dropping the message the plain Q left.
    model.stop();
    // A message of its own goes before the taken one.
    QCOMPARE(model.message(), QStringLiteral("Add Ctrl, Alt or Super"));

    model.reset();
    QCOMPARE(model.shortcut(), std::optional(superAltF));
    QCOMPARE(model.problem(), QString());
    QVERIFY(!model.recording());
    // Listening had already ended with stop(), so reset() adds no further entry.
    QCOMPARE(recorder.told, (QList<bool>{true, false}));
}

void ShortcutRecorderModelTest::listensToTheWholeApplicationOnlyWhileRecording()
{
    Recorder recorder;
    QWindow other; // any window of the application: a key press there is the recorder's
    QKeyEvent before = press(Qt::Key_K, Qt::AltModifier, 'k', "k");
    before.ignore();
    QCoreApplication::sendEvent(&other, &before);
    QCOMPARE(recorder.writes, 0);

    recorder.model.click();
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_K, Qt::AltModifier, 0, 'k', 0, "k");
    // Key events are created accepted. Without this the isAccepted() check below would pass even
    // if nobody had touched the event.
    override.ignore();
    QVERIFY(QCoreApplication::sendEvent(&other, &override));
    QVERIFY(override.isAccepted()); // no key equivalent fires
    QKeyEvent during = press(Qt::Key_K, Qt::AltModifier, 'k', "k");
    QVERIFY(QCoreApplication::sendEvent(&other, &during));
    QCOMPARE(recorder.model.shortcut(), (Shortcut{'k', alt, QStringLiteral("K")}));

    // Done: key presses go where they went before.
    QKeyEvent after = press(Qt::Key_J, Qt::AltModifier, 'j', "j");
    QCoreApplication::sendEvent(&other, &after);
    // Still only the write for Alt+K; a recorder that went on listening would have taken Alt+J as
    // well.
    QCOMPARE(recorder.writes, 1);
}

void ShortcutRecorderModelTest::focusMovingAwayEndsRecordingOnce()
{
    Recorder recorder;
    recorder.model.click();
    QVERIFY(recorder.model.recording());
    // The signal is emitted by hand, with no window focused. The second time finds the recording
    // already ended and must not report it again.
    Q_EMIT qGuiApp->focusWindowChanged(nullptr);
    Q_EMIT qGuiApp->focusWindowChanged(nullptr);
    QVERIFY(!recorder.model.recording());
    QCOMPARE(recorder.told, (QList<bool>{true, false}));

    // A recorder that goes away while listening hands the hot keys back.
    auto gone = std::make_unique<Recorder>();
    gone->model.click();
    QList<bool> told;
    // Connected after click(), so only the closing false can arrive. The context is the other
    // recorder's model, which outlives this one, and the list is a local because the recorder's
    // own goes away with it.
    QObject::connect(&gone->model, &ShortcutRecorderModel::recordingToggled, &recorder.model,
                     [&](bool on) { told.append(on); });
    gone.reset();
    QCOMPARE(told, QList<bool>{false});
}

void ShortcutRecorderModelTest::variantRoundTrip()
{
    const QVariant value = ShortcutRecorderModel::toVariant(superAltF);
    QCOMPARE(value.toMap().value(QStringLiteral("text")).toString(), QStringLiteral("Super+Alt+F"));
    QCOMPARE(ShortcutRecorderModel::fromVariant(value), std::optional(superAltF));
    QCOMPARE(ShortcutRecorderModel::fromVariant(ShortcutRecorderModel::toVariant(std::nullopt)),
             std::nullopt);
    // A map with just a key code and modifiers is turned down as a whole instead of giving a
    // half-filled shortcut.
    QCOMPARE(ShortcutRecorderModel::fromVariant(QVariantMap{{"keyCode", 1}, {"modifiers", 2}}),
             std::nullopt);
}

// The GUI variant of the macro is needed: QWindow and qGuiApp require a running QGuiApplication.
QTEST_MAIN(ShortcutRecorderModelTest)
#include "ShortcutRecorderModelTest.moc"
