// SPDX-License-Identifier: GPL-3.0-or-later
// The window in Russian: the texts it has always shown stay as they are, byte for byte, and
// only the added ones follow the user's language.
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include "GuiFixture.h"
#include "core/Translate.h"
#include "windows/form1/PhoneKeys.h"

namespace {

// The lines are parted by carriage returns alone. The F1 row adds one more, so the prefix check
// also proves that the sixth line ends where it should.
const QString kGivenHelp = QStringLiteral(
    "F1 - Help\rF2 - Swap Color\rF3 - Mirr Vert\rF4 - Convert to .smo\rCtrl+O - Open BMP "
    "file\rEsc - Exit Programm");
const QString kPrompt =
    QStringLiteral("Введите текст смс-ки латинскими буквами (не более 109 символов).");

}  // namespace

// The cases share one process, so the home folder and language set in initTestCase hold for all of
// them. Each case starts its own StartedProgram.
class LanguageTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // Both variables are set before StartTranslations and before a window exists, so the
        // user's own home and language do not decide the result.
        qputenv("HOME", home_.path().toLocal8Bit());
        qputenv("LANGUAGE", "ru");
        pelmora::StartTranslations();
        // Without the catalogue every check below would hold vacuously.
        QCOMPARE(QString::fromStdString(pelmora::Tr(phonekeys::StoreHint)),
                 QStringLiteral("Загрузить в телефон"));
    }

    void givenTextsStayAsTheyAre_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("box");
        QTest::newRow("F1's six lines") << int(Qt::Key_F1) << kGivenHelp + "\r";
        QTest::newRow("F4 with no picture")
            << int(Qt::Key_F4) << QStringLiteral("open bmp to convert");
        QTest::newRow("F2 with no picture")
            << int(Qt::Key_F2) << QStringLiteral("Open bmp file first");
    }
    void givenTextsStayAsTheyAre() {
        QFETCH(int, key);
        QFETCH(QString, box);
        StartedProgram p;
        QCOMPARE(Of(p.form1())->windowTitle(), QStringLiteral("Pelmora v1.01"));
        QCOMPARE(Of(p.form1().L1)->text(), QStringLiteral("Pelmora"));
        QTest::keyClick(Of(p.form1())->windowHandle(), Qt::Key(key));
        // A failed QCOMPARE leaves the function, so messages[0] below is read only when there is
        // exactly one box.
        QCOMPARE(p.dialogs.messages.size(), 1);
        QVERIFY2(p.dialogs.messages[0].startsWith(box), qPrintable(p.dialogs.messages[0]));
        // For F1, mid() skips the six given lines with their last \r, and section() cuts at the
        // next \r, leaving just the first added line.
        if (key == Qt::Key_F1) {
            // The added lines follow, in Russian.
            QCOMPARE(p.dialogs.messages[0].mid(box.size()).section('\r', 0, 0),
                     QStringLiteral("F5 - Загрузить в телефон"));
        }
    }

    void hotSpotHintsStayAsTheyAre() {
        StartedProgram p;
        QTest::mouseMove(Of(p.form1().C1), Of(p.form1().C1)->rect().center());
        QCOMPARE(Of(p.form1().L1)->text(), QStringLiteral("Open bmp file"));
    }

    // F6's own texts are Russian, and a refusal starts with a capital letter in Cyrillic too.
    void sendDialogSpeaksRussian() {
        QTemporaryDir phone;
        QFile rc(home_.filePath(".gammurc"));
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write("[gammu]\nmodel = dummy\nconnection = none\ndevice = " +
                 phone.path().toLocal8Bit() + "\n");
        // Closing flushes the settings to disk before F6 needs them.
        rc.close();
        // The guard runs even when a check returns early, so the dummy phone's settings do not
        // leak into the next case.
        const auto removeRc = qScopeGuard([&rc] { rc.remove(); });
        StartedProgram p(std::string(), {"abc"});
        // F6 needs a picture: without one it shows "Open bmp file first" and never asks for a
        // number.
        QVERIFY(
            Module1::LoadBitmap(p.write("a.bmp", StartedProgram::countingBlock()).toStdString()));
        QTest::keyClick(Of(p.form1())->windowHandle(), Qt::Key_F6);
        QCOMPARE(p.dialogs.prompts,
                 QStringList{QStringLiteral(
                     "На какой номер отправить? Цифры, для международного номера — с + впереди.")});
        QCOMPARE(p.dialogs.messages.size(), 1);
        QVERIFY2(p.dialogs.messages[0].startsWith(
                     QStringLiteral("Номер получателя \"abc\" — не телефонный номер")),
                 qPrintable(p.dialogs.messages[0]));
    }

    // The first program only provides a folder for logo.bmp. It is ended before the second starts,
    // but its fixture stays in scope while the file is needed.
    void startUpPromptAndReportStayAsTheyAre() {
        StartedProgram empty;
        const QString path = empty.write("logo.bmp", StartedProgram::countingBlock());
        empty.program.reset();
        // No key is pressed: the path on the command line alone leads to the prompt, which
        // "Privet" answers, and then to the report.
        StartedProgram p(mMain::CommandLineText({path.toStdString()}), {"Privet"});
        QCOMPARE(p.dialogs.prompts, QStringList{kPrompt});
        QCOMPARE(p.dialogs.messages.size(), 1);
        // The text between the two halves varies from run to run, so only the fixed wording is
        // compared.
        QVERIFY2(p.dialogs.messages[0].startsWith("Converted to < ") &&
                     p.dialogs.messages[0].endsWith(" >. Load to phone now and send as sms."),
                 qPrintable(p.dialogs.messages[0]));
    }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
