// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A hot spot's widget, invisible over one of the phone's keys: clicked when the left button is
// pressed and released over it, mouseMoved whenever the pointer moves over it. Screen readers
// see a button named by its accessible name, which presses as a click does.
class HotSpotQt : public QWidget {
    Q_OBJECT

public:
    explicit HotSpotQt(QWidget* parent = nullptr);

    // name: what the hot spot does, as its hint says; key: the key that does the same.
    void setCommand(const QString& name, const QString& key);

signals:
    void clicked();
    void mouseMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};
