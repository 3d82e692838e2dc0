// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt/LoadResPicture.h"

#include <QFile>

namespace {

// Decodes simple BMP files by hand and leaves the rest to Qt. LoadResPicture reads the whole file
// and passes the bytes to ReadPlainBmp, which checks the header, then the extent of pixels and
// palette, and only then copies pixels. A null image from it means "not handled here" and triggers
// the fallback.
constexpr qsizetype kFileHeader = 14;

// Little-endian: bytes 28 01 00 00 (hex) give 296. The uchar casts stop a byte above 7F from being
// sign-extended over the higher ones.
quint32 U32(const QByteArray& b, qsizetype at) {
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8U |
           quint32(uchar(b[at + 2])) << 16U | quint32(uchar(b[at + 3])) << 24U;
}

quint16 U16(const QByteArray& b, qsizetype at) {
    return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8U);
}

// The picture, or a null image when the file is not one of the kinds read here.
QImage ReadPlainBmp(const QByteArray& bmp) {
    // 54 bytes cover every header field read below.
    if (bmp.size() < kFileHeader + 40 || !bmp.startsWith("BM")) {
        return {};
    }
    const quint32 pixelsAt = U32(bmp, 10);
    const quint32 infoSize = U32(bmp, 14);
    const auto width = qint32(U32(bmp, 18));
    const auto storedHeight = qint32(U32(bmp, 22));
    const quint16 bits = U16(bmp, 28);
    const quint32 compression = U32(bmp, 30);
    quint32 colours = U32(bmp, 46);
    const bool bitfieldsOfRgb = compression == 3 && bits == 32;  // masks of plain BGRA
    if (infoSize < 40 || width <= 0 || width > 4096 || storedHeight == 0 ||
        std::abs(storedHeight) > 4096 || (compression != 0 && !bitfieldsOfRgb) ||
        (bits != 8 && bits != 24 && bits != 32)) {
        return {};
    }
    const int height = std::abs(storedHeight);
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes, stored as 12.
    const qsizetype stride = ((qsizetype(width) * bits + 31) / 32) * 4;
    if (qsizetype(pixelsAt) + stride * height > bmp.size()) {
        return {};
    }
    QList<QRgb> palette;
    if (bits == 8) {
        // A count of 0 stands for the full 256 colours.
        colours = colours == 0 ? 256 : std::min<quint32>(colours, 256);
        const qsizetype paletteAt = kFileHeader + qsizetype(infoSize);
        // The palette must end before the pixels begin, and they were just found to lie within the
        // file, so the reads below stay in bounds.
        if (paletteAt + qsizetype(colours) * 4 > qsizetype(pixelsAt)) {
            return {};
        }
        for (quint32 i = 0; i < colours; ++i) {
            const qsizetype at = paletteAt + qsizetype(i) * 4;
            // Entries are stored blue, green, red, then a byte that is ignored.
            palette << qRgb(uchar(bmp[at + 2]), uchar(bmp[at + 1]), uchar(bmp[at]));
        }
        // Padded with black so that any 8-bit pixel value is a valid index.
        palette.resize(256, qRgb(0, 0, 0));
    }
    // 32 bits a pixel whatever the file holds: the region and the icon read every pixel.
    const QRgb* colour = palette.constData();
    QImage image(width, height, QImage::Format_RGB32);
    for (int row = 0; row < height; ++row) {
        // Rows are stored bottom-up unless the height is negative.
        const int y = storedHeight > 0 ? height - 1 - row : row;
        const auto* from =
            reinterpret_cast<const uchar*>(bmp.constData() + pixelsAt + stride * row);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int step = bits / 8;
        for (int x = 0; x < width; ++x) {
            const uchar* p = from + qsizetype(x) * step;
            to[x] = bits == 8 ? colour[p[0]] : qRgb(p[2], p[1], p[0]);
        }
    }
    return image;
}

}  // namespace

QImage LoadResPicture(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QImage plain = ReadPlainBmp(file.readAll());
    return plain.isNull() ? QImage(resource) : plain;
}
