// SPDX-License-Identifier: GPL-3.0-or-later
// The skin on Qt: bitmap 103 from the program's Qt resources, and the icon drawn from it.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "resources/ResourcePaths.h"
#include "shell/mMain.h"
#include "shell/mSkin.h"
#include "shell/qt/LoadResPicture.h"

namespace mMain {
namespace {

// The program's icon, made from the skin already in memory as the icon files are drawn: the
// phone without its cyan, centred on a square.
QIcon IconFromSkin(const QImage& skin) {
    QImage phone = skin.convertToFormat(QImage::Format_ARGB32);
    const QRgb cyan = qRgb(pelmora::RedOf(TransparentColor), pelmora::GreenOf(TransparentColor),
                           pelmora::BlueOf(TransparentColor));
    const int width = phone.width();
    for (int y = 0; y < phone.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(phone.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = (line[x] | 0xFF000000U) == cyan ? 0 : line[x] | 0xFF000000U;
        }
    }
    // Scaled once from the skin, then the smaller sizes from that.
    QImage square(64, 64, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    const QImage scaled = phone.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter(&square).drawImage((64 - scaled.width()) / 2, 0, scaled);
    QIcon icon;
    for (const int side : {16, 32, 48}) {
        icon.addPixmap(QPixmap::fromImage(
            square.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    icon.addPixmap(QPixmap::fromImage(square));
    return icon;
}

}  // namespace

Picture LoadSkin() {
    const QImage image =
        LoadResPicture(QString::fromUtf8(resources::kSkin)).convertToFormat(QImage::Format_RGB32);
    Picture skin;
    skin.width = image.width();
    skin.height = image.height();
    skin.pixels.reserve(std::size_t(skin.width) * std::size_t(skin.height));
    for (int y = 0; y < skin.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < skin.width; ++x) {
            skin.pixels.push_back(line[x] & 0x00FFFFFFU);
        }
    }
    return skin;
}

void SetProgramIcon(const Picture& skin) {
    QImage image(skin.width, skin.height, QImage::Format_RGB32);
    for (int y = 0; y < skin.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < skin.width; ++x) {
            line[x] = skin.At(x, y) | 0xFF000000U;
        }
    }
    QGuiApplication::setWindowIcon(IconFromSkin(image));
}

}  // namespace mMain
