// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>

#include "GuiFixture.h"
#include "core/Transliteration.h"
#include "windows/cd/cd.h"

namespace {

// Drives the main window of the program with synthetic keys, mouse moves, clicks and accessibility
// actions, and checks what can be seen from outside afterwards. The command tests share one path:
// a data row names an input and an Effect, a StartedProgram is built and a picture loaded, Look
// takes a snapshot before and after the input, and Expect compares the two. Since Expect also
// checks what should have stayed the same, a command with an extra side effect fails too. The
// remaining tests look directly at the text box and its limits, the hint line, fonts, focus,
// previews and window shape. Message text, item and picture are read from Module1, so the picture
// has to be loaded before the first snapshot.
const QString kSmi = QStringLiteral("-out.smi");

// What a command did, seen from outside.
enum class Effect {
    // Expect still checks everything in this case: window visible, picture, text box, message
    // count and files as before, and no open-file window.
    Nothing,
    Closed,
    Help,
    SwapColor,
    SwapVert,
    // Stands for two changes at once: one more file ending in kSmi and one more message box.
    Converted,
    OpenFile,
    ToggleText,
    NoPhone,  // the one box that says no phone is set up for gammu
};

// A snapshot by value: image is a string of its own, so the "before" picture stays as it was when
// a command rewrites Module1::ImageData. Message boxes and files are kept as counts, because
// Expect checks how many were added rather than absolute numbers.
struct Seen {
    std::string image;
    bool visible;
    bool textVisible;
    int messages;
    int smiFiles;
    bool openFile;
};

Seen Look(const StartedProgram& p) {
    int smi = 0;
    // Counts by ending, so a.bmp, which the tests write themselves, does not add to the number.
    for (const QString& f : p.files()) {
        smi += f.endsWith(kSmi) ? 1 : 0;
    }
    return {Module1::ImageData,
            Of(p.form1())->isVisible(),
            p.form1().Text1()->Visible(),
            int(p.dialogs.messages.size()),
            smi,
            p.form1().openFileWindow() != nullptr};
}

// Checks that exactly the expected effect happened between before and after.
void Expect(Effect effect, const Seen& before, const Seen& after, const StartedProgram& p) {
    // QCOMPARE returns from this function only, not from the test that called it. The callers
    // therefore make Expect their last step; anything placed after it would still run when a check
    // here has failed.
    QCOMPARE(after.visible, effect != Effect::Closed);
    // The text box is compared with its earlier state and not with a fixed value: for ToggleText
    // hidden must become visible or the reverse, and for the other effects it must not move.
    QCOMPARE(after.textVisible,
             effect == Effect::ToggleText ? !before.textVisible : before.textVisible);
    QCOMPARE(after.openFile, effect == Effect::OpenFile);
    // Compared as a difference: with no such file before, Converted expects 1 and the other
    // effects expect 0.
    QCOMPARE(after.smiFiles, before.smiFiles + (effect == Effect::Converted ? 1 : 0));
    const bool boxed =
        effect == Effect::Help || effect == Effect::Converted || effect == Effect::NoPhone;
    // Besides counting, this check guards the last() calls below: with boxed true it passes only
    // if at least one message exists, and a failure returns before last() could be asked of an
    // empty list.
    QCOMPARE(after.messages, before.messages + (boxed ? 1 : 0));
    if (effect == Effect::Help) {
        // The lines the help already had, byte for byte, then the newer keys.
        QCOMPARE(p.dialogs.messages.last(),
                 QStringLiteral("F1 - Help\rF2 - Swap Color\rF3 - Mirr Vert\rF4 - Convert to "
                                ".smo\rCtrl+O - Open BMP file\rEsc - Exit Programm"
                                "\rF5 - Load to phone\rF6 - Send as sms"
                                "\rCtrl+I - Import picture or .smi\rCtrl+L - Latin letters"
                                "\rCtrl+Z - Undo\rCtrl+Y - Redo"
                                "\rClick screen - Draw"));
    }
    if (effect == Effect::NoPhone) {
        QVERIFY(p.dialogs.messages.last().startsWith("No phone is set up for gammu"));
        QVERIFY(p.dialogs.prompts.isEmpty());  // no number is asked for without a phone
    }
    if (effect == Effect::SwapColor) {
        // Walks all 252 picture bytes. The outer uchar matters: ~ works on int, so 0x0F turns into
        // 0xFFFFFFF0 and has to be cut back to 0xF0 before the comparison.
        for (std::size_t i = 0; i < 252; ++i) {
            QCOMPARE(uchar(after.image[i]), uchar(~uchar(before.image[i])));
        }
    } else if (effect == Effect::SwapVert) {
        // The picture is 28 rows of 9 bytes, 252 in all, so the last row starts at 27 * 9 = 243.
        // Only the new first row is compared, with the old last one.
        QCOMPARE(after.image.substr(0, 9), before.image.substr(243, 9));
    } else {
        // Reached by the effects that are not picture commands; even Converted must leave the
        // picture in memory untouched.
        QCOMPARE(after.image, before.image);
    }
}

// Whether the system has a fixed-pitch family to stand in for a terminal font.
bool AnyFixedPitchFamily() {
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(),
                       [](const QString& family) { return QFontDatabase::isFixedPitch(family); });
}

}  // namespace

// QTest stores table cells by their metatype, so Effect must be declared as one before
// addColumn<Effect> and QFETCH use it. The macro has to stand at global scope, which is why it
// comes after the namespace is closed.
Q_DECLARE_METATYPE(Effect)

class Form1Test : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

private slots:
    // No gammu configuration anywhere the test can see: the phone keys only say so.
    void initTestCase() {
        QVERIFY(home_.isValid());
        // Runs once, before the first test. HOME points into the temporary directory, which lives
        // as long as the test object, and XDG_CONFIG_HOME is unset so that it cannot lead back to
        // the real user's settings.
        qputenv("HOME", home_.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
    }

    // The rows fix two different rules for modifiers. Esc and the function keys act with a
    // modifier held too, as shift+esc, ctrl+f1, shift+f2 and alt+f3 show, while the letter
    // shortcuts need exactly Ctrl: adding Shift or Alt to Ctrl+O, or Shift to Ctrl+T, must do
    // nothing.
    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Effect>("effect");
        // A cell must have exactly the type of its column. A lone Qt::ShiftModifier is the enum
        // and not the flags type, so single modifiers are wrapped in Qt::KeyboardModifiers below;
        // two joined with | already have that type.
        const auto none = Qt::KeyboardModifiers();
        QTest::newRow("esc closes") << int(Qt::Key_Escape) << none << Effect::Closed;
        QTest::newRow("shift+esc closes")
            << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier) << Effect::Closed;
        QTest::newRow("f1 shows the help") << int(Qt::Key_F1) << none << Effect::Help;
        QTest::newRow("ctrl+f1 shows the help")
            << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ControlModifier) << Effect::Help;
        QTest::newRow("f2 swaps colour") << int(Qt::Key_F2) << none << Effect::SwapColor;
        QTest::newRow("shift+f2 swaps colour")
            << int(Qt::Key_F2) << Qt::KeyboardModifiers(Qt::ShiftModifier) << Effect::SwapColor;
        QTest::newRow("f3 swaps rows") << int(Qt::Key_F3) << none << Effect::SwapVert;
        QTest::newRow("alt+f3 swaps rows")
            << int(Qt::Key_F3) << Qt::KeyboardModifiers(Qt::AltModifier) << Effect::SwapVert;
        QTest::newRow("f4 converts") << int(Qt::Key_F4) << none << Effect::Converted;
        QTest::newRow("ctrl+o opens a file")
            << int(Qt::Key_O) << Qt::KeyboardModifiers(Qt::ControlModifier) << Effect::OpenFile;
        QTest::newRow("ctrl+shift+o does nothing")
            << int(Qt::Key_O) << (Qt::ControlModifier | Qt::ShiftModifier) << Effect::Nothing;
        QTest::newRow("ctrl+alt+o does nothing")
            << int(Qt::Key_O) << (Qt::ControlModifier | Qt::AltModifier) << Effect::Nothing;
        QTest::newRow("plain o does nothing") << int(Qt::Key_O) << none << Effect::Nothing;
        QTest::newRow("ctrl+t toggles the text box")
            << int(Qt::Key_T) << Qt::KeyboardModifiers(Qt::ControlModifier) << Effect::ToggleText;
        QTest::newRow("shift+ctrl+t does nothing")
            << int(Qt::Key_T) << (Qt::ControlModifier | Qt::ShiftModifier) << Effect::Nothing;
        QTest::newRow("f5 loads to phone") << int(Qt::Key_F5) << none << Effect::NoPhone;
        QTest::newRow("f6 sends as sms") << int(Qt::Key_F6) << none << Effect::NoPhone;
        QTest::newRow("f7 does nothing") << int(Qt::Key_F7) << none << Effect::Nothing;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Effect, effect);
        // The changed HOME does not hide a system-wide configuration. With one present, F5 and F6
        // could find a phone and the expected box would not appear, so just these rows are
        // skipped.
        if (effect == Effect::NoPhone && QFile::exists("/etc/gammurc")) {
            QSKIP("this machine has a gammu configuration for every user");
        }
        StartedProgram p;
        QVERIFY(
            Module1::LoadBitmap(p.write("a.bmp", StartedProgram::countingBlock()).toStdString()));
        // Taken after the picture is loaded; otherwise the loading itself would show up as a
        // change made by the key.
        const Seen before = Look(p);
        // Sent to the native window and not to a widget, so that Qt finds the receiver the way it
        // does for a real key press.
        QTest::keyClick(Of(p.form1())->windowHandle(), Qt::Key(key), modifiers);
        Expect(effect, before, Look(p), p);
    }

    // A Cyrillic layout gives no Latin letter: the shortcuts go by the key's place, the xkb
    // key code (evdev code + 8) on X11 and Wayland.
    void keysByTheirPlace_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Effect>("effect");
        const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
        // 32 is evdev code 24 for the O key plus 8, and T is 20 + 8 = 28. The key column holds
        // what the layout yields, here U+0429, so a shortcut that looked at the key value alone
        // would not recognise it.
        QTest::newRow("ctrl and the O key, which types Щ, opens a file")
            << 0x0429 << quint32(32) << ctrl << Effect::OpenFile;
        QTest::newRow("ctrl and the T key, which types Е, toggles the text box")
            << 0x0415 << quint32(28) << ctrl << Effect::ToggleText;
        QTest::newRow("the O key without ctrl does nothing")
            << 0x0429 << quint32(32) << Qt::KeyboardModifiers() << Effect::Nothing;
        QTest::newRow("ctrl+shift and the O key does nothing")
            << 0x0429 << quint32(32) << (Qt::ControlModifier | Qt::ShiftModifier)
            << Effect::Nothing;
        // Scan code 33 is the place next to O. The row makes sure that the place is matched
        // exactly and that Ctrl with some Cyrillic letter is not enough.
        QTest::newRow("ctrl and the key beside O does nothing")
            << 0x0417 << quint32(33) << ctrl << Effect::Nothing;
    }
    void keysByTheirPlace() {
#if !defined(__linux__)
        // Comes before the fetches and returns from the test, so on other systems no row gets as
        // far as sending a key.
        QSKIP("the key codes in this table are xkb's");
#endif
        QFETCH(int, key);
        QFETCH(quint32, scanCode);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Effect, effect);
        StartedProgram p;
        QVERIFY(
            Module1::LoadBitmap(p.write("a.bmp", StartedProgram::countingBlock()).toStdString()));
        const Seen before = Look(p);
        // Built by hand because the scan code must be set, which QTest::keyClick offers no
        // argument for. The text is the lower-case letter the key would type, for example U+0429
        // becomes U+0449. sendEvent delivers at once, so the window can be looked at on the next
        // line.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, 0, 0,
                        QString(QChar(char16_t(key)).toLower()));
        QCoreApplication::sendEvent(Of(p.form1())->windowHandle(), &press);
        Expect(effect, before, Look(p), p);
    }

    // Shared by the mouse test and the screen reader test, so a new row is run by both. The mouse
    // test does not fetch the key column. Each spot name must also be entered in the maps of both
    // tests, since value() gives a null pointer for a name it does not hold.
    void hotSpots_data() {
        QTest::addColumn<QString>("spot");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("key");  // the key that does the same
        QTest::addColumn<Effect>("effect");
        QTest::newRow("C1 opens a file") << "C1"
                                         << "Open bmp file"
                                         << "Ctrl+O" << Effect::OpenFile;
        QTest::newRow("C2 exits") << "C2"
                                  << "Exit Program"
                                  << "Esc" << Effect::Closed;
        QTest::newRow("C3 toggles the text box") << "C3"
                                                 << "Edit SMS Text"
                                                 << "Ctrl+T" << Effect::ToggleText;
        QTest::newRow("C4 converts") << "C4"
                                     << "Convert to Smo"
                                     << "F4" << Effect::Converted;
        QTest::newRow("c5 swaps colour") << "c5"
                                         << "Swap Color"
                                         << "F2" << Effect::SwapColor;
        QTest::newRow("C6 swaps rows") << "C6"
                                       << "Swap Vert"
                                       << "F3" << Effect::SwapVert;
    }
    void hotSpots() {
        QFETCH(QString, spot);
        QFETCH(QString, hint);
        QFETCH(Effect, effect);
        StartedProgram p;
        Form1& f = p.form1();
        const QMap<QString, QWidget*> spots{{"C1", Of(f.C1)}, {"C2", Of(f.C2)}, {"C3", Of(f.C3)},
                                            {"C4", Of(f.C4)}, {"c5", Of(f.c5)}, {"C6", Of(f.C6)}};
        QVERIFY(
            Module1::LoadBitmap(p.write("a.bmp", StartedProgram::countingBlock()).toStdString()));
        QWidget* s = spots.value(spot);
        // The line must still show its starting text here, so that the hint checked next is known
        // to come from the mouse move.
        QCOMPARE(Of(f.L1)->text(), QStringLiteral("Pelmora"));
        QTest::mouseMove(s, s->rect().center());
        QCOMPARE(Of(f.L1)->text(), hint);
        // The hint stays until the pointer crosses the skin itself.
        QTest::mouseMove(Of(f.Pic1), QPoint(5, 5));
        QCOMPARE(Of(f.L1)->text(), hint);
        // The point (100, 20) lies on the skin picture; crossing it empties the hint line and does
        // not bring "Pelmora" back.
        QTest::mouseMove(Of(f.pic), QPoint(100, 20));
        QCOMPARE(Of(f.L1)->text(), QString());

        // Taken after the hovering, so that only the click counts as the command. The hint line is
        // not part of Seen.
        const Seen before = Look(p);
        QTest::mouseClick(s, Qt::LeftButton);
        Expect(effect, before, Look(p), p);
    }

    // Screen readers find each hot spot in the window as a button named by its hint, with
    // its key, and pressing it there runs its command: the same rows as the mouse's.
    void hotSpotsAreButtonsForScreenReaders_data() {
        hotSpots_data();
    }
    void hotSpotsAreButtonsForScreenReaders() {
        QFETCH(QString, spot);
        QFETCH(QString, hint);
        QFETCH(QString, key);
        QFETCH(Effect, effect);
        StartedProgram p;
        Form1& f = p.form1();
        QVERIFY(
            Module1::LoadBitmap(p.write("a.bmp", StartedProgram::countingBlock()).toStdString()));
        // Found from the window down, as a screen reader walks it.
        QAccessibleInterface* button = nullptr;
        // A breadth-first walk: nodes are taken from the front and their children added at the
        // back, until a button with the wanted name turns up or nothing is left. Role and name
        // must both match, since another node could carry the same words.
        QList<QAccessibleInterface*> walk{QAccessible::queryAccessibleInterface(Of(f))};
        while (!walk.isEmpty() && button == nullptr) {
            QAccessibleInterface* node = walk.takeFirst();
            if (node->role() == QAccessible::Button && node->text(QAccessible::Name) == hint) {
                button = node;
            }
            for (int i = 0; i < node->childCount(); ++i) {
                walk << node->child(i);
            }
        }
        QVERIFY2(button != nullptr, qPrintable(hint));
        const QMap<QString, QObject*> spots{{"C1", Of(f.C1)}, {"C2", Of(f.C2)}, {"C3", Of(f.C3)},
                                            {"C4", Of(f.C4)}, {"c5", Of(f.c5)}, {"C6", Of(f.C6)}};
        // Finding a button by its hint is not enough; it must also stand for the very widget that
        // the mouse test clicks for this row.
        QCOMPARE(button->object(), spots.value(spot));
        QCOMPARE(button->text(QAccessible::Description), key);
        QCOMPARE(button->text(QAccessible::Accelerator), key);
        QVERIFY(!button->state().invisible);
        QAccessibleActionInterface* actions = button->actionInterface();
        QVERIFY(actions != nullptr);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

        const Seen before = Look(p);
        actions->doAction(QAccessibleActionInterface::pressAction());
        Expect(effect, before, Look(p), p);
    }

    // Each control asks for its font by name, size, weight and character set; where the
    // system lacks the family its substitute stands in, fixed-pitch for the OEM set.
    void controlsAskForTheirFonts_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("charset");
        QTest::newRow("Text1: Terminal 9 pt, OEM") << "Text1"
                                                   << "Terminal" << 9.0 << false << 255;
        QTest::newRow("L1: System 9.75 pt bold, Cyrillic") << "L1"
                                                           << "System" << 9.75 << true << 204;
    }
    void controlsAskForTheirFonts() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(int, charset);
        StartedProgram p;
        Form1& f = p.form1();
        // The cast gives both branches the common type Control&. The reference then binds to the
        // real control, with nothing copied, and Of(c) can lead to its widget.
        const Control& c = control == "Text1" ? static_cast<Control&>(*f.Text1()) : f.L1;
        const QWidget* w = Of(c);
        const FontDescription asked = c.Font();
        QCOMPARE(QString::fromStdString(asked.name), name);
        QCOMPARE(asked.pointSize, points);
        QCOMPARE(asked.bold, bold);
        QCOMPARE(int(asked.charset), charset);
        // QWidget::font() reports what was asked for, so these checks hold even where the system
        // has no such family.
        QCOMPARE(w->font().family(), name);
        QCOMPARE(w->font().pointSizeF(), points);
        QCOMPARE(w->font().bold(), bold);
        // QFontInfo describes the font actually matched, which may be a substitute, so only here
        // does bold say something about what is drawn.
        const QFontInfo got(w->font());
        QCOMPARE(got.bold(), bold);
        // Fixed pitch is tested by its effect: a narrow i and a wide W must advance equally. On a
        // system without any fixed-pitch family no substitute could meet this, so the check is
        // left out there.
        if (charset == 255 && AnyFixedPitchFamily()) {
            const QFontMetrics metrics(w->font());
            QVERIFY2(metrics.horizontalAdvance('i') == metrics.horizontalAdvance('W'),
                     qPrintable(got.family()));
        }
    }

    void rightButtonOnSkinCloses() {
        StartedProgram p;
        QTest::mouseClick(Of(p.form1().pic), Qt::RightButton, {}, QPoint(100, 20));
        QVERIFY(!Of(p.form1())->isVisible());
    }

    // The counterpart of the test above: a right press closes the window on the skin, but not on
    // the controls lying over it. The left press is followed by a move from (2, 2) to (30, 30), so
    // a window that followed the pointer would have shifted and its position would differ.
    void pressOnControlsNeitherDragsNorCloses() {
        StartedProgram p;
        Form1& f = p.form1();
        // The text box is hidden at the start and has to be shown to be a fair target for the
        // mouse.
        f.Text1()->SetVisible(true);
        for (QWidget* w :
             QList<QWidget*>{Of(f.L1), Of(f.Pic1), Of(f.Pic2), Of(*f.Text1()), Of(f.C1)}) {
            const QPoint at = Of(f)->pos();
            QTest::mousePress(w, Qt::RightButton, {}, QPoint(2, 2));
            QTest::mouseRelease(w, Qt::RightButton, {}, QPoint(2, 2));
            QVERIFY2(Of(f)->isVisible(), w->metaObject()->className());
            QTest::mousePress(w, Qt::LeftButton, {}, QPoint(2, 2));
            QTest::mouseMove(w, QPoint(30, 30));
            QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(30, 30));
            QCOMPARE(Of(f)->pos(), at);
        }
    }

    void escClosesWhileTextBoxHasFocus() {
        StartedProgram p;
        Form1& f = p.form1();
        f.Text1()->SetVisible(true);
        f.Text1()->SetFocus();
        // Focus takes effect only in the active window, and the test does not wait for the window
        // system to activate it. Without this line the text box might not hold the focus and the
        // test would prove nothing about it.
        QApplication::setActiveWindow(Of(f));
        QTest::keyClick(Of(f)->windowHandle(), Qt::Key_Escape);
        QVERIFY(!Of(f)->isVisible());
    }

    void typingUpdatesTheMessageAtEveryKeystroke() {
        StartedProgram p;
        Form1& f = p.form1();
        QApplication::setActiveWindow(Of(f));
        QTest::keyClick(Of(f)->windowHandle(), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(f.Text1()->Visible());
        // Clicked on the viewport because a scrolling text widget receives its mouse events there
        // and not on its frame.
        QTest::mouseClick(Of(*f.Text1())->viewport(),
                          Qt::LeftButton);  // the user clicks in to type
        QVERIFY(f.Text1()->HasFocus());
        QTest::keyClicks(QApplication::focusWidget(), "Hi");
        // The slice of 24 covers the 2 typed letters and a suffix of 22 characters, which must
        // follow them directly. It is read right after typing, before the box is hidden or
        // anything is confirmed.
        QCOMPARE(Module1::SmsText.view().substr(0, 24),
                 std::string("Hi") + Module1::SignatureSuffix);
        QTest::keyClick(Of(f)->windowHandle(), Qt::Key_T, Qt::ControlModifier);  // hiding keeps it
        QCOMPARE(Module1::SmsText.view().substr(0, 2), std::string("Hi"));
    }

    // Showing the text box leaves the keyboard focus where it was; the user clicks in to type.
    void showingTheTextBoxLeavesTheFocus_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("focusOnPreview");  // else nothing in the window has it
        QTest::newRow("ctrl+t with nothing focused") << "ctrl+t" << false;
        QTest::newRow("ctrl+t with the focus on a preview") << "ctrl+t" << true;
        QTest::newRow("C3 with nothing focused") << "C3" << false;
        QTest::newRow("C3 with the focus on a preview") << "C3" << true;
    }
    void showingTheTextBoxLeavesTheFocus() {
        QFETCH(QString, how);
        QFETCH(bool, focusOnPreview);
        StartedProgram p;
        Form1& f = p.form1();
        QApplication::setActiveWindow(Of(f));
        if (focusOnPreview) {
            Of(f.Pic2)->setFocusPolicy(Qt::StrongFocus);
            Of(f.Pic2)->setFocus();
        }
        // May be null, when nothing has the focus. Keeping the pointer lets one comparison after
        // the command serve both cases: null must stay null, and the preview must stay the focused
        // widget.
        QWidget* const focused = QApplication::focusWidget();
        QCOMPARE(focused != nullptr, focusOnPreview);
        if (how == "C3") {
            QTest::mouseClick(Of(f.C3), Qt::LeftButton);
        } else {
            QTest::keyClick(Of(f)->windowHandle(), Qt::Key_T, Qt::ControlModifier);
        }
        QVERIFY(f.Text1()->Visible());
        QCOMPARE(QApplication::focusWidget(), focused);
        QVERIFY(!f.Text1()->HasFocus());
        // The keys that follow are still the window's, not the message's.
        QTest::keyClick(Of(f)->windowHandle(), Qt::Key_A);
        QTest::keyClick(Of(f)->windowHandle(), Qt::Key_B);
        QVERIFY(f.Text1()->Text().empty());
    }

    void textBoxHolds99WithLineBreaksCountingTwo_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("kept");
        QTest::newRow("short text") << "hello"
                                    << "hello";
        QTest::newRow("109 characters keep 99") << QString(109, 'a') << QString(99, 'a');
        // 97 letters plus CR and LF make 99, so the break just fits and the b would be the 100th
        // character. The break set as a single \n reads back as \r\n.
        QTest::newRow("line break is CR LF and counts two")
            << QString(97, 'a') + "\nb" << QString(97, 'a') + "\r\n";
        // After 98 letters CR would be the 99th character and LF the 100th. The pair is never
        // split, so the break goes as a whole, and the b after it is not moved up into the free
        // place.
        QTest::newRow("break that would end on its first half is dropped")
            << QString(98, 'a') + "\nb" << QString(98, 'a');
    }
    void textBoxHolds99WithLineBreaksCountingTwo() {
        QFETCH(QString, set);
        QFETCH(QString, kept);
        StartedProgram p;
        Of(*p.form1().Text1())->setText(set);
        QCOMPARE(Of(*p.form1().Text1())->text(), kept);
    }

    void typingBeyondTheLimitIsRefused() {
        StartedProgram p;
        MessageTextBoxQt* t = Of(*p.form1().Text1());
        t->show();
        t->setText(QString(98, 'x'));
        t->moveCursor(QTextCursor::End);
        // The y is the 99th character and is taken, the z would be the 100th and is refused.
        QTest::keyClicks(t, "yz");
        QCOMPARE(t->text(), QString(98, 'x') + "y");
        QTest::keyClick(t, Qt::Key_Return);  // a line break would make 101
        QCOMPARE(t->text(), QString(98, 'x') + "y");
    }

    // Typed, pasted or dropped text is cut at the limit of the item it needs: Cyrillic (any
    // character of the Basic Multilingual Plane beyond ISO-8859-1) moves the text into the
    // Unicode item, which the hint line says once; a character beyond the plane is refused by
    // its name.
    void textBoxKeepsToTheItemItNeeds_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("how");  // type, paste or backspace (at the end)
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("unicode");
        // The limits behind these rows are 99 characters for ISO-8859-1 text and 38 for Unicode
        // text. With 95 here, 4 of the 8 pasted letters fit. In the next row 96 + "ab" gives 98,
        // and a break counting two would reach 100, so the paste ends before it.
        const QString full = QString(95, 'x');
        const QString cyrillic = QString::fromUtf8("Привет");
        const QString emojiHint = QStringLiteral("Refused: U+1F600 GRINNING FACE");
        QTest::newRow("a paste past 99 is cut at the limit") << full << "paste"
                                                             << "abcdefgh" << full + "abcd"
                                                             << "Text is full" << false;
        QTest::newRow("a paste with a line break counts it two") << full + "x"
                                                                 << "paste"
                                                                 << "ab\ncd" << full + "xab"
                                                                 << "Text is full" << false;
        QTest::newRow("a paste that fits is kept whole") << "Hi "
                                                         << "paste"
                                                         << "there"
                                                         << "Hi there"
                                                         << "Pelmora" << false;
        QTest::newRow("Latin-1 letters are typed as they are")
            << ""
            << "type" << QString::fromUtf8("Café £5") << QString::fromUtf8("Café £5") << "Pelmora"
            << false;
        // The hint says 4 although 9 characters are kept: it is written when the first Cyrillic
        // letter joins the three characters of "Hi ", and the letters typed after it do not renew
        // it.
        QTest::newRow("Cyrillic typed is kept and moves the text into the Unicode item")
            << "Hi "
            << "type" << cyrillic << "Hi " + cyrillic << "Unicode text: 4 characters" << true;
        QTest::newRow("the euro is beyond ISO-8859-1 too")
            << ""
            << "type" << QString::fromUtf8("5 €") << QString::fromUtf8("5 €")
            << "Unicode text: 3 characters" << true;
        // Six letters, a comma and a space take 8 of the 38 places, so 30 of the 40 x remain.
        // Pasted in one go, the hint counts the final 38.
        QTest::newRow("a paste of mixed text is cut at the Unicode limit")
            << ""
            << "paste" << cyrillic + ", " + QString(40, 'x') << cyrillic + ", " + QString(30, 'x')
            << "Unicode text: 38 characters" << true;
        QTest::newRow("typing at the Unicode limit is refused")
            << "Ж" + QString(37, 'x') << "type"
            << "y"
            << "Ж" + QString(37, 'x') << "Text is full" << true;
        // 36 characters plus the a make 37; a break counting two would give 39, so it is dropped
        // together with the b.
        QTest::newRow("a line break counts two in the Unicode limit")
            << "Ж" + QString(35, 'x') << "paste"
            << "a\nb"
            << "Ж" + QString(35, 'x') + "a"
            << "Text is full" << true;
        // The new letter would turn the whole text into Unicode text of 39 characters. It is
        // refused, and the text that stays is still ISO-8859-1.
        QTest::newRow("a Cyrillic letter finds no room after 38 Latin ones")
            << QString(38, 'x') << "type"
            << "Ж" << QString(38, 'x') << "Text is full" << false;
        QTest::newRow("deleting the last Cyrillic letter moves back to ISO-8859-1")
            << "Hi Ж"
            << "backspace"
            << ""
            << "Hi "
            << "Latin-1 text: 3 characters" << false;
        QTest::newRow("an emoji is refused by its name")
            << ""
            << "paste" << QString::fromUtf8("\U0001F600") << "" << emojiHint << false;
        QTest::newRow("mixed text with an emoji is refused whole")
            << "Hi"
            << "paste" << cyrillic + QString::fromUtf8(" \U0001F600") << "Hi" << emojiHint << false;
    }
    void textBoxKeepsToTheItemItNeeds() {
        QFETCH(QString, before);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, kept);
        QFETCH(QString, hint);
        QFETCH(bool, unicode);
        // Changes only the copy fetched for this row, so that the expected hint agrees with a
        // build that can give the code point but not the name.
        if (pelmora::CharacterName(0x1F600).empty()) {
            hint.remove(
                QStringLiteral(" GRINNING FACE"));  // a build without ICU names no character
        }
        StartedProgram p;
        Form1& f = p.form1();
        MessageTextBoxQt* t = Of(*f.Text1());
        t->show();
        t->setText(before);
        // Set after the starting text, since setText may itself have written a hint. Rows that
        // expect "Pelmora" thereby prove that the input wrote none.
        Of(f.L1)->setText(QStringLiteral("Pelmora"));
        t->moveCursor(QTextCursor::End);
        if (how == "paste") {
            QApplication::clipboard()->setText(input);
            t->paste();
        } else if (how == "backspace") {
            QTest::keyClick(t, Qt::Key_Backspace);
        } else {
            for (const QChar c : input) {  // as a keyboard of any layout types them
                // The key code is 0 and only the text is filled in, so the box has to go by the
                // text. One event is sent per UTF-16 unit, which suits the typed rows because
                // their characters all lie in the basic plane; the emoji rows paste instead.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(t, &press);
            }
        }
        QCOMPARE(t->text(), kept);
        QCOMPARE(Of(f.L1)->text(), hint);
        const pelmora::TextItem item = Module1::SmsItem();
        QCOMPARE(item.encoding == pelmora::TextEncoding::kUcs2, unicode);
        // The item holds its text in ucs2 or in latin1 depending on the encoding, so the matching
        // member is read. Only the leading part is compared, since more than the box's own text
        // may follow in the item.
        const QString carried =
            unicode ? QString::fromStdU16String(item.ucs2)
                    : QString::fromLatin1(item.latin1.data(), qsizetype(item.latin1.size()));
        QCOMPARE(carried.left(kept.size()), kept);
    }

    // With the last letter beyond ISO-8859-1 gone, the box holds 99 again.
    void latinLimitComesBackWithTheLastCyrillicLetter() {
        StartedProgram p;
        MessageTextBoxQt* t = Of(*p.form1().Text1());
        t->show();
        t->setText("Ж" + QString(37, 'x'));
        QCOMPARE(t->encoding(), pelmora::TextEncoding::kUcs2);
        // The Cyrillic letter stands first, so Delete at the start removes just that one and
        // leaves 37 Latin letters.
        t->moveCursor(QTextCursor::Start);
        QTest::keyClick(t, Qt::Key_Delete);
        QApplication::clipboard()->setText(QString(80, 'y'));
        t->moveCursor(QTextCursor::End);
        t->paste();
        // 37 + 62 = 99, so 62 of the 80 pasted letters are taken. Under the Unicode limit of 38 a
        // single one would have fitted.
        QCOMPARE(t->text(), QString(37, 'x') + QString(62, 'y'));
        QCOMPARE(t->encoding(), pelmora::TextEncoding::kLatin1);
    }

    // A hint wider than the line is drawn smaller, whole, rather than cut at both ends.
    void longHintsReadWhole_data() {
        QTest::addColumn<QString>("hint");
        QTest::newRow("the switch to the Unicode item") << "Unicode text: 38 characters";
        QTest::newRow("a refused character") << "Refused: U+1F600 GRINNING FACE";
    }
    void longHintsReadWhole() {
        QFETCH(QString, hint);
        StartedProgram p;
        QLabel* line = Of(p.form1().L1);
        line->setText(hint);
        const QImage drawn = line->grab().toImage();
        // Tells whether a pixel column holds dark, mostly opaque ink. The alpha test is needed
        // because a fully transparent pixel reads as black, with a gray value of 0, and would pass
        // for text.
        const auto inked = [&drawn](int x) {
            for (int y = 0; y < drawn.height(); ++y) {
                if (qAlpha(drawn.pixel(x, y)) > 128 && qGray(drawn.pixel(x, y)) < 64) {
                    return true;
                }
            }
            return false;
        };
        int ink = 0;
        for (int x = 0; x < drawn.width(); ++x) {
            ink += inked(x) ? 1 : 0;
        }
        // Two conditions that belong together: enough inked columns show that the hint was really
        // drawn and not shrunk to almost nothing, and the empty outermost columns show that no
        // letter runs into an edge.
        QVERIFY(ink > drawn.width() / 3);
        QVERIFY(!inked(0) && !inked(drawn.width() - 1));
    }

    void c3BeforeTypingSetsTheSignatureAndSpaces() {
        StartedProgram p;
        QTest::mouseClick(Of(p.form1().C3), Qt::LeftButton);
        // With no text typed the signature stands at the very front, followed by 99 spaces. The
        // whole view is compared, so its length is fixed as well.
        QCOMPARE(Module1::SmsText.view(), Module1::SignatureSuffix + std::string(99, ' '));
    }

    void convertWithoutPicture() {
        StartedProgram p;
        QTest::keyClick(Of(p.form1())->windowHandle(), Qt::Key_F4);
        // Comparing the whole list also shows that this is the only box: no second message follows
        // about a conversion.
        QCOMPARE(p.dialogs.messages, QStringList{"open bmp to convert"});
        QVERIFY(p.files().isEmpty());
    }

    void previewsShowThePictureAndSetPixelsUseButtonText() {
        StartedProgram p;
        // 336 bytes are 28 rows of 12: BMP rows are padded to a multiple of 4, so the 9 bytes of
        // pixels take 12. In 0x80 only the highest bit is set, which is the leftmost of its 8
        // pixels.
        QByteArray block(336, '\0');
        block[0] = char(0x80);  // first stored row, first pixel
        QVERIFY(Module1::LoadBitmap(p.write("a.bmp", block).toStdString()));
        const QColor dark = Of(p.form1().Pic1)->palette().color(QPalette::ButtonText);
        const QColor clear(255, 128, 64);
        // BMP files store the bottom row first, so the first stored pixel appears in Pic1 at the
        // bottom, y = 28, while Pic2 has it at the top, y = 1. Both previews start their pixels at
        // 1 and not at 0. The clear neighbours show that a single pixel was set and that it is not
        // mirrored into both rows.
        QCOMPARE(Of(p.form1().Pic1)->image().pixelColor(1, 28), dark);
        QCOMPARE(Of(p.form1().Pic1)->image().pixelColor(2, 28), clear);
        QCOMPARE(Of(p.form1().Pic2)->image().pixelColor(1, 1), dark);
        QCOMPARE(Of(p.form1().Pic2)->image().pixelColor(1, 28), clear);
    }

    void windowIsFramelessAtItsSizeWithSkinShape() {
        StartedProgram p;
        Form1& f = p.form1();
        const QWidget* w = Of(f);
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The window is larger than the skin, 312 by 340 against 198 by 278, so the mask has to
        // hide the rest. That is why (250, 300), inside the window but outside the skin, must not
        // belong to it.
        QCOMPARE(w->size(), QSize(312, 340));
        QCOMPARE(w->windowTitle(), QStringLiteral("Pelmora v1.01"));
        QCOMPARE(Of(f.pic)->geometry(), QRect(0, 0, 198, 278));
        QCOMPARE(Of(*f.Text1())->geometry(), QRect(40, 88, 116, 89));
        QCOMPARE(Of(f.c5)->geometry(), QRect(88, 248, 25, 25));
        QVERIFY(w->mask().contains(QPoint(100, 100)));
        QVERIFY(!w->mask().contains(QPoint(1, 1)));      // cyan corner
        QVERIFY(!w->mask().contains(QPoint(250, 300)));  // beyond the skin
    }
};

// Supplies main(), which creates the application object and runs the private slots, once per row
// where a _data slot exists. As the class with Q_OBJECT is declared in a .cpp file, the moc output
// is included right below; without it the class's meta-object code would not be linked.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
