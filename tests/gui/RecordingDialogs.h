// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "shell/controls/Dialogs.h"

// Stands in for the modal boxes: records each one, with whether the main window was
// visible behind it, and answers input boxes from a list (an empty list is Cancel).
class RecordingDialogs : public Dialogs {
public:
    QStringList messages;
    QStringList prompts;
    QStringList answers;
    QStringList fileNames;  // answers for the file dialog; an empty list is Cancel
    QStringList fileFilters;
    QList<bool> windowShownAtBox;  // for every box, in order: was any window on screen
    std::function<void(const QString&)> onMessage;  // runs inside the box, if set

    void MsgBox(const Form* parent, const std::string& prompt) override {
        (void)parent;
        record();
        messages << QString::fromStdString(prompt);
        if (onMessage) {
            onMessage(messages.last());
        }
    }
    std::string InputBox(const Form* parent, const std::string& prompt) override {
        (void)parent;
        record();
        prompts << QString::fromStdString(prompt);
        return answers.isEmpty() ? std::string() : answers.takeFirst().toStdString();
    }
    std::string OpenFileName(const Form* parent, const std::string& title,
                             const std::string& filter) override {
        (void)parent;
        (void)title;
        record();
        fileFilters << QString::fromStdString(filter);
        return fileNames.isEmpty() ? std::string() : fileNames.takeFirst().toStdString();
    }

private:
    void record() {
        bool shown = false;
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            shown = shown || w->isVisible();
        }
        windowShownAtBox << shown;
    }
};
