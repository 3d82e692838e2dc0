// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/HotSpot.h"

#include <QMouseEvent>

HotSpot::HotSpot(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
    setCursor(Qt::PointingHandCursor);
}

void HotSpot::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void HotSpot::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) {
        emit clicked();
    }
}

void HotSpot::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit mouseMoved();
}
