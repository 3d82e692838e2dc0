// SPDX-License-Identifier: GPL-3.0-or-later
// Pelmora: turns a 72×28 one-bit bitmap and a short text into a stored picture message.
// The start-up on Qt; WinMain.cpp is Windows'.
#include <QApplication>
#include <clocale>
#include <cstdio>

#include "core/FileIo.h"
#include "core/Product.h"
#include "core/Translate.h"
#include "shell/ProgramArguments.h"
#include "shell/StartOptions.h"
#include "shell/mMain.h"
#include "shell/qt/DialogsQt.h"

int main(int argc, char** argv) {
    pelmora::StartTranslations();
    // The arguments as typed, before Qt takes its own options out of them.
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    if (const auto answered = AnswerStartOptions(arguments)) {
        return *answered;
    }

#if defined(__linux__)
    // Without a display Qt would abort with a toolkit message; say what to use instead.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs(pelmora::Tr("pelmora: no display to open the window on; pelmora-cli converts "
                               "without one (pelmora-cli --help).\n")
                       .c_str(),
                   stderr);
        return 1;
    }
#endif
    pelmora::fileio::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // Qt sets the whole locale; numbers keep their one form
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    QApplication::setApplicationVersion(QString::fromLatin1(pelmora::kVersionText));
    QApplication::setDesktopFileName(QStringLiteral("org.pelmora.Pelmora"));

    QtDialogs dialogs;
    const auto program = mMain::Main(dialogs, mMain::CommandLineText(arguments));
    return QApplication::exec();
}
