// SPDX-License-Identifier: GPL-3.0-or-later
// Control on Qt: the native window is a QWidget, placed and sized in pixels.
#include <QObject>
#include <QWidget>

#include "shell/controls/Control.h"
#include "shell/qt/QtWidget.h"

using qtwidget::Of;

namespace {

// Keeps a control's place in twips for its callers and in whole pixels in its QWidget. The
// constructor ties the control to the widget through a receiver object, and window_ turns null
// when Qt destroys the widget first; from then on the setters here do nothing and the getters give
// 0 or false. The division drops fractions, so a position read back can differ from the one set:
// at 15 twips a pixel, 100 becomes 6 pixels and reads back as 90.
int ToPixelsX(int twips) {
    return twips / mDeclare::TwipsPerPixelX();
}
int ToPixelsY(int twips) {
    return twips / mDeclare::TwipsPerPixelY();
}

}  // namespace

Control::Control(mDeclare::HWND window) : window_(window) {
    auto* receiver = new QObject(Of(window));
    receiver->setObjectName(QLatin1String(qtwidget::kReceiverName));
    // Qt destroys a child with its parent: the control then holds no window.
    QObject::connect(Of(window), &QObject::destroyed, receiver, [this] { window_ = nullptr; });
    if (QWidget* widget = Of(window); !widget->isWindow()) {
        // A control's mouse input is its own, as a child window's is.
        widget->setAttribute(Qt::WA_NoMousePropagation);
    }
}

Control::~Control() {
    if (QWidget* widget = Of(window_)) {
        // The receiver goes first: that cuts the signal connections made through it, so deleting
        // the widget cannot call a handler on a half-destroyed control.
        delete qtwidget::Receiver(*this);
        delete widget;
    }
}

void Control::Move(int left, int top, int width, int height) {
    QWidget* w = Of(window_);
    if (w == nullptr) {
        return;
    }
    const QRect place(ToPixelsX(left), ToPixelsY(top), ToPixelsX(width), ToPixelsY(height));
    if (const auto* form = qobject_cast<FormQt*>(w);
        form != nullptr && form->borderStyle() != Form::BorderStyle::Sizable) {
        // setFixedSize pins the minimum and maximum size too; setGeometry alone would leave the
        // form resizable.
        w->setFixedSize(place.size());
        w->move(place.topLeft());
        return;
    }
    w->setGeometry(place);
}

int Control::Left() const {
    return window_ != nullptr ? Of(window_)->x() * mDeclare::TwipsPerPixelX() : 0;
}
int Control::Top() const {
    return window_ != nullptr ? Of(window_)->y() * mDeclare::TwipsPerPixelY() : 0;
}
int Control::Width() const {
    return window_ != nullptr ? Of(window_)->width() * mDeclare::TwipsPerPixelX() : 0;
}
int Control::Height() const {
    return window_ != nullptr ? Of(window_)->height() * mDeclare::TwipsPerPixelY() : 0;
}

bool Control::Visible() const {
    // False too while a parent is hidden, whatever SetVisible last said.
    return window_ != nullptr && Of(window_)->isVisible();
}
void Control::SetVisible(bool visible) {
    if (QWidget* w = Of(window_)) {
        w->setVisible(visible);
    }
}

bool Control::Enabled() const {
    return window_ != nullptr && Of(window_)->isEnabled();
}
void Control::SetEnabled(bool enabled) {
    if (QWidget* w = Of(window_)) {
        w->setEnabled(enabled);
    }
}

void Control::SetFocus() {
    if (QWidget* w = Of(window_)) {
        w->setFocus();
    }
}
bool Control::HasFocus() const {
    return window_ != nullptr && Of(window_)->hasFocus();
}

void Control::ZOrder() {
    if (QWidget* w = Of(window_)) {
        w->raise();
    }
}

void Control::Refresh() {
    if (QWidget* w = Of(window_)) {
        // repaint draws before it returns, where update would wait for the event loop.
        w->repaint();
    }
}
