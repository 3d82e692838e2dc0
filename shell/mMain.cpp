// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/mMain.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "resources/ResourcePaths.h"
#include "shell/mConvert.h"
#include "shell/mDeclare.h"
#include "shell/qt/LoadResPicture.h"
#include "shell/qt/QtWidget.h"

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

std::string CommandLineText(const std::vector<std::string>& arguments) {
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        joined += (i == 0 ? "" : " ") + arguments[i];
    }
    if (joined.empty()) {
        return joined;
    }
    return '"' + joined + '"';
}

Program::Program(Dialogs& dialogs, const std::string& commandLine)
    : form1(dialogs, commandLine), platform(form1), platformInUse(platform) {}

std::unique_ptr<Program> Main(Dialogs& dialogs, const std::string& commandLine) {
    // Load form1: its Load handler runs before the window is shaped or shown.
    auto program = std::make_unique<Program>(dialogs, commandLine);
    Form1& form1 = program->form1;
    form1.Form_Load();

    // Read once: the skin dresses the window, gives its shape and makes the icon.
    const QImage skin = LoadResPicture(QString::fromUtf8(resources::kSkin));
    qtwidget::Of(form1.pic)->setPicture(skin);
    QGuiApplication::setWindowIcon(IconFromSkin(skin));
    mDeclare::HRGN region = mConvert::RegionFromPicture(form1.pic, TransparentColor);
    mDeclare::SetWindowRgn(form1.hWnd(), region, true);  // the window owns it now

    form1.CentreOnScreen();
    form1.Show();
    form1.ShowPhone();
    return program;
}

}  // namespace mMain
