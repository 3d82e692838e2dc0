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

    void MsgBox(QWidget* parent, const QString& prompt) override {
        (void)parent;
        record();
        messages << prompt;
        if (onMessage) {
            onMessage(prompt);
        }
    }
    QString InputBox(QWidget* parent, const QString& prompt) override {
        (void)parent;
        record();
        prompts << prompt;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) override {
        (void)parent;
        (void)title;
        record();
        fileFilters << filter;
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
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
