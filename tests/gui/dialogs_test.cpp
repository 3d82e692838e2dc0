// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "GuiFixture.h"
#include "shell/qt/DialogsQt.h"
#include "windows/form1/PhoneKeys.h"

namespace {

// Runs check on the modal box once it is up, then lets close end it.
void WhenModal(std::function<void(QWidget*)> check) {
    // A modal box blocks its caller in an event loop of its own, so this has to be called before
    // the box is opened; the timer then fires inside that loop. check is copied into the timer,
    // since this function has long returned by then, and it must end the box or the blocked call
    // never returns.
    QTimer::singleShot(0, [check] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) {
            // The box may not be up at the first try. Looking again every 10 ms avoids guessing
            // how long it takes.
            QTimer::singleShot(10, [check] { WhenModal(check); });
            return;
        }
        check(box);
    });
}

}  // namespace

// Tests the real boxes, not the recorded ones that StartedProgram hands to the program. The first
// two tests need no main window and pass a null parent.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void messageBoxHasNoIconOnlyOkAndShowsHelpLineByLine() {
        QtDialogs dialogs;
        QString text;
        QString title;
        // The starting values differ from those expected (NoIcon is 0), so the test fails if the
        // check below never ran.
        int icon = -1;
        int buttons = 0;
        WhenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box != nullptr);
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttons = int(box->buttons().size());
            // Clicked last, after everything has been read, because it ends the box and lets
            // MsgBox return.
            box->button(QMessageBox::Ok)->click();
        });
        dialogs.MsgBox(nullptr, form1text::Help());
        QCOMPARE(title, QStringLiteral("Pelmora"));
        QCOMPARE(icon, int(QMessageBox::NoIcon));
        QCOMPARE(buttons, 1);
        QCOMPARE(text.split('\n').size(), 13);
        QCOMPARE(text.split('\n').at(5), QStringLiteral("Esc - Exit Programm"));
    }

    void inputBox_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("answer");
        QTest::newRow("OK gives the text") << true << "See you";
        QTest::newRow("Cancel gives an empty text") << false << "";
    }
    void inputBox() {
        QFETCH(bool, ok);
        QFETCH(QString, answer);
        QtDialogs dialogs;
        QString title;
        QString label;
        WhenModal([&](QWidget* w) {
            auto* box = qobject_cast<QInputDialog*>(w);
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            label = box->labelText();
            // The text is filled in for both rows, so the Cancel row shows that what was typed is
            // dropped.
            box->setTextValue("See you");
            ok ? box->accept() : box->reject();
        });
        const QString prompt = QString::fromUtf8(Module1::TextPrompt);
        QCOMPARE(QString::fromStdString(dialogs.InputBox(nullptr, prompt.toStdString())), answer);
        QCOMPARE(title, QStringLiteral("Pelmora"));
        QCOMPARE(label, prompt);
    }

    // A box over the window opens centred on the phone that shows, not on the rectangle
    // around it nor at the screen's corner.
    void boxesCentreOnThePhone_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("the number prompt") << "input";
        QTest::newRow("a report") << "message";
    }
    void boxesCentreOnThePhone() {
        QFETCH(QString, box);
        StartedProgram p;
        Form1& f = p.form1();
        // Moved off the corner, so a box placed there by default can't pass by chance.
        Of(f)->move(60, 40);
        QVERIFY(QTest::qWaitForWindowExposed(Of(f)));
        // The phone covers only part of the window. The rectangle runs from 4 to 194 across and 0
        // to 274 down, so its centre is 99,137 in the window, then turned into a place on the
        // screen.
        const QPoint phone = Of(f)->mapToGlobal(QRect(4, 0, 191, 275).center());
        QtDialogs dialogs;
        QRect seen;
        WhenModal([&](QWidget* w) {
            // Read while the box is still up. Closing it counts as Cancel in the prompt and as OK
            // in a message with that one button.
            seen = w->geometry();
            w->close();
        });
        if (box == "input") {
            (void)dialogs.InputBox(&f, phonekeys::NumberPrompt);
        } else {
            dialogs.MsgBox(&f, "Loaded to phone: Inbox (folder 1), locations 1, 2, 3.");
        }
        // Within a frame's width: the window system adds the frame after the box is placed.
        const QPoint off = seen.center() - phone;
        // With the phone's centre at 159,177, for example, a box centred from 155 to 163 across
        // and 173 to 181 down passes.
        QVERIFY2(std::abs(off.x()) <= 4 && std::abs(off.y()) <= 4,
                 qPrintable(QString("box at %1,%2 %3x%4, phone centre %5,%6")
                                .arg(seen.x())
                                .arg(seen.y())
                                .arg(seen.width())
                                .arg(seen.height())
                                .arg(phone.x())
                                .arg(phone.y())));
    }

    // Where the window system does not move windows, the window follows the mouse.
    void leftButtonOnSkinDragsTheWindow() {
        StartedProgram p;
        Form1& f = p.form1();
        const QPoint start = Of(f)->pos();
        QWidget* pic = Of(f.pic);
        QCursor::setPos(pic->mapToGlobal(QPoint(100, 20)));  // where a real pointer would be
        // From 100,20 to 130,60 the mouse goes 30 right and 40 down, and the window has to move by
        // just that.
        QTest::mousePress(pic, Qt::LeftButton, {}, QPoint(100, 20));
        QTest::mouseMove(pic, QPoint(130, 60));
        // The window has moved by now, so the same point in pic lies 30,40 further on the screen.
        // The release must not be taken as another move.
        QTest::mouseRelease(pic, Qt::LeftButton, {}, QPoint(130, 60));
        QCOMPARE(Of(f)->pos(), start + QPoint(30, 40));
        // After the release, moving the mouse no longer moves it.
        QTest::mouseMove(pic, QPoint(10, 10));
        QCOMPARE(Of(f)->pos(), start + QPoint(30, 40));
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
