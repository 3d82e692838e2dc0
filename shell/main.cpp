// SPDX-License-Identifier: GPL-3.0-or-later
// Pelmora: turns a 72×28 one-bit bitmap and a short text into a stored picture message.
#include <QApplication>
#include <clocale>
#include <cstdio>

#include "core/FileIo.h"
#include "core/Product.h"
#include "core/Translate.h"
#include "shell/ProgramArguments.h"
#include "shell/mMain.h"
#include "shell/qt/DialogsQt.h"

namespace {

void PrintUsage() {
    std::puts(
        pelmora::Tr(
            "Usage: pelmora [BITMAP]\n"
            "\n"
            "Opens the Pelmora window. Given the path of a 72x28 one-bit BMP, first converts it:\n"
            "inverts the picture, reverses its rows, asks for the message text and writes the\n"
            "stored-message file into the current folder.\n"
            "\n"
            "  --help     show this text\n"
            "  --version  show the version\n"
            "\n"
            "Without a display, use pelmora-cli.")
            .c_str());
}

}  // namespace

int main(int argc, char** argv) {
    pelmora::StartTranslations();
    // The arguments as typed, before Qt takes its own options out of them.
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    const std::string only = arguments.size() == 1 ? arguments.front() : std::string();
    if (only == "--help" || only == "-h") {
        PrintUsage();
        return 0;
    }
    if (only == "--version") {
        std::printf("Pelmora %s\n%s", pelmora::kVersionText, pelmora::kLicenceNotice);
        return 0;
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
