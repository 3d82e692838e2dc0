// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "RecordingDialogs.h"
#include "core/module1/Module1.h"
#include "shell/mMain.h"
#include "shell/qt/QtWidget.h"

using qtwidget::Of;

// A started program in an empty current directory, with recorded boxes.
struct StartedProgram {
    explicit StartedProgram(const std::string& commandLine = std::string(),
                            const QStringList& answers = QStringList()) {
        dialogs.answers = answers;
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        Module1::ImageData.clear();
        Module1::SmsText.reset();
        Module1::SmsUnicode.reset();
        program = mMain::Main(dialogs, commandLine);
    }
    ~StartedProgram() {
        program.reset();
        QDir::setCurrent(previous);
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    [[nodiscard]] Form1& form1() const { return program->form1; }

    // Writes bytes to a file in the test folder and returns its absolute path.
    [[nodiscard]] QString write(const QString& name, const QByteArray& bytes) const {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write %s", qPrintable(name));
        }
        return file.fileName();
    }
    // A 336-byte picture block whose rows and bits all differ.
    [[nodiscard]] static QByteArray countingBlock() {
        QByteArray block;
        for (int i = 0; i < 336; ++i) {
            block.append(char(i * 7 + 3));
        }
        return block;
    }
    [[nodiscard]] QStringList files() const {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
    QString previous;
    RecordingDialogs dialogs;
    std::unique_ptr<mMain::Program> program;
};
