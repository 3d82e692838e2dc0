// SPDX-License-Identifier: GPL-3.0-or-later
// The forms runtime on Qt, through its own API and the real widgets: what a window written on
// it relies on (event arguments, closing, modality, timers, calls from other threads).
#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>
#include <thread>
#include <vector>

#include "shell/controls/Form.h"
#include "shell/controls/PictureBox.h"
#include "shell/controls/Timer.h"
#include "shell/controls/UiThread.h"
#include "shell/qt/QtWidget.h"

using qtwidget::Of;

namespace {

// A form that records its events; with keep set its close box and Unload leave it open.
class Recorder : public Form {
public:
    explicit Recorder(BorderStyle style = BorderStyle::Sizable) : Form(style), box(this) {
        box.Move(0, 0, 1500, 1500);
        box.MouseDown = [this](int button, int shift, int x, int y) {
            mouse.push_back({button, shift, x, y});
        };
        box.MouseMove = [this](int buttons, int shift, int x, int y) {
            moves.push_back({buttons, shift, x, y});
        };
    }
    void Form_KeyDown(int KeyCode, int Shift) override { keys.push_back({KeyCode, Shift}); }
    void Form_QueryUnload(bool& cancel) override { cancel = keep; }
    void Form_Unload() override { ++unloads; }

    struct Mouse {
        int button, shift, x, y;
        friend bool operator==(const Mouse&, const Mouse&) = default;
    };
    PictureBox box;
    std::vector<std::pair<int, int>> keys;
    std::vector<Mouse> mouse;
    std::vector<Mouse> moves;
    bool keep = false;
    int unloads = 0;
};

}  // namespace

Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
Q_DECLARE_METATYPE(Qt::MouseButton)

class FormsTest : public QObject {
    Q_OBJECT

private slots:
    // The key preview passes Windows key codes and VB's shift state; other keys stay away.
    void keyPreviewGivesWindowsCodes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("keyCode");  // 0: the form hears nothing
        QTest::addColumn<int>("shift");
        const auto none = Qt::KeyboardModifiers();
        QTest::newRow("F1") << int(Qt::Key_F1) << none << 112 << 0;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << none << 27 << 0;
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << 79 << vbCtrlMask;
        QTest::newRow("Shift+Alt+F12") << int(Qt::Key_F12) << (Qt::ShiftModifier | Qt::AltModifier)
                                       << 123 << (vbShiftMask | vbAltMask);
        QTest::newRow("a digit") << int(Qt::Key_5) << none << 53 << 0;
        QTest::newRow("an arrow key is not passed on") << int(Qt::Key_Left) << none << 0 << 0;
    }
    void keyPreviewGivesWindowsCodes() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, keyCode);
        QFETCH(int, shift);
        Recorder form;
        form.SetKeyPreview(true);
        form.Show();
        QTest::keyClick(Of(form)->windowHandle(), Qt::Key(key), modifiers);
        using Keys = std::vector<std::pair<int, int>>;
        const Keys expected = keyCode == 0 ? Keys{} : Keys{{keyCode, shift}};
        QCOMPARE(form.keys, expected);
    }

    // Mouse events come with VB's button and shift numbers and the box's own pixels.
    void mouseEventsGiveVbArguments_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("vbButton");
        QTest::addColumn<int>("vbShift");
        QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << vbLeftButton << 0;
        QTest::newRow("right with shift")
            << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << vbRightButton
            << vbShiftMask;
        QTest::newRow("middle with ctrl and alt")
            << Qt::MiddleButton << (Qt::ControlModifier | Qt::AltModifier) << vbMiddleButton
            << (vbCtrlMask | vbAltMask);
    }
    void mouseEventsGiveVbArguments() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, vbButton);
        QFETCH(int, vbShift);
        Recorder form;
        form.Show();
        QTest::mousePress(Of(form.box), button, modifiers, QPoint(7, 9));
        QTest::mouseMove(Of(form.box), QPoint(8, 11));
        QTest::mouseRelease(Of(form.box), button, modifiers, QPoint(8, 11));
        QCOMPARE(form.mouse, (std::vector<Recorder::Mouse>{{vbButton, vbShift, 7, 9}}));
        QVERIFY(!form.moves.empty());
        QCOMPARE(form.moves.back().x, 8);
        QCOMPARE(form.moves.back().y, 11);
    }

    // Places and sizes are twips; a form without a frame keeps the size it was given.
    void placesAreTwips() {
        Recorder form(Form::BorderStyle::None);
        form.Move(0, 0, 4680, 5100);
        form.box.Move(150, 300, 450, 600);
        QCOMPARE(Of(form.box)->geometry(), QRect(10, 20, 30, 40));
        QCOMPARE(form.box.Left(), 150);
        QCOMPARE(form.box.Height(), 600);
        QCOMPARE(Of(form)->minimumSize(), QSize(312, 340));
        QCOMPARE(Of(form)->maximumSize(), QSize(312, 340));
    }

    // Form_QueryUnload can keep a form open; otherwise Form_Unload runs once and it hides.
    void queryUnloadDecidesWhetherTheFormCloses() {
        Recorder form;
        form.Show();
        form.keep = true;
        form.Unload();
        QVERIFY(form.Visible());
        QCOMPARE(form.unloads, 0);
        form.keep = false;
        form.Unload();
        QVERIFY(!form.Visible());
        QCOMPARE(form.unloads, 1);
    }

    // A modal form takes the program's input until it unloads, then ShowModal returns.
    void showModalReturnsOnceTheFormHasUnloaded() {
        Recorder owner;
        owner.Show();
        Recorder modal;
        modal.SetOwner(owner);
        QWidget* activeWhileShown = nullptr;
        QTimer::singleShot(0, [&] {
            activeWhileShown = QApplication::activeModalWidget();
            modal.Unload();
        });
        modal.ShowModal();
        QCOMPARE(activeWhileShown, Of(modal));
        QCOMPARE(modal.unloads, 1);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void timerFiresWhileEnabledAndStopsWithItsForm() {
        auto form = std::make_unique<Recorder>();
        Timer timer(*form);
        int ticks = 0;
        timer.OnTimer = [&ticks] { ++ticks; };
        timer.SetInterval(5);
        QVERIFY(!timer.Enabled());
        timer.SetEnabled(true);
        QTRY_VERIFY(ticks >= 3);
        timer.SetEnabled(false);
        const int stopped = ticks;
        QTest::qWait(30);
        QCOMPARE(ticks, stopped);
        timer.SetEnabled(true);
        form.reset();
        QVERIFY(!timer.Enabled());
    }

    // Calls posted from another thread run on the forms' thread, in order; a call for a
    // control that has gone by then does not run at all.
    void callsFromAnotherThreadRunInOrderOnTheFormsThread() {
        Recorder form;
        auto gone = std::make_unique<Recorder>();
        std::vector<int> ran;
        bool onFormsThread = true;
        bool ranForGone = false;
        QThread* const formsThread = QThread::currentThread();
        std::thread worker([&] {
            for (int i = 0; i < 50; ++i) {
                RunOnUiThread(form, [&, i] {
                    onFormsThread = onFormsThread && QThread::currentThread() == formsThread;
                    ran.push_back(i);
                });
            }
            RunOnUiThread(*gone, [&ranForGone] { ranForGone = true; });
        });
        worker.join();
        gone.reset();
        QTRY_COMPARE(ran.size(), std::size_t(50));
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(ran[std::size_t(i)], i);
        }
        QVERIFY(onFormsThread);
        QVERIFY(!ranForGone);
    }
};

QTEST_MAIN(FormsTest)
#include "forms_test.moc"
