// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/mMain.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "resources/ResourcePaths.h"
#include "shell/mConvert.h"
#include "shell/mDeclare.h"

namespace mMain {

QString CommandLineText(const QStringList& arguments) {
    QString joined = arguments.join(QLatin1Char(' '));
    if (joined.isEmpty()) {
        return joined;
    }
    if (joined.size() >= 2 && joined.startsWith(QLatin1Char('"')) &&
        joined.endsWith(QLatin1Char('"'))) {
        return joined;
    }
    return QLatin1Char('"') + joined + QLatin1Char('"');
}

Program::Program(Dialogs& dialogs, const QString& commandLine)
    : form1(dialogs, commandLine), platform(form1), platformInUse(platform) {}

std::unique_ptr<Program> Main(Dialogs& dialogs, const QString& commandLine) {
    // Load form1: its Load handler runs before the window is shaped or shown.
    auto program = std::make_unique<Program>(dialogs, commandLine);
    Form1& form1 = program->form1;
    form1.Form_Load();

    form1.pic->setPicture(QImage(QString::fromUtf8(resources::kSkin)));
    mDeclare::HRGN region = mConvert::RegionFromPicture(*form1.pic, TransparentColor);
    mDeclare::SetWindowRgn(&form1, region, true);  // the window owns it now

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        form1.move(screen->geometry().center() - form1.rect().center());
    }
    form1.show();
    return program;
}

}  // namespace mMain
