// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QImage>
#include <QRegion>
#include <QTest>

#include "resources/ResourcePaths.h"
#include "resources/drawskin/SkinArt.h"
#include "shell/controls/PictureBox.h"
#include "shell/mConvert.h"
#include "shell/mMain.h"

namespace {

constexpr QRgb kCyan = qRgb(0, 255, 255);

// The expected shape by a direct scan: every pixel that is not pure cyan.
QRegion DirectScan(const QImage& image) {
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

QRegion RegionOf(const QImage& image) {
    PictureBox box;
    box.setPicture(image);
    mDeclare::HRGN handle = mConvert::RegionFromPicture(box, mMain::TransparentColor);
    QRegion region = *handle;
    mDeclare::DeleteObject(handle);
    return region;
}

// A picture from rows of characters: '.' cyan, '#' grey, 'c' one step off cyan.
QImage Picture(const QStringList& rows) {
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

}  // namespace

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
            QVERIFY(QRegion(QRect(0, y, 198, 1)).intersected(region).rectCount() <= 1);
        }
        QCOMPARE(rows, 275);
    }

    void smallPictures_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("an all-cyan row adds nothing") << QStringList{"..##..", "......", ".####."};
        QTest::newRow("a run reaching the last pixel ends at the width")
            << QStringList{"...###", "#....#"};
        QTest::newRow("one step off cyan is part of the phone") << QStringList{"..c...", "cccccc"};
        QTest::newRow("several runs in one row") << QStringList{"#.#.##.#"};
        QTest::newRow("all cyan gives an empty region") << QStringList{"....", "...."};
    }
    void smallPictures() {
        QFETCH(QStringList, rows);
        const QImage picture = Picture(rows);
        QCOMPARE(RegionOf(picture), DirectScan(picture));
    }

    void allCyanIsEmpty() { QVERIFY(RegionOf(Picture({"...", "..."})).isEmpty()); }

    // The skin's fixed points: background, phone extent, screen, key markers.
    void skinKeepsItsFixedLayout() {
        QFile file(QString::fromUtf8(resources::kSkin));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bmp = file.readAll();
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        QCOMPARE(int(uchar(bmp[28])), 8);  // bits per pixel

        const QImage skin = QImage::fromData(bmp);
        QCOMPARE(skin.format(), QImage::Format_Indexed8);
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
        QCOMPARE(QRect(QPoint(left, top), QPoint(right, bottom)),
                 QRect(QPoint(4, 0), QPoint(194, 274)));

        // The flat screen: its whole area but the rounded corners.
        const QRgb screen = qRgb(255, 128, 64);
        for (int y = 84; y <= 192; ++y) {
            for (int x = 36; x <= 162; ++x) {
                const bool corner = (x < 42 || x > 156) && (y < 90 || y > 186);
                if (!corner) {
                    QVERIFY2(skin.pixel(x, y) == screen,
                             qPrintable(QString("%1,%2").arg(x).arg(y)));
                }
            }
        }
        const QRgb marker = skin.pixel(42, 240);
        QVERIFY(marker != screen && marker != kCyan);
        for (const QPoint p : {QPoint(74, 249), QPoint(100, 236), QPoint(100, 261),
                               QPoint(125, 248), QPoint(159, 239)}) {
            QVERIFY2(skin.pixel(p) == marker, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        }
    }

    // Redraws the artwork and compares: a change to the drawing program must be followed by
    // redrawing the committed skin.
    void committedSkinIsWhatTheProgramDraws() {
        const QImage skin(QString::fromUtf8(resources::kSkin));
        const auto pixels = skinart::DrawSkin();
        const auto& palette = skinart::Palette();
        for (int y = 0; y < 278; ++y) {
            for (int x = 0; x < 198; ++x) {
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
        QCOMPARE(cyanEntries, 1);
    }
};

QTEST_MAIN(RegionTest)
#include "region_test.moc"
