// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "core/Display.h"

#include "windows/form1/QtPlatform.h"
#include "windows/form1/form1.h"

class Dialogs;

namespace mMain {

// The cyan around the phone on the skin, cut out of the window.
inline constexpr unsigned TransparentColor = pelmora::kTransparentColor;

// The command-line text Windows would hand the program for these arguments: joined by
// single spaces and put in double quotes, unless already quoted; empty without arguments.
[[nodiscard]] QString CommandLineText(const QStringList& arguments);

// The main window and the core's platform on it, for as long as the program runs.
struct Program {
    Program(Dialogs& dialogs, const QString& commandLine);
    Form1 form1;
    QtPlatform platform;
    Module1::PlatformInUse platformInUse;  // after platform: released before it goes
};

// Start-up: loads the main window (whose Load handler converts a bitmap named on the
// command line), dresses it in the skin, cuts it to the skin's shape and shows it.
[[nodiscard]] std::unique_ptr<Program> Main(Dialogs& dialogs, const QString& commandLine);

}  // namespace mMain
