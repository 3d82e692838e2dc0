// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The modal boxes the program shows, the window's own and those the core shows through its
// platform: OK-only message boxes without an icon and the one input box, all titled "Pelmora".
// The tests put a recording implementation in its place.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The text may break its lines with CR, LF or CR LF.
    virtual void MsgBox(QWidget* parent, const QString& prompt) = 0;
    // Cancel gives an empty text.
    virtual QString InputBox(QWidget* parent, const QString& prompt) = 0;
    // The desktop's own file dialog; filter as "Pictures (*.png *.bmp);;All files (*)".
    // Cancel gives an empty text.
    virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
};

class QtDialogs : public Dialogs {
public:
    void MsgBox(QWidget* parent, const QString& prompt) override;
    QString InputBox(QWidget* parent, const QString& prompt) override;
    QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) override;
};

// Centres a box on what shows of its parent's window: a shaped window's visible part, not
// the whole rectangle the window system would centre on. For every box over the window.
void CentreOnParent(QWidget& box);

// Shown in every box's title bar.
inline const char* const kAppTitle = "Pelmora";
