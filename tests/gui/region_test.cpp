// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QImage>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>

#include "GuiFixture.h"
#include "core/Display.h"
#include "resources/ResourcePaths.h"
#include "resources/drawskin/SkinArt.h"
#include "shell/controls/PictureBox.h"
#include "shell/mConvert.h"
#include "shell/mMain.h"
#include "shell/qt/LoadResPicture.h"

namespace {

// Comparisons with this rely on QImage::pixel giving full alpha for pictures without an alpha
// channel; qRgb also sets alpha to 255, so a plain equality test is enough.
constexpr QRgb kCyan = qRgb(0, 255, 255);

// The expected shape by a direct scan: every pixel that is not pure cyan.
QRegion DirectScan(const QImage& image) {
    // A QRegion starts empty, so an all-cyan picture yields an empty region. Adding one-pixel
    // rectangles is slow but simple, and QRegion merges them into its own normal form, so the
    // result compares equal to a region built from whole runs.
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kCyan) {
                region += QRect(x, y, 1, 1);
            }
        }
    }
    return region;
}

// Takes the program's own route: the image goes into a picture box and mConvert derives the region
// from that with mMain::TransparentColor. The tests then hold the result against DirectScan, which
// shares none of that code.
QRegion RegionOf(const QImage& image) {
    PictureBox box;
    Of(box)->setPicture(image);
    mDeclare::HRGN handle = mConvert::RegionFromPicture(box, mMain::TransparentColor);
    // Copies the region out by value, because the handle is deleted on the next line.
    QRegion region = *qtwidget::RegionOf(handle);
    mDeclare::DeleteObject(handle);
    return region;
}

// A picture from rows of characters: '.' cyan, '#' grey, 'c' one step off cyan.
QImage PictureOfRows(const QStringList& rows) {
    // The first row sets the width, so there must be at least one row and every row must be as
    // long as the first.
    QImage image(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QChar c = rows[y][x];
            image.setPixel(x, y,
                           c == '.'   ? kCyan
                           : c == 'c' ? qRgb(0, 255, 254)
                                      : qRgb(90, 90, 90));
        }
    }
    return image;
}

// A small uncompressed BMP whose pixels all differ: 1, 8, 24 or 32 bits, rows stored
// bottom-up, or top-down for a negative height.
QByteArray Bmp(int width, int height, int bits) {
    // Only the count of stored rows uses the absolute height; the header keeps the sign, which is
    // what marks the rows as top-down.
    const int rows = std::abs(height);
    const int colours = bits <= 8 ? (1 << bits) : 0;
    // BMP rows are padded to a multiple of four bytes. Five pixels at 8 bits give (40 + 31) / 32 =
    // 2 words, so 8 bytes with 3 of padding; three pixels at 24 bits need 9 bytes and take 12.
    const int stride = ((width * bits + 31) / 32) * 4;
    QByteArray pixels;
    for (int y = 0; y < rows; ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const int v = (x * 37 + y * 11) % 256;
            if (bits == 1) {
                // The leftmost pixel sits in the highest bit: x = 0 shifts by 7, and x = 8 starts
                // the next byte at shift 7 again.
                row[x / 8] = char(uchar(row[x / 8]) | ((v & 1) << (7 - x % 8)));
            } else if (bits == 8) {
                row[x] = char(v);
            } else {
                // Bytes are stored blue, green, red. The step of 80 keeps the three apart, so
                // swapped channels would show up in the comparison. At 32 bits the fourth byte
                // stays zero.
                for (int c = 0; c < 3; ++c) {
                    row[x * (bits / 8) + c] = char((v + c * 80) % 256);
                }
            }
        }
        pixels += row;
    }
    QByteArray bmp("BM");
    // Writes the low byte first, as BMP requires, whatever the byte order of the machine: put(40,
    // 4) appends 40, 0, 0, 0.
    auto put = [&bmp](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            bmp.append(char((v >> (8 * i)) & 0xFF));
        }
    };
    // Pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry: 54 for 24 bits, 62 for 1 bit, 1078 for 8 bits.
    const int offset = 14 + 40 + colours * 4;
    put(quint32(offset + pixels.size()), 4);
    put(0, 4);
    put(quint32(offset), 4);
    put(40, 4);
    put(quint32(width), 4);
    // A negative height wraps to its two's complement, so -4 is written as 0xFFFFFFFC and reads
    // back as -4.
    put(quint32(height), 4);
    put(1, 2);
    put(quint32(bits), 2);
    for (quint32 v : {0U, quint32(pixels.size()), 2835U, 2835U, quint32(colours), 0U}) {
        put(v, 4);
    }
    for (int i = 0; i < colours; ++i) {
        // Green is 255 - i, so no two palette entries are alike and a wrong index gives a wrong
        // colour. Entry 1 is stored as blue 3, green 254, red 7.
        put(quint32((i * 3) % 256 | ((255 - i) % 256) << 8 | ((i * 7) % 256) << 16), 4);
    }
    return bmp + pixels;
}

}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data first fills a table, and its
// namesake then runs once for each row.
class RegionTest : public QObject {
    Q_OBJECT

private slots:
    void shippedSkinGivesExactlyItsNonCyanPixels() {
        const QImage skin(QString::fromUtf8(resources::kSkin));
        QCOMPARE(skin.size(), QSize(198, 278));
        const QRegion region = RegionOf(skin);
        QCOMPARE(region, DirectScan(skin));
        // One run per non-empty row: the phone has no holes.
        int rows = 0;
        for (int y = 0; y < 278; ++y) {
            rows += region.intersects(QRect(0, y, 198, 1)) ? 1 : 0;
            // Within a strip one pixel high, the rectangle count is the number of separate runs;
            // an empty row gives 0.
            QVERIFY(QRegion(QRect(0, y, 198, 1)).intersected(region).rectCount() <= 1);
        }
        QCOMPARE(rows, 275);
    }

    // The start-up's own reader gives what Qt's readers give, without their plugins.
    void resourcePictureMatchesQtsReader_data() {
        QTest::addColumn<QByteArray>("bmp");
        QFile skin(QString::fromUtf8(resources::kSkin));
        QVERIFY(skin.open(QIODevice::ReadOnly));
        QTest::newRow("the shipped skin") << skin.readAll();
        QTest::newRow("8 bits, rows bottom-up, padded") << Bmp(5, 3, 8);
        QTest::newRow("8 bits, rows top-down") << Bmp(6, -4, 8);
        QTest::newRow("24 bits, padded rows") << Bmp(3, 2, 24);
        QTest::newRow("32 bits") << Bmp(4, 3, 32);
        // Nine pixels spill into a second byte, which exercises the bit order across a byte
        // boundary.
        QTest::newRow("1 bit, left to Qt") << Bmp(9, 2, 1);
    }
    void resourcePictureMatchesQtsReader() {
        QFETCH(QByteArray, bmp);
        QTemporaryDir folder;
        QFile file(folder.filePath("picture.bmp"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bmp);
        // Closing flushes the bytes to disk before the two readers open the file by name.
        file.close();
        const QImage ours = LoadResPicture(file.fileName());
        const QImage qts(file.fileName());
        // Without this, a file that Qt rejects could compare as two empty images and pass with no
        // pixel checked.
        QVERIFY(!qts.isNull());
        QCOMPARE(ours.size(), qts.size());
        for (int y = 0; y < qts.height(); ++y) {
            for (int x = 0; x < qts.width(); ++x) {
                // QColor built from a QRgb ignores alpha, so only red, green and blue have to
                // agree.
                QCOMPARE(QColor(ours.pixel(x, y)), QColor(qts.pixel(x, y)));
            }
        }
    }

    void smallPictures_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("an all-cyan row adds nothing") << QStringList{"..##..", "......", ".####."};
        // No cyan pixel follows such a run, so the end of the row has to close it.
        QTest::newRow("a run reaching the last pixel ends at the width")
            << QStringList{"...###", "#....#"};
        QTest::newRow("one step off cyan is part of the phone") << QStringList{"..c...", "cccccc"};
        QTest::newRow("several runs in one row") << QStringList{"#.#.##.#"};
        QTest::newRow("all cyan gives an empty region") << QStringList{"....", "...."};
    }
    void smallPictures() {
        QFETCH(QStringList, rows);
        const QImage picture = PictureOfRows(rows);
        QCOMPARE(RegionOf(picture), DirectScan(picture));
    }

    // Checks emptiness directly, without relying on DirectScan for the expected value.
    void allCyanIsEmpty() { QVERIFY(RegionOf(PictureOfRows({"...", "..."})).isEmpty()); }

    // The skin's fixed points: background, phone extent, screen, key markers.
    void skinKeepsItsFixedLayout() {
        QFile file(QString::fromUtf8(resources::kSkin));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bmp = file.readAll();
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        // Offset 28 is 14 bytes into the info header. The uchar cast keeps a large byte from
        // turning negative.
        QCOMPARE(int(uchar(bmp[28])), 8);  // bits per pixel

        const QImage skin = QImage::fromData(bmp);
        QCOMPARE(skin.format(), QImage::Format_Indexed8);
        // Each bound starts beyond the opposite edge, so the first non-cyan pixel replaces all
        // four.
        int left = 198, right = -1, top = 278, bottom = -1;
        for (int y = 0; y < 278; ++y) {
            for (int x = 0; x < 198; ++x) {
                if (skin.pixel(x, y) != kCyan) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // A QRect made from two points includes both, so this is 191 by 275 pixels.
        QCOMPARE(QRect(QPoint(left, top), QPoint(right, bottom)),
                 QRect(QPoint(4, 0), QPoint(194, 274)));

        // The flat screen: its whole area but the rounded corners.
        const QRgb screen = qRgb(255, 128, 64);
        for (int y = 84; y <= 192; ++y) {
            for (int x = 36; x <= 162; ++x) {
                // Excludes a 6 by 6 square at each corner, for example x 36 to 41 with y 84 to 89.
                const bool corner = (x < 42 || x > 156) && (y < 90 || y > 186);
                if (!corner) {
                    QVERIFY2(skin.pixel(x, y) == screen,
                             qPrintable(QString("%1,%2").arg(x).arg(y)));
                }
            }
        }
        // The marker colour is sampled at one key and the other points must match it, so the test
        // fixes their positions and not a particular shade.
        const QRgb marker = skin.pixel(42, 240);
        QVERIFY(marker != screen && marker != kCyan);
        for (const QPoint p : {QPoint(74, 249), QPoint(100, 236), QPoint(100, 261),
                               QPoint(125, 248), QPoint(159, 239)}) {
            QVERIFY2(skin.pixel(p) == marker, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        }
    }

    // Every pixel under each control on the screen is the screen colour: no bezel shows
    // through the transparent hint line or around the previews.
    void screenColourCoversEveryControl_data() {
        QTest::addColumn<QString>("control");
        for (const char* name : {"Text1", "Pic1", "Pic2", "L1"}) {
            QTest::newRow(name) << name;
        }
    }
    void screenColourCoversEveryControl() {
        QFETCH(QString, control);
        StartedProgram p;
        Form1& f = p.form1();
        const QMap<QString, QWidget*> controls{{"Text1", Of(*f.Text1())},
                                               {"Pic1", Of(f.Pic1)},
                                               {"Pic2", Of(f.Pic2)},
                                               {"L1", Of(f.L1)}};
        // The control's geometry is used directly as pixel coordinates in both images. The row
        // names must match the map keys, since an unknown name would give a null widget.
        const QRect area = controls.value(control)->geometry();
        const QRgb screen =
            qRgb(pelmora::RedOf(pelmora::kScreenOrange), pelmora::GreenOf(pelmora::kScreenOrange),
                 pelmora::BlueOf(pelmora::kScreenOrange));
        // Checks the picture held by the running program as well as the resource, so a change made
        // while loading is noticed too.
        const QImage shown = Of(f.pic)->image();
        const QImage committed(QString::fromUtf8(resources::kSkin));
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QString at = QString("%1,%2").arg(x).arg(y);
                QVERIFY2(shown.pixel(x, y) == screen, qPrintable(at));
                QVERIFY2(committed.pixel(x, y) == screen, qPrintable(at));
            }
        }
    }

    void controlsOnTheScreenSpanItsWholeArea() {
        StartedProgram p;
        Form1& f = p.form1();
        // The | operator gives the smallest rectangle enclosing both operands, so this tests the
        // outer limits of the four controls together.
        const QRect all = Of(*f.Text1())->geometry() | Of(f.Pic1)->geometry() |
                          Of(f.Pic2)->geometry() | Of(f.L1)->geometry();
        QCOMPARE(all, QRect(QPoint(40, 88), QPoint(160, 192)));
    }

    // Redraws the artwork and compares: a change to the drawing program must be followed by
    // redrawing the committed skin.
    void committedSkinIsWhatTheProgramDraws() {
        const QImage skin(QString::fromUtf8(resources::kSkin));
        const auto pixels = skinart::DrawSkin();
        const auto& palette = skinart::Palette();
        for (int y = 0; y < 278; ++y) {
            for (int x = 0; x < 198; ++x) {
                // Pixels are palette indexes stored row by row, 198 to a row: x = 2, y = 1 is
                // element 200.
                const skinart::Rgb c = palette[pixels[std::size_t(y * 198 + x)]];
                if (skin.pixel(x, y) != qRgb(c.r, c.g, c.b)) {
                    QFAIL(qPrintable(
                        QString("skin.bmp differs at %1,%2; run make skin").arg(x).arg(y)));
                }
            }
        }
        int cyanEntries = 0;
        for (const skinart::Rgb& c : palette) {
            cyanEntries += c == skinart::Rgb{0, 255, 255} ? 1 : 0;
        }
        // Transparency goes by colour, so a second cyan entry would be cut out of the shape as
        // well, and with none nothing would be.
        QCOMPARE(cyanEntries, 1);
    }
};

QTEST_MAIN(RegionTest)
#include "region_test.moc"
