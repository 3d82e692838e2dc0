// SPDX-License-Identifier: GPL-3.0-or-later
// F5 and F6 use the phone off the window's event thread: with a modem that never answers
// (a pseudo-terminal behind ~/.gammurc) the window keeps running under the progress box and
// Cancel stops the call at once; with gammu's dummy phone the parts go through as before.
// The picture and the text stay as they were either way.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "GuiFixture.h"
#include "windows/form1/PhoneProgress.h"

namespace {

enum class Phone { Silent, Dummy };

// A pseudo-terminal whose far end never says anything: a modem that is plugged in and dead.
class SilentModem {
public:
    SilentModem() : fd_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0) {
            qFatal("no pseudo-terminal");
        }
    }
    ~SilentModem() { close(fd_); }
    SilentModem(const SilentModem&) = delete;
    SilentModem& operator=(const SilentModem&) = delete;
    [[nodiscard]] QString device() const { return QString::fromLocal8Bit(ptsname(fd_)); }

private:
    int fd_;
};

int Count(const QString& text, const QString& what) {
    return static_cast<int>(text.count(what));
}

}  // namespace

Q_DECLARE_METATYPE(Phone)

class PhoneProgressTest : public QObject {
    Q_OBJECT

    QString home_ = qEnvironmentVariable("HOME");

private slots:
    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Phone>("phone");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("parts");  // stored in the inbox, or handed to gammu to send
        const QStringList to{"+441234567890"};
        QTest::newRow("f5 on a silent modem: Cancel stops it, nothing is stored")
            << int(Qt::Key_F5) << Phone::Silent << QStringList()
            << "Cancelled while connecting to the phone. Nothing was stored." << 0;
        QTest::newRow("f6 on a silent modem: Cancel stops it, nothing goes out")
            << int(Qt::Key_F6) << Phone::Silent << to
            << "Cancelled while connecting to the phone. Nothing went out." << 0;
        QTest::newRow("f5 on the dummy phone stores three parts under the box")
            << int(Qt::Key_F5) << Phone::Dummy << QStringList()
            << "Loaded to phone: Inbox (folder 1), locations 1, 2, 3." << 3;
        QTest::newRow("f6 on the dummy phone sends three parts under the box")
            << int(Qt::Key_F6) << Phone::Dummy << to
            << "Sent to +441234567890 as sms: message references 255, 255, 255." << 3;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(Phone, phone);
        QFETCH(QStringList, answers);
        QFETCH(QString, message);
        QFETCH(int, parts);
        const QString folder = home_ + "/" + QTest::currentDataTag();
        const QString device = folder + "/phone";
        QVERIFY(QDir().mkpath(device));
        const SilentModem modem;
        {
            QFile rc(home_ + "/.gammurc");
            QVERIFY(rc.open(QIODevice::WriteOnly | QIODevice::Truncate));
            rc.write((phone == Phone::Silent
                          ? "[gammu]\ndevice = " + modem.device() + "\nconnection = at\n"
                          : "[gammu]\ndevice = " + device +
                                "\nconnection = none\nmodel = dummy\nlogfile = " + folder +
                                "/gammu.log\nlogformat = textall\n")
                         .toUtf8());
        }
        StartedProgram p(std::string(), answers);
        QVERIFY(
            Module1::LoadBitmap(p.write("a.bmp", StartedProgram::countingBlock()).toStdString()));
        Module1::SetSmsText("From the window");
        const std::string image = Module1::ImageData;
        const auto text = Module1::SmsText.bytes();

        // The event loop while the call runs: a timer that ticks, and a user who waits a
        // moment, reads the box and presses Cancel.
        int ticks = 0;
        int ticksWithBox = 0;
        QString lineSeen;
        QString lineAfterCancel;
        QPoint boxOffCentre;
        QTimer user;
        user.setInterval(20);
        connect(&user, &QTimer::timeout, [&] {
            ++ticks;
            PhoneProgress* box = PhoneProgress::Showing();
            if (box == nullptr || !box->Visible()) {
                return;
            }
            ++ticksWithBox;
            if (phone == Phone::Silent && ticksWithBox == 10) {
                // The window under the box takes no keys: a second F5 or F6 starts nothing.
                QTest::keyClick(Of(p.form1())->windowHandle(), Qt::Key(key));
                lineSeen = QString::fromStdString(box->line());
                // Centred on the phone that shows, as every box over the window is.
                boxOffCentre = Of(*box)->geometry().center() -
                               Of(p.form1())->mapToGlobal(QRect(4, 0, 191, 275).center());
                QPushButton* cancel = Of(box->btnCancel);
                QVERIFY(cancel != nullptr && cancel->text() == "Cancel");
                QTest::mouseClick(cancel, Qt::LeftButton);
                lineAfterCancel = QString::fromStdString(box->line());
            }
        });
        user.start();
        QElapsedTimer took;
        took.start();
        QTest::keyClick(Of(p.form1())->windowHandle(), Qt::Key(key));
        user.stop();

        QCOMPARE(p.dialogs.messages, QStringList{message});
        QCOMPARE(p.dialogs.prompts.size(), key == Qt::Key_F6 ? 1 : 0);
        if (phone == Phone::Silent) {
            QVERIFY2(ticksWithBox >= 10, qPrintable(QString::number(ticksWithBox)));
            QCOMPARE(lineSeen, QString("Connecting to the phone..."));
            QCOMPARE(lineAfterCancel, QString(PhoneProgress::kCancelling));
            QVERIFY2(std::abs(boxOffCentre.x()) <= 4 && std::abs(boxOffCentre.y()) <= 4,
                     qPrintable(QString("%1,%2 off").arg(boxOffCentre.x()).arg(boxOffCentre.y())));
            QVERIFY2(took.elapsed() < 10000, qPrintable(QString::number(took.elapsed())));
        }
        const int arrived =
            key == Qt::Key_F5
                ? static_cast<int>(QDir(device + "/sms/1").entryList(QDir::Files).size())
                : [&] {
                      QFile log(folder + "/gammu.log");
                      return log.open(QIODevice::ReadOnly)
                                 ? Count(QString::fromUtf8(log.readAll()), "SMS Submit")
                                 : 0;
                  }();
        QCOMPARE(arrived, parts);
        QCOMPARE(Module1::ImageData, image);
        QVERIFY(Module1::SmsText.bytes() == text);
        QVERIFY(PhoneProgress::Showing() == nullptr);
    }

    // The lines a call reports from its own thread reach the box, and the call sees Cancel.
    void progressLinesReachTheBoxAndCancelReachesTheCall() {
        StartedProgram p;
        QStringList seen;
        std::atomic<bool> firstSeen = false;
        QTimer user;
        user.setInterval(20);
        connect(&user, &QTimer::timeout, [&] {
            PhoneProgress* box = PhoneProgress::Showing();
            if (box == nullptr ||
                (!seen.isEmpty() && seen.back() == QString::fromStdString(box->line()))) {
                return;
            }
            seen << QString::fromStdString(box->line());
            firstSeen = true;
            if (QString::fromStdString(box->line()).startsWith("Part 1 ")) {
                QTest::mouseClick(Of(box->btnCancel), Qt::LeftButton);
                seen << QString::fromStdString(box->line());
            }
        });
        user.start();
        bool sawCancel = false;
        phonekeys::RunOffTheEventThread(
            &p.form1(), "Connecting to the phone...",
            [&](pelmora::phone::Cancel& cancel, const phonekeys::ProgressLine& progress) {
                for (int wait = 0; wait < 500 && !firstSeen; ++wait) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                progress("Part 1 of 3 stored at location 7");
                for (int wait = 0; wait < 500 && !cancel.Requested(); ++wait) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                sawCancel = cancel.Requested();
            });
        user.stop();
        QVERIFY(sawCancel);
        QCOMPARE(seen,
                 (QStringList{"Connecting to the phone...", "Part 1 of 3 stored at location 7",
                              PhoneProgress::kCancelling}));
    }
};

// A home and XDG folders of the test's own from before the application starts, as Qt reads
// XDG_RUNTIME_DIR then; the test's ~/.gammurc names the phone.
int main(int argc, char** argv) {
    const QTemporaryDir home;
    const QString runtime = home.path() + "/run";
    if (!home.isValid() || !QDir().mkpath(runtime) ||
        !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        return 1;
    }
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    const QApplication app(argc, argv);
    PhoneProgressTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "phone_progress_test.moc"
