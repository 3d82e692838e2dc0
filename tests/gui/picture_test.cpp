// SPDX-License-Identifier: GPL-3.0-or-later
// The picture beyond the loader: drawing on the phone preview, undo and redo, and files
// dropped on the phone or chosen with Ctrl+I (pictures imported, stored messages reopened).
#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include <QLineEdit>
#include "GuiFixture.h"

#include "core/GammuBackup.h"
#include "core/Latin1.h"
#include "core/Layout.h"
#include "core/Pdu.h"
#include "core/PictureRows.h"
#include "core/StoredMessage.h"
#include "core/StoredMessageReader.h"
#include "core/Transliteration.h"
#include "windows/cd/cd.h"

namespace {

using Pixels = QList<QPoint>;

// Where a pixel of the picture lands in the stored file, from the record layout: the first
// 124 picture bytes follow record 2's bitmap header, the rest fill record 3's payload.
std::pair<int, uchar> FileBitOf(QPoint pixel) {
    const int index = (pixel.y() - 1) * 9 + (pixel.x() - 1) / 8;
    const int offset = index < 124 ? 233 + index : 405 + (index - 124);
    return {offset, uchar(0x80U >> unsigned((pixel.x() - 1) % 8))};
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Converts with F4 and gives the bytes written (the newest stored file in the folder).
QByteArray Convert(StartedProgram& p) {
    QTest::keyClick(Of(p.form1())->windowHandle(), Qt::Key_F4);
    const QStringList written =
        QDir(p.folder.path()).entryList({"*-out.smi"}, QDir::Files, QDir::Time);
    return written.isEmpty() ? QByteArray() : ReadAll(p.folder.filePath(written.first()));
}

void DropUrls(Form1& form1, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 130), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Of(form1), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 130), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Of(form1), &drop);
    QTest::qWait(20);  // the file is opened once the drop is over
}

void Drop(Form1& form1, const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    DropUrls(form1, urls);
}

void Click(Form1& f, QPoint pixel) {
    QTest::mouseClick(Of(f.Pic2), Qt::LeftButton, {}, pixel);
}

void Key(Form1& f, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(Of(f)->windowHandle(), key, modifiers);
}

// A program with the counting picture loaded and a text typed.
struct Loaded : StartedProgram {
    Loaded() {
        if (!Module1::LoadBitmap(write("a.bmp", countingBlock()).toStdString())) {
            qFatal("cannot load the picture");
        }
        Of(*form1().Text1())->setText(QStringLiteral("Meet at 8"));
    }
};

// pelmora-cli beside the window, for the pictures it reads the same way.
QByteArray Cli(const QStringList& arguments) {
    QProcess cli;
    cli.start(qEnvironmentVariable("PELMORA_CLI"), arguments);
    if (!cli.waitForFinished(10000) || cli.exitCode() != 0) {
        qWarning("pelmora-cli %s: %s", qPrintable(arguments.join(' ')),
                 cli.readAllStandardError().constData());
        return {};
    }
    return cli.readAllStandardOutput();
}

// A greyish picture with shapes, so scaling and dithering both show.
QImage Drawing(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 90, 90));
    painter.drawEllipse(QRect(width / 8, height / 8, width / 2, height * 3 / 4));
    painter.setBrush(Qt::black);
    painter.drawRect(QRect(width * 5 / 8, height / 4, width / 4, height / 2));
    return image;
}

// The phone preview as pelmora-cli preview prints a picture: '#' dark, '.' clear.
QByteArray PreviewText(const PictureBox& box) {
    const PictureBoxQt& pic2 = *Of(box);
    const QColor dark = pic2.palette().color(QPalette::ButtonText);
    QByteArray text;
    for (int y = 1; y <= 28; ++y) {
        for (int x = 1; x <= 72; ++x) {
            text += pic2.image().pixelColor(x, y) == dark ? '#' : '.';
        }
        text += '\n';
    }
    return text;
}

}  // namespace

class PictureTest : public QObject {
    Q_OBJECT

private slots:
    // Clicks flip pixels, Ctrl+Z takes the last ones back, and F4 writes what is left.
    void clicksAndUndoReachTheFile_data() {
        QTest::addColumn<Pixels>("clicks");
        QTest::addColumn<int>("undos");
        QTest::addColumn<Pixels>("flipped");
        QTest::newRow("three clicks, two undos leave the first pixel flipped")
            << Pixels{{5, 3}, {40, 20}, {72, 28}} << 2 << Pixels{{5, 3}};
        QTest::newRow("three clicks on one pixel, two undos leave it flipped")
            << Pixels{{9, 14}, {9, 14}, {9, 14}} << 2 << Pixels{{9, 14}};
        QTest::newRow("corners of the picture") << Pixels{{1, 1}, {72, 1}, {1, 28}, {72, 28}} << 0
                                                << Pixels{{1, 1}, {72, 1}, {1, 28}, {72, 28}};
        QTest::newRow("outside the grid nothing flips")
            << Pixels{{0, 5}, {73, 5}, {5, 0}, {5, 29}} << 0 << Pixels{};
        QTest::newRow("undo past the clicks keeps the loaded picture")
            << Pixels{{10, 10}} << 3 << Pixels{};
    }
    void clicksAndUndoReachTheFile() {
        QFETCH(Pixels, clicks);
        QFETCH(int, undos);
        QFETCH(Pixels, flipped);
        Loaded p;
        Form1& f = p.form1();
        const QByteArray before = Convert(p);
        for (const QPoint& at : clicks) {
            Click(f, at);
        }
        for (int i = 0; i < undos; ++i) {
            Key(f, Qt::Key_Z);
        }
        QByteArray expected = before;
        for (const QPoint& at : flipped) {
            const auto [offset, bit] = FileBitOf(at);
            expected[offset] = char(uchar(expected[offset]) ^ bit);
        }
        QCOMPARE(Convert(p), expected);
        QVERIFY(p.dialogs.messages.last().startsWith("Converted to < "));
    }

    void dragPaintsWithTheColourOfTheFirstPixel() {
        Loaded p;
        Form1& f = p.form1();
        constexpr std::size_t row5 = 36;  // nine bytes a row
        Module1::ImageData = std::string(252, '\0');
        Module1::ImageData[row5] = char(0x10);  // row 5, column 4 is dark already
        QTest::mousePress(Of(f.Pic2), Qt::LeftButton, {}, QPoint(2, 5));
        QTest::mouseMove(Of(f.Pic2), QPoint(30, 5));  // a quick move: every pixel between
        QTest::mouseMove(Of(f.Pic2), QPoint(30, 8));
        QTest::mouseRelease(Of(f.Pic2), Qt::LeftButton, {}, QPoint(30, 8));
        for (int x = 2; x <= 30; ++x) {
            QVERIFY2(uchar(Module1::ImageData[row5 + std::size_t(x - 1) / 8]) &
                         (0x80U >> unsigned((x - 1) % 8)),
                     qPrintable(QString("column %1").arg(x)));
        }
        QVERIFY(uchar(Module1::ImageData[9 * 7 + 3]) & 0x04U);  // (30, 8)
        QVERIFY(!(uchar(Module1::ImageData[row5]) & 0x80U));    // (1, 5) left alone
        const QColor dark = Of(f.Pic2)->palette().color(QPalette::ButtonText);
        QCOMPARE(Of(f.Pic2)->image().pixelColor(17, 5), dark);
        Key(f, Qt::Key_Z);  // the stroke is one step
        QCOMPARE(uchar(Module1::ImageData[row5]), uchar(0x10));
        QCOMPARE(Module1::ImageData.substr(row5 + 1), std::string(252 - 37, '\0'));
    }

    void hintNamesThePixelUnderThePointer() {
        StartedProgram p;
        Form1& f = p.form1();
        QTest::mouseMove(Of(f.Pic2), QPoint(12, 7));
        QCOMPARE(Of(f.L1)->text(), QStringLiteral("Col 12, Row 7"));
        QTest::mouseMove(Of(f.Pic2), QPoint(72, 28));
        QCOMPARE(Of(f.L1)->text(), QStringLiteral("Col 72, Row 28"));
        QTest::mouseMove(Of(f.Pic2), QPoint(40, 31));  // below the picture
        QCOMPARE(Of(f.L1)->text(), QString());
    }

    // The window's own box, the core's through its platform and the phone keys' say the same
    // once, in the same boxes.
    void commandsWithoutPictureSaySoOnce_data() {
        QTest::addColumn<int>("key");  // 0: a click on the phone's screen
        QTest::newRow("drawing") << 0;
        QTest::newRow("f2 swaps colour") << int(Qt::Key_F2);
        QTest::newRow("f3 reverses the rows") << int(Qt::Key_F3);
        QTest::newRow("f5 loads to phone") << int(Qt::Key_F5);
        QTest::newRow("f6 sends") << int(Qt::Key_F6);
    }
    void commandsWithoutPictureSaySoOnce() {
        QFETCH(int, key);
        StartedProgram p;
        if (key == 0) {
            Click(p.form1(), QPoint(5, 5));
        } else {
            Key(p.form1(), Qt::Key(key), {});
        }
        QCOMPARE(p.dialogs.messages, QStringList{"Open bmp file first"});
        QVERIFY(p.dialogs.prompts.isEmpty());
        QVERIFY(Module1::ImageData.empty());
        QCOMPARE(p.form1().history().undoSteps(), std::size_t(0));
    }

    // Each change of the picture is one step; undo and redo walk them, previews included.
    void undoAndRedoWalkEveryChange() {
        StartedProgram p;
        Form1& f = p.form1();
        const QImage empty = Of(f.Pic2)->image();
        std::vector<std::string> states{Module1::ImageData};
        std::vector<QImage> sources{Of(f.Pic1)->image()};
        auto remember = [&] {
            states.push_back(Module1::ImageData);
            sources.push_back(Of(f.Pic1)->image());
        };
        QVERIFY(
            Module1::LoadBitmap(p.write("a.bmp", StartedProgram::countingBlock()).toStdString()));
        remember();  // loaded from outside the window's commands: no step of its own
        QCOMPARE(f.history().undoSteps(), std::size_t(0));
        states = {Module1::ImageData};
        sources = {Of(f.Pic1)->image()};
        Key(f, Qt::Key_F2, {});
        remember();
        Key(f, Qt::Key_F3, {});
        remember();
        Click(f, QPoint(3, 3));
        remember();
        QTest::mouseClick(Of(f.C4), Qt::LeftButton);  // converting changes no picture
        QCOMPARE(f.history().undoSteps(), std::size_t(3));
        for (int i = 2; i >= 0; --i) {
            Key(f, Qt::Key_Z);
            QCOMPARE(Module1::ImageData, states[std::size_t(i)]);
            QCOMPARE(Of(f.Pic1)->image(), sources[std::size_t(i)]);
        }
        Key(f, Qt::Key_Z);  // nothing left: nothing changes
        QCOMPARE(Module1::ImageData, states[0]);
        Key(f, Qt::Key_Y);
        QCOMPARE(Module1::ImageData, states[1]);
        Key(f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Module1::ImageData, states[2]);
        Key(f, Qt::Key_F2, {});  // a new change drops what could be redone
        QCOMPARE(f.history().redoSteps(), std::size_t(0));
        Key(f, Qt::Key_Y);
        QCOMPARE(Module1::ImageData, pelmora::Inverted(states[2]));
        (void)empty;
    }

    void undoGoesBackToNoPictureAtAll() {
        StartedProgram p;
        Form1& f = p.form1();
        const QImage pic1 = Of(f.Pic1)->image();
        const QImage pic2 = Of(f.Pic2)->image();
        Drop(f, {p.write("a.smi", QByteArray())});  // refused: empty
        const QString bmp = p.write("a.bmp", StartedProgram::countingBlock());
        cd* d = nullptr;
        Key(f, Qt::Key_O);
        d = f.openFileWindow();
        QVERIFY(d != nullptr);
        Of(d->FileName)->setText(bmp);
        Of(*d)->close();
        QTRY_VERIFY(f.openFileWindow() == nullptr);
        QCOMPARE(Module1::ImageData.size(), std::size_t(252));
        Key(f, Qt::Key_Z);
        QVERIFY(Module1::ImageData.empty());
        QCOMPARE(Of(f.Pic1)->image(), pic1);
        QCOMPARE(Of(f.Pic2)->image(), pic2);
        QCOMPARE(p.dialogs.messages.size(), 1);  // only the refused drop; undo shows no box
    }

    void historyKeepsTheLast100Steps() {
        Loaded p;
        Form1& f = p.form1();
        const std::string loaded = Module1::ImageData;
        for (int i = 0; i < 101; ++i) {
            Key(f, Qt::Key_F2, {});
        }
        QCOMPARE(f.history().undoSteps(), std::size_t(100));
        for (int i = 0; i < 101; ++i) {
            Key(f, Qt::Key_Z);
        }
        QCOMPARE(Module1::ImageData, pelmora::Inverted(loaded));  // the oldest step is gone
    }

    void undoKeysInTheTextBoxUndoTheTyping() {
        Loaded p;
        Form1& f = p.form1();
        Key(f, Qt::Key_F2, {});
        const std::string inverted = Module1::ImageData;
        QApplication::setActiveWindow(Of(f));
        Key(f, Qt::Key_T);
        QTest::mouseClick(Of(*f.Text1())->viewport(), Qt::LeftButton);
        QVERIFY(f.Text1()->HasFocus());
        QTest::keyClicks(Of(*f.Text1()), "!");
        Key(f, Qt::Key_Z);
        QCOMPARE(Module1::ImageData, inverted);
        Key(f, Qt::Key_T);  // hidden: the keys are the picture's again
        Key(f, Qt::Key_Z);
        QCOMPARE(Module1::ImageData, pelmora::Inverted(inverted));
    }

    // A stored message dropped on the phone brings back its picture and its text; converting
    // again writes the same bytes.
    void droppedMessageConvertsToTheSameFile() {
        QByteArray original;
        QString text;
        {
            Loaded p;
            Of(*p.form1().Text1())->setText(QString::fromUtf8("Café at 8\nbring £5"));
            Key(p.form1(), Qt::Key_F3, {});
            original = Convert(p);
            text = Of(*p.form1().Text1())->text();
        }
        QCOMPARE(original.size(), 544);
        StartedProgram p;
        Form1& f = p.form1();
        Drop(f, {p.write("again.SMI", original)});
        QVERIFY2(p.dialogs.messages.isEmpty(), qPrintable(p.dialogs.messages.join('|')));
        QCOMPARE(Of(*f.Text1())->text(), text);
        QCOMPARE(QByteArray::fromStdString(Module1::ImageData),
                 original.mid(233, 124) + original.mid(405, 128));
        const QRect picture(1, 1, 72, 28);  // arrived as the phone shows it
        QCOMPARE(Of(f.Pic1)->image().copy(picture), Of(f.Pic2)->image().copy(picture));
        QCOMPARE(Convert(p), original);
        Key(f, Qt::Key_Z);
        QVERIFY(Module1::ImageData.empty());
    }

    // What export writes reopens as the stored message it came from, told by its content
    // whatever its name, and converts again to the same bytes.
    void exportedMessageReopensAsTheStoredOne_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        const QString text = QStringLiteral("Back from the phone");
        QTest::newRow("PDU lines in a .txt") << "message.txt"
                                             << "pdu" << text;
        QTest::newRow("AT commands without an ending") << "modem"
                                                       << "at" << text;
        QTest::newRow("gammu backup as gammu-smsd names it") << "m.smsbackup"
                                                             << "gammu" << text;
        QTest::newRow("a Unicode text in PDU lines") << "ru.txt"
                                                     << "pdu" << QString::fromUtf8("Привет, мир");
    }
    void exportedMessageReopensAsTheStoredOne() {
        QFETCH(QString, name);
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QByteArray original;
        QString text;
        std::string image;
        {
            Loaded p;
            Of(*p.form1().Text1())->setText(typed);
            original = Convert(p);
            text = Of(*p.form1().Text1())->text();
            image = Module1::ImageData;
        }
        QCOMPARE(original.size(), 544);
        const auto file = pelmora::FirstBytes<pelmora::kFileSize>(original.toStdString());
        const pelmora::PartPdus pdus =
            pelmora::SubmitPdus(file, pelmora::Address{"123", false}, {});
        const std::string exported = format == "gammu" ? pelmora::GammuBackupText(file, 1)
                                     : format == "at"  ? pelmora::AtCommandLines(pdus)
                                                       : pelmora::PduLines(pdus);
        StartedProgram p;
        Form1& f = p.form1();
        Drop(f, {p.write(name, QByteArray::fromStdString(exported))});
        QVERIFY2(p.dialogs.messages.isEmpty(), qPrintable(p.dialogs.messages.join('|')));
        QCOMPARE(Of(*f.Text1())->text(), text);
        QCOMPARE(Module1::ImageData, image);
        QCOMPARE(Convert(p), original);
    }

    void messageNeverTypedIntoConvertsToTheSameFile() {
        StartedProgram p;
        Form1& f = p.form1();
        QVERIFY(
            Module1::LoadBitmap(p.write("a.bmp", StartedProgram::countingBlock()).toStdString()));
        const QByteArray original = Convert(p);  // a text item of 121 zero bytes
        QCOMPARE(original.mid(57, 121), QByteArray(121, '\0'));
        Drop(f, {p.write("b.smi", original)});
        QCOMPARE(Of(*f.Text1())->text(), QString());
        QCOMPARE(Convert(p), original);
    }

    // A message with the Unicode text item brings its text back into the box, and F4 writes
    // the same bytes again; a change to the text writes the box's text.
    void unicodeMessageComesBackIntoTheTextBox() {
        QByteArray original;
        {
            Loaded p;
            Of(*p.form1().Text1())->setText(QString::fromUtf8("Привет,\nмир"));
            original = Convert(p);
        }
        QCOMPARE(original.size(), 544);
        const pelmora::Inspection written = pelmora::InspectStoredMessage(original.toStdString());
        QVERIFY(written.valid() && written.ucs2);
        QCOMPARE(QString::fromStdU16String(written.ucs2Text),
                 QString::fromUtf8("Привет,\r\nмир") + pelmora::kSignatureSuffix);
        StartedProgram p;
        Form1& f = p.form1();
        Drop(f, {p.write("ru.smi", original)});
        QVERIFY2(p.dialogs.messages.isEmpty(), qPrintable(p.dialogs.messages.join('|')));
        QCOMPARE(Of(*f.Text1())->text(), QString::fromUtf8("Привет,\r\nмир"));
        QCOMPARE(Of(f.L1)->text(), QStringLiteral("Unicode text: 12 characters"));
        QCOMPARE(Convert(p), original);
        Of(*f.Text1())->setText(QString::fromUtf8("Пока"));
        const pelmora::Inspection again = pelmora::InspectStoredMessage(Convert(p).toStdString());
        QCOMPARE(QString::fromStdU16String(again.ucs2Text),
                 QString::fromUtf8("Пока") + pelmora::kSignatureSuffix);
    }

    // Ctrl+L turns the text into Latin letters as one step of the window's history, in the text
    // box or outside it; the picture's steps beneath stay where they were.
    void latinLettersAreOneUndoStep_data() {
        QTest::addColumn<bool>("inBox");
        QTest::newRow("with the text box hidden") << false;
        QTest::newRow("while typing in the text box") << true;
    }
    void latinLettersAreOneUndoStep() {
        QFETCH(bool, inBox);
        if (!pelmora::TransliterateUtf8("", pelmora::kDefaultTransliteration)) {
            QSKIP("no ICU here to transliterate with");
        }
        Loaded p;
        Form1& f = p.form1();
        Key(f, Qt::Key_F2, {});
        const std::string inverted = Module1::ImageData;
        const QString cyrillic = QString::fromUtf8("Привет,\r\nмир");
        const QString latin = QStringLiteral("Privet,\r\nmir");
        Of(*f.Text1())->setText(cyrillic);
        if (inBox) {
            QApplication::setActiveWindow(Of(f));
            Key(f, Qt::Key_T);
            QTest::mouseClick(Of(*f.Text1())->viewport(), Qt::LeftButton);
            QVERIFY(f.Text1()->HasFocus());
        }
        const auto carries = [&f](const QString& text, pelmora::TextEncoding encoding) {
            QCOMPARE(Of(*f.Text1())->text(), text);
            QCOMPARE(Module1::SmsItem().encoding, encoding);
        };
        Key(f, Qt::Key_L);
        carries(latin, pelmora::TextEncoding::kLatin1);
        QCOMPARE(QByteArray(Module1::SmsText.view().data(), 12), latin.toLatin1());
        Key(f, Qt::Key_Z);
        carries(cyrillic, pelmora::TextEncoding::kUcs2);
        QCOMPARE(Module1::ImageData, inverted);
        Key(f, Qt::Key_Y);
        carries(latin, pelmora::TextEncoding::kLatin1);
        Key(f, Qt::Key_Z);
        Key(f, Qt::Key_Z);  // the picture's step: the window's outside the box only
        carries(cyrillic, pelmora::TextEncoding::kUcs2);
        QCOMPARE(Module1::ImageData, inBox ? inverted : pelmora::Inverted(inverted));
    }

    // A file that cannot be used is reported once, by name and reason, and changes nothing.
    void unusableFilesChangeNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");  // empty for a missing file
        QTest::addColumn<QString>("reason");
        QByteArray damaged(544, '\0');
        QTest::newRow("a message whose layout does not hold")
            << "bad.smi" << damaged << "is not a stored picture message (at offset 0";
        QTest::newRow("a message cut short")
            << "short.smi" << QByteArray(100, '\1') << "is not a stored picture message";
        QTest::newRow("an empty message") << "empty.smi" << QByteArray("") << "the file is empty";
        QTest::newRow("a missing file") << "gone.smi" << QByteArray() << "No such file";
        QTest::newRow("no picture") << "notes.txt" << QByteArray("just words") << "";
        QTest::newRow("PDU lines of two parts")
            << "two.pdu" << QByteArray("0041000381214300F58C0B\n0041000381214300F58C0B\n")
            << "it holds 2 parts, and a picture message has 3";
        QByteArray huge = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
        huge += QByteArray::fromHex("000186a0000186a00806000000");  // 100000 × 100000
        QTest::newRow("a picture too large to import") << "huge.png" << huge << "";
    }
    void unusableFilesChangeNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        Loaded p;
        Form1& f = p.form1();
        Key(f, Qt::Key_F2, {});
        const std::string image = Module1::ImageData;
        const QImage pic1 = Of(f.Pic1)->image();
        const std::string smsText(Module1::SmsText.view());
        const QString path = bytes.isNull() ? p.folder.filePath(name) : p.write(name, bytes);
        Drop(f, {path});
        QCOMPARE(p.dialogs.messages.size(), 1);
        QVERIFY2(p.dialogs.messages[0].startsWith("Cannot read \"" + path + "\": "),
                 qPrintable(p.dialogs.messages[0]));
        QVERIFY2(p.dialogs.messages[0].contains(reason), qPrintable(p.dialogs.messages[0]));
        QCOMPARE(Module1::ImageData, image);
        QCOMPARE(Of(f.Pic1)->image(), pic1);
        QCOMPARE(std::string(Module1::SmsText.view()), smsText);
        QCOMPARE(Of(*f.Text1())->text(), QStringLiteral("Meet at 8"));
        QCOMPARE(f.history().undoSteps(), std::size_t(1));
        Key(f, Qt::Key_Z);  // the history still holds the F2
        QCOMPARE(Module1::ImageData, pelmora::Inverted(image));
    }

    void severalDroppedFilesTakeTheFirstAndSaySo() {
        QByteArray message;
        {
            Loaded p;
            message = Convert(p);
        }
        StartedProgram p;
        Form1& f = p.form1();
        Drop(f, {p.write("first.smi", message), p.write("second.smi", QByteArray(3, 'x'))});
        QVERIFY(p.dialogs.messages.isEmpty());
        QCOMPARE(Of(f.L1)->text(), QStringLiteral("First of 2 files"));
        QCOMPARE(QByteArray::fromStdString(Module1::ImageData),
                 message.mid(233, 124) + message.mid(405, 128));
    }

    // A dropped picture arrives as pelmora-cli --auto --fit reads it: the same preview, and F4
    // writes the bytes its convert writes.
    void droppedPictureMatchesTheCommandLineTool_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QImage>("picture");
        QTest::newRow("PNG of 72x28") << "logo.png" << Drawing(72, 28);
        QTest::newRow("PNG of another size, fitted") << "photo.png" << Drawing(300, 200);
        QTest::newRow("24-bit BMP, fitted") << "paint.bmp" << Drawing(100, 100);
        QTest::newRow("JPEG, fitted") << "camera.jpg" << Drawing(160, 120);
    }
    void droppedPictureMatchesTheCommandLineTool() {
        QFETCH(QString, name);
        QFETCH(QImage, picture);
        if (qEnvironmentVariableIsEmpty("PELMORA_CLI")) {
            QSKIP("PELMORA_CLI names no pelmora-cli");
        }
        StartedProgram p;
        Form1& f = p.form1();
        const QString path = p.folder.filePath(name);
        QVERIFY(picture.save(path));
        Drop(f, {path});
        QVERIFY2(p.dialogs.messages.isEmpty(), qPrintable(p.dialogs.messages.join('|')));
        QCOMPARE(PreviewText(f.Pic2), Cli({"preview", "--auto", "--fit", path}));
        Of(*f.Text1())->setText(QStringLiteral("Meet at 8"));
        const QString cliFile = p.folder.filePath("cli.smi");
        Cli({"convert", "--auto", "--fit", "--text", "Meet at 8", "-q", "-o", cliFile, path});
        QCOMPARE(Convert(p), ReadAll(cliFile));
        Key(f, Qt::Key_Z);  // the import is one step
        QVERIFY(Module1::ImageData.empty());
    }

    // A picture is read as its rows are decoded: a 108 MB bitmap (sparse, so black) opens
    // like any other instead of being refused for its size.
    void droppedPictureOfAnyFileSizeOpens() {
        StartedProgram p;
        Form1& f = p.form1();
        const QString path = p.folder.filePath("huge.bmp");
        {
            const auto le = [](QByteArray& b, quint32 v, int n) {
                for (int i = 0; i < n; ++i) {
                    b.append(char((v >> (8 * i)) & 0xFFU));
                }
            };
            constexpr quint32 kSide = 6000;
            constexpr quint32 kPixels = kSide * kSide * 3;
            QByteArray header("BM");
            le(header, 54 + kPixels, 4);
            le(header, 0, 4);
            le(header, 54, 4);
            le(header, 40, 4);
            le(header, kSide, 4);
            le(header, kSide, 4);
            le(header, 1, 2);
            le(header, 24, 2);
            le(header, 0, 4);
            le(header, kPixels, 4);
            le(header, 2835, 4);
            le(header, 2835, 4);
            le(header, 0, 4);  // colours used
            le(header, 0, 4);  // colours important
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(header), qint64(54));
            QVERIFY(file.resize(54 + qint64(kPixels)));
        }
        // The same square of black, small, is what the big one must fit to.
        QImage small(60, 60, QImage::Format_RGB32);
        small.fill(Qt::black);
        const QString smallPath = p.folder.filePath("small.bmp");
        QVERIFY(small.save(smallPath));
        Drop(f, {smallPath});
        const std::string expected = Module1::ImageData;
        QCOMPARE(expected.size(), pelmora::kImageSize);
        Drop(f, {path});
        QVERIFY2(p.dialogs.messages.isEmpty(), qPrintable(p.dialogs.messages.join('|')));
        QCOMPARE(QByteArray::fromStdString(Module1::ImageData),
                 QByteArray::fromStdString(expected));
    }

    // A file manager sends each byte of a name that is not UTF-8 percent-encoded: the window
    // opens such a file as it opens the same file under a plain name.
    void droppedFileOpensWhateverBytesItsNameHolds_data() {
        QTest::addColumn<QByteArray>("name");  // below the test folder, as the system's bytes
        QTest::newRow("a Latin-1 name with byte 0xE9") << QByteArray("caf\xE9.png");
        QTest::newRow("a folder with byte 0xE9") << QByteArray("d\xE9j\xE0/logo.png");
        QTest::newRow("a stored message with byte 0xE9") << QByteArray("r\xE9sum\xE9.smi");
        QTest::newRow("a UTF-8 name") << QByteArray("caf\xC3\xA9.png");
    }
    void droppedFileOpensWhateverBytesItsNameHolds() {
        QFETCH(QByteArray, name);
        const bool message = name.endsWith(".smi");
        QByteArray bytes;
        if (message) {
            Loaded p;
            bytes = Convert(p);
        } else {
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            QVERIFY(Drawing(72, 28).save(&buffer, "PNG"));
        }
        StartedProgram p;
        Form1& f = p.form1();
        // The same bytes under a plain name give what the window should show.
        Drop(f, {p.write(message ? "plain.smi" : "plain.png", bytes)});
        QVERIFY(p.dialogs.messages.isEmpty());
        const std::string expected = Module1::ImageData;
        QCOMPARE(expected.size(), std::size_t(252));
        Module1::ImageData.clear();

        const std::filesystem::path path =
            std::filesystem::path(QFile::encodeName(p.folder.path()).toStdString()) /
            name.toStdString();
        const std::filesystem::path made = path.parent_path();
        // Removed by their bytes: the temporary folder's own clean-up reads names as UTF-8.
        const auto removeFiles = qScopeGuard([&path, &made, &p] {
            std::filesystem::remove(path);
            if (made != std::filesystem::path(QFile::encodeName(p.folder.path()).toStdString())) {
                std::filesystem::remove(made);
            }
        });
        std::filesystem::create_directories(made);
        {
            std::ofstream out(path, std::ios::binary);
            out.write(bytes.constData(), bytes.size());
        }
        DropUrls(f,
                 {QUrl::fromEncoded(
                     "file://" + QByteArray::fromStdString(path.native()).toPercentEncoding("/"))});
        QVERIFY2(p.dialogs.messages.isEmpty(), qPrintable(p.dialogs.messages.join('|')));
        QCOMPARE(Module1::ImageData, expected);
        if (message) {
            QCOMPARE(Of(*f.Text1())->text(), QStringLiteral("Meet at 8"));
        }
    }

    void ctrlIChoosesWithTheDesktopsDialog() {
        QByteArray message;
        {
            Loaded p;
            message = Convert(p);
        }
        StartedProgram p;
        Form1& f = p.form1();
        Key(f, Qt::Key_I);  // cancelled
        QCOMPARE(p.dialogs.fileFilters.size(), 1);
        QVERIFY(p.dialogs.fileFilters[0].contains("*.png"));
        QVERIFY(p.dialogs.fileFilters[0].contains("*.smi"));
        QVERIFY(p.dialogs.fileFilters[0].contains("Exported messages (*.txt *.smsbackup)"));
        QVERIFY(Module1::ImageData.empty());
        p.dialogs.fileNames << p.write("m.smi", message);
        Key(f, Qt::Key_I);
        QCOMPARE(QByteArray::fromStdString(Module1::ImageData),
                 message.mid(233, 124) + message.mid(405, 128));
        QCOMPARE(Of(*f.Text1())->text(), QStringLiteral("Meet at 8"));
        // What export wrote is chosen the same way.
        Of(*f.Text1())->setText(QString());
        const auto file = pelmora::FirstBytes<pelmora::kFileSize>(message.toStdString());
        p.dialogs.fileNames << p.write(
            "m.txt",
            QByteArray::fromStdString(pelmora::PduLines(pelmora::SubmitPdus(file, {"123"}, {}))));
        Key(f, Qt::Key_I);
        QCOMPARE(Of(*f.Text1())->text(), QStringLiteral("Meet at 8"));
    }
};

QTEST_MAIN(PictureTest)
#include "picture_test.moc"
