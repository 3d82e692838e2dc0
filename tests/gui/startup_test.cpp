// SPDX-License-Identifier: GPL-3.0-or-later
#include <QScopeGuard>
#include <QTest>
#include <cstdio>

#include "GuiFixture.h"
#include "core/StoredMessage.h"
#include "core/StoredMessageReader.h"

namespace {

// A 72×28 Paint-style BMP: black first in the palette, rows bottom-up; column 0 dark in
// the top row only.
QByteArray PaintBmp() {
    QByteArray bmp("BM");
    auto put32 = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i) {
            bmp.append(char((v >> (8 * i)) & 0xFF));
        }
    };
    auto put16 = [&bmp](quint16 v) {
        bmp.append(char(v & 0xFF));
        bmp.append(char(v >> 8));
    };
    put32(62 + 336);
    put32(0);
    put32(62);
    put32(40);
    put32(72);
    put32(28);
    put16(1);
    put16(1);
    for (quint32 v : {0U, 336U, 2835U, 2835U, 2U, 0U}) {
        put32(v);
    }
    bmp.append(QByteArray("\0\0\0\0\xFF\xFF\xFF\0", 8));
    for (int stored = 0; stored < 28; ++stored) {
        QByteArray row(9, char(0xFF));  // white
        if (stored == 27) {
            row[0] = char(0x7F);  // top row: first pixel black
        }
        bmp.append(row);
        bmp.append(QByteArray(3, '\0'));
    }
    return bmp;
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // First, while nothing else in this process has read a picture: start-up reads its
    // skin without loading any of Qt's image-format plugins.
    // What the start does not load: Qt's image-format plugins, and the phone's libraries,
    // which come with the phone support only when a phone is used.
    void startLoadsNoImagePluginNorPhoneLibrary() {
#if !defined(__linux__)
        QSKIP("reads the process's mapped libraries from /proc");
#endif
        StartedProgram p;
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY2(!mapped.contains("/imageformats/"), "an image-format plugin was loaded");
        QVERIFY2(!mapped.contains("libGammu"), "libGammu was loaded");
        QVERIFY(!Of(p.form1().pic)->image().isNull());
        QVERIFY(!QGuiApplication::windowIcon().isNull());
    }

    void commandLineText_data() {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no arguments") << QByteArrayList{} << QByteArray();
        QTest::newRow("one path") << QByteArrayList{"logo.bmp"} << QByteArray("\"logo.bmp\"");
        QTest::newRow("a path with a blank, quoted by the shell")
            << QByteArrayList{"my logo.bmp"} << QByteArray("\"my logo.bmp\"");
        QTest::newRow("a path in two words")
            << QByteArrayList{"my", "logo.bmp"} << QByteArray("\"my logo.bmp\"");
        QTest::newRow("quotes in the name are part of it")
            << QByteArrayList{"\"x\""} << QByteArray("\"\"x\"\"");
        QTest::newRow("a lone quote is wrapped") << QByteArrayList{"\""} << QByteArray("\"\"\"");
        QTest::newRow("a name that is not UTF-8 keeps its bytes")
            << QByteArrayList{"caf\xe9.bmp"} << QByteArray("\"caf\xe9.bmp\"");
    }
    void commandLineText() {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QByteArray, text);
        std::vector<std::string> given;
        for (const QByteArray& a : arguments) {
            given.push_back(a.toStdString());
        }
        QCOMPARE(QByteArray::fromStdString(mMain::CommandLineText(given)), text);
    }

    // The name reaches the loader exactly as given: quotes of its own, bytes that are not UTF-8.
    void commandLineOpensTheNameAsGiven_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("quoted name") << QByteArray("\"x\"");
        QTest::newRow("name that is not UTF-8") << QByteArray("caf\xe9.bmp");
    }
    void commandLineOpensTheNameAsGiven() {
        QFETCH(QByteArray, name);
        QTemporaryDir pictures;
        const std::string path =
            QFile::encodeName(pictures.path()).toStdString() + "/" + name.toStdString();
        // Removed by its bytes: the folder's own clean-up reads names as UTF-8 and misses it.
        const auto removeFile = qScopeGuard([&path] { (void)std::remove(path.c_str()); });
        {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            QVERIFY(f != nullptr);
            const QByteArray bmp = PaintBmp();
            QCOMPARE(std::fwrite(bmp.data(), 1, std::size_t(bmp.size()), f),
                     std::size_t(bmp.size()));
            std::fclose(f);
        }
        StartedProgram p(mMain::CommandLineText({path}), {"hi"});
        QCOMPARE(p.dialogs.messages.size(), 1);
        QVERIFY2(p.dialogs.messages[0].startsWith("Converted to < "),
                 qPrintable(p.dialogs.messages[0]));
        QCOMPARE(uchar(Module1::ImageData[0]), uchar(0x80));
    }

    void noArgumentShowsEmptyPreviewsAndWritesNothing() {
        StartedProgram p;
        QVERIFY(Of(p.form1())->isVisible());
        QVERIFY(Module1::ImageData.empty());
        QVERIFY(p.dialogs.messages.isEmpty());
        QVERIFY(p.files().isEmpty());
    }

    // The whole conversion from the command line, before the window first appears.
    void convertsTheBitmapNamedOnTheCommandLine() {
        QTemporaryDir pictures;
        const QString path = pictures.filePath("my logo.bmp");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(PaintBmp());
        }
        StartedProgram p(mMain::CommandLineText({path.toStdString()}), {"Meet at 8"});
        Form1& form1 = p.form1();

        QCOMPARE(p.dialogs.prompts,
                 QStringList{QString::fromUtf8(
                     "Введите текст смс-ки латинскими буквами (не более 109 символов).")});
        QCOMPARE(p.dialogs.messages.size(), 1);
        QVERIFY(p.dialogs.messages[0].startsWith("Converted to < "));
        QCOMPARE(p.dialogs.windowShownAtBox, (QList<bool>{false, false}));  // before the window
        QVERIFY(Of(form1)->isVisible());
        QCOMPARE(Of(*form1.Text1())->text(), QStringLiteral("Meet at 8"));
        QVERIFY(Of(*form1.Text1())->isHidden());

        const QDir out(p.folder.path());
        const QStringList written = out.entryList({"*-out.smi"});
        QCOMPARE(written.size(), 1);
        QFile smi(out.filePath(written[0]));
        QVERIFY(smi.open(QIODevice::ReadOnly));
        const QByteArray file = smi.readAll();
        QCOMPARE(file.size(), 544);
        QCOMPARE(file.mid(57, 9), QByteArray("Meet at 8"));
        // Inverted and turned: the top row's first pixel is the only dark one.
        QCOMPARE(uchar(file[233]), uchar(0x80));
        QCOMPARE(file.mid(234, 123), QByteArray(123, '\0'));
        // The picture stays loaded, and the previews show it.
        QCOMPARE(uchar(Module1::ImageData[0]), uchar(0x80));
        QCOMPARE(Of(form1.Pic2)->image().pixelColor(1, 1),
                 Of(form1.Pic2)->palette().color(QPalette::ButtonText));
    }

    // A Cyrillic answer is kept, cut at the Unicode item's 38 so the signature stays whole.
    void cyrillicAnswerIsWrittenInTheUnicodeItem() {
        QTemporaryDir pictures;
        const QString path = pictures.filePath("logo.bmp");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(PaintBmp());
        }
        const QString answer = QString::fromUtf8("Привет, мир! ").repeated(4);  // 52
        StartedProgram p(mMain::CommandLineText({path.toStdString()}), {answer});
        QCOMPARE(Of(*p.form1().Text1())->text(), answer.left(38));
        const QStringList written = QDir(p.folder.path()).entryList({"*-out.smi"});
        QCOMPARE(written.size(), 1);
        QFile smi(QDir(p.folder.path()).filePath(written[0]));
        QVERIFY(smi.open(QIODevice::ReadOnly));
        const pelmora::Inspection m = pelmora::InspectStoredMessage(smi.readAll().toStdString());
        QVERIFY(m.valid() && m.ucs2);
        QCOMPARE(QString::fromStdU16String(m.ucs2Text),
                 answer.left(38) + pelmora::kSignatureSuffix);
    }

    void unreadablePathIsReportedOnceAndTheWindowStillOpens() {
        StartedProgram p("\"/no/such/logo.bmp\"");
        QCOMPARE(p.dialogs.messages.size(), 1);
        QVERIFY(p.dialogs.messages[0].contains("/no/such/logo.bmp"));
        QVERIFY(p.dialogs.prompts.isEmpty());
        QVERIFY(Of(p.form1())->isVisible());
    }

    void twoCharacterCommandLineLoadsAnEmptyPath() {
        StartedProgram p("\"\"");
        QCOMPARE(p.dialogs.messages, QStringList{"Cannot read \"\": no file name was given."});
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
