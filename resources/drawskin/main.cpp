// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the phone skin and the program icon: pelmora-drawskin RESOURCES_FOLDER.
// Writes skin.bmp (198×278, 8 bits per pixel with a palette), and icons/pelmora-N.png for
// the icon sizes with icons/pelmora.ico holding them, so the artwork can be changed here
// and redrawn.
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <string>

#include "resources/drawskin/SkinArt.h"

namespace {

// Takes one drawing of the skin, as palette indexes, and turns it into a BMP assembled byte by
// byte and an icon picture scaled to six sizes. Each size is saved as a PNG whose bytes are also
// kept in memory, so the .ico holds exactly what the separate files hold. Both binary layouts are
// little-endian, which Put16 and Put32 produce by shifting, whatever the machine's own byte order.
// A file that cannot be written turns the exit code to 1, but the remaining files are still tried.
void Put16(QByteArray& out, unsigned v) {
    out.append(char(v & 0xFFU));
    out.append(char((v >> 8U) & 0xFFU));
}

void Put32(QByteArray& out, unsigned v) {
    Put16(out, v & 0xFFFFU);
    Put16(out, v >> 16U);
}

QByteArray SkinBmp(const std::vector<std::uint8_t>& pixels) {
    using skinart::kHeight;
    using skinart::kWidth;
    // BMP rows fill whole groups of four bytes: (198 + 3) & ~3 is 200, so two zero bytes follow
    // each row.
    const unsigned stride = (kWidth + 3U) & ~3U;
    // The pixels start after the two headers and the four-byte palette entries: 14 + 40 + 1024 =
    // 1078.
    const unsigned offset = 14 + 40 + 256 * 4;
    const unsigned imageSize = stride * kHeight;
    QByteArray out;
    out.append("BM");
    Put32(out, offset + imageSize);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, kWidth);
    Put32(out, kHeight);
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, 3780);  // 96 dpi
    Put32(out, 3780);
    Put32(out, 256);
    Put32(out, 0);
    for (const skinart::Rgb& c : skinart::Palette()) {
        out.append(char(c.b));
        out.append(char(c.g));
        out.append(char(c.r));
        out.append('\0');
    }
    // A positive height in the header means the rows are stored bottom to top, so the last row
    // goes out first.
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) {
            out.append(char(pixels[static_cast<std::size_t>(y * kWidth + x)]));
        }
        out.append(QByteArray(int(stride - kWidth), '\0'));
    }
    return out;
}

// The skin with its cyan made transparent, on a square canvas, for the icon.
QImage IconSource(const std::vector<std::uint8_t>& pixels) {
    // The square is as high as the skin, leaving (278 - 198) / 2 = 40 transparent columns on each
    // side.
    const int side = skinart::kHeight;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the loop below skips the transparent ones.
    image.fill(Qt::transparent);
    const int left = (side - skinart::kWidth) / 2;
    for (int y = 0; y < skinart::kHeight; ++y) {
        for (int x = 0; x < skinart::kWidth; ++x) {
            const auto index = pixels[static_cast<std::size_t>(y * skinart::kWidth + x)];
            if (index != skinart::kTransparent) {
                const skinart::Rgb c = skinart::Palette()[index];
                image.setPixel(left + x, y, qRgb(c.r, c.g, c.b));
            }
        }
    }
    return image;
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An .ico whose entries are PNG images, as Windows reads them since Vista.
QByteArray Ico(const std::vector<std::pair<int, QByteArray>>& pngs) {
    QByteArray out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, unsigned(pngs.size()));
    // The first image follows the 6-byte header and a 16-byte entry for each image: 6 + 16 * 6 =
    // 102 for six sizes.
    unsigned offset = 6 + 16 * unsigned(pngs.size());
    for (const auto& [size, png] : pngs) {
        // Width and height have one byte each, so 256 is written as 0.
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(size >= 256 ? 0 : size));
        out.append('\0');
        out.append('\0');
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, unsigned(png.size()));
        Put32(out, offset);
        offset += unsigned(png.size());
    }
    for (const auto& entry : pngs) {
        out.append(entry.second);
    }
    return out;
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "pelmora-drawskin: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: pelmora-drawskin RESOURCES_FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const auto pixels = skinart::DrawSkin();
    // Opening a file creates no folders, so this must come before the first PNG is written.
    QDir(folder).mkpath(QStringLiteral("icons"));
    bool ok = Write(folder + "/skin.bmp", SkinBmp(pixels));

    const QImage source = IconSource(pixels);
    std::vector<std::pair<int, QByteArray>> pngs;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QByteArray png =
            Png(source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // Write stands before ok so that it still runs after an earlier failure; the other way
        // round, && would skip it.
        ok = Write(folder + QString("/icons/pelmora-%1.png").arg(size), png) && ok;
        pngs.emplace_back(size, png);
    }
    ok = Write(folder + "/icons/pelmora.ico", Ico(pngs)) && ok;
    return ok ? 0 : 1;
}
