// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded random use of the window: keys from the key table, hot-spot clicks, the text box
// shown, hidden and typed into, the Open File window opened and closed with and without a
// path, drawing on the phone preview, undo and redo, and loads of good and bad files in
// between. After every event the picture is whole or absent and no command showed more than
// one box. MONKEY_SEED and MONKEY_EVENTS change the run; CI uses the fixed default.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <random>

#include "GuiFixture.h"
#include "windows/cd/cd.h"

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void randomUse() {
        const unsigned seed = qEnvironmentVariableIsSet("MONKEY_SEED")
                                  ? qEnvironmentVariable("MONKEY_SEED").toUInt()
                                  : 20261222U;
        const int events = qEnvironmentVariableIsSet("MONKEY_EVENTS")
                               ? qEnvironmentVariable("MONKEY_EVENTS").toInt()
                               : 10000;
        qInfo("monkey seed %u, %d events", seed, events);
        std::mt19937 random(seed);
        auto pick = [&random](int n) { return int(random() % unsigned(n)); };

        StartedProgram p;
        Form1& f = p.form1();
        const QStringList files = {
            p.write("good.bmp", StartedProgram::countingBlock()),
            p.write("other.bmp", QByteArray(400, char(0x5A))),
            p.write("short.bmp", QByteArray(335, 'x')),
            p.write("empty.bmp", QByteArray()),
            p.folder.filePath("missing.bmp"),
            p.folder.path(),
        };
        const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
            {Qt::Key_Escape, {}},
            {Qt::Key_F1, {}},
            {Qt::Key_F2, {}},
            {Qt::Key_F3, Qt::ShiftModifier},
            {Qt::Key_F4, {}},
            {Qt::Key_O, Qt::ControlModifier},
            {Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_T, Qt::ControlModifier},
            {Qt::Key_Z, Qt::ControlModifier},
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_Y, Qt::ControlModifier},
            {Qt::Key_I, Qt::ControlModifier},  // the recorded file dialog is cancelled
            {Qt::Key_A, {}},
        };
        const QList<QWidget*> spots = {Of(f.C1), Of(f.C2), Of(f.C3), Of(f.C4), Of(f.c5), Of(f.C6)};

        for (int event = 0; event < events; ++event) {
            const auto boxesBefore = p.dialogs.messages.size();
            QString what;
            if (!Of(f)->isVisible()) {
                Of(f)->show();  // closed by the last event: start using it again
            }
            if (cd* d = f.openFileWindow()) {
                // The Open File window is up: fill in a name or not, then close it somehow.
                switch (pick(4)) {
                    case 0:
                        Of(d->FileName)->setText(files[pick(int(files.size()))]);
                        what = "open file: name a file";
                        break;
                    case 1:
                        QTest::mouseClick(Of(d->btnOpen), Qt::LeftButton);
                        what = "open file: Open";
                        break;
                    case 2:
                        QTest::mouseClick(Of(d->btnCancel), Qt::LeftButton);
                        what = "open file: Cancel";
                        break;
                    default:
                        Of(*d)->close();
                        what = "open file: close box";
                }
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            } else {
                switch (pick(6)) {
                    case 0: {
                        const auto& [key, modifiers] = keys[pick(int(keys.size()))];
                        QTest::keyClick(Of(f)->windowHandle(), key, modifiers);
                        what = QString("key %1").arg(key, 0, 16);
                        break;
                    }
                    case 1:
                        QTest::mouseClick(spots[pick(int(spots.size()))], Qt::LeftButton);
                        what = "hot spot";
                        break;
                    case 2:
                        if (f.Text1()->Visible()) {
                            f.Text1()->SetFocus();
                            QTest::keyClicks(Of(*f.Text1()),
                                             QString(pick(30), QChar('a' + pick(26))));
                            what = "typing";
                        } else {
                            QTest::mouseClick(Of(f.C3), Qt::LeftButton);
                            what = "text box";
                        }
                        break;
                    case 3:
                        Module1::LoadBitmap(files[pick(int(files.size()))].toStdString());
                        what = "load";
                        break;
                    case 4: {
                        // A click or a short stroke on the phone preview, inside or off its grid.
                        const QPoint from(pick(75), pick(31));
                        QTest::mousePress(Of(f.Pic2), Qt::LeftButton, {}, from);
                        QTest::mouseMove(Of(f.Pic2), QPoint(pick(75), pick(31)));
                        QTest::mouseRelease(Of(f.Pic2), Qt::LeftButton, {}, from);
                        what = "drawing";
                        break;
                    }
                    default:
                        QTest::mouseMove(Of(f.pic), QPoint(pick(198), pick(278)));
                        what = "mouse move";
                }
            }
            const std::size_t size = Module1::ImageData.size();
            if (size != 0 && size != 252) {
                QFAIL(qPrintable(
                    QString("event %1 (%2): picture of %3 bytes").arg(event).arg(what).arg(size)));
            }
            if (p.dialogs.messages.size() > boxesBefore + 1) {
                QFAIL(qPrintable(QString("event %1 (%2) showed %3 boxes: %4")
                                     .arg(event)
                                     .arg(what)
                                     .arg(p.dialogs.messages.size() - boxesBefore)
                                     .arg(p.dialogs.messages.mid(int(boxesBefore)).join(" | "))));
            }
        }
    }
};

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
