// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

#include "shell/mDeclare.h"

namespace {

constexpr std::uint32_t kSystemColour = 0x80000000U;

// Red is the lowest byte, the reverse of Qt's usual order: 0x00FF8000 gives red 0, green 128, blue
// 255.
QColor FromColorRef(std::uint32_t bgr) {
    return {static_cast<int>(bgr & 0xFFU), static_cast<int>((bgr >> 8U) & 0xFFU),
            static_cast<int>((bgr >> 16U) & 0xFFU)};
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // Tells Qt not to clear the background first; paintEvent must then cover the whole area it is
    // asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_ = QImage(1, 1, QImage::Format_RGB32);
}

// With the top bit set, the low byte picks a palette colour: 0x80000005 gives the window
// background. Other indexes than the two listed fall back to the window text colour.
QColor PictureBox::Resolve(std::uint32_t color) const {
    if ((color & kSystemColour) == 0) {
        return FromColorRef(color);
    }
    switch (color & 0xFFU) {
        case 18:  // button text
            return palette().color(QPalette::ButtonText);
        case 5:  // window background
            return palette().color(QPalette::Base);
        default:
            return palette().color(QPalette::WindowText);
    }
}

void PictureBox::setBackColor(std::uint32_t color) {
    backColor_ = color;
    // A new image replaces the old, so anything drawn is lost. It takes the box's size at this
    // moment, at least 1 by 1 so that it is not a null image; resizing the box later does not
    // resize it.
    image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image_.fill(Resolve(color));
    update();
}

// The image keeps the picture's own size even without autoSize, and that size, not the box's,
// bounds PSet.
void PictureBox::setPicture(const QImage& picture, bool autoSize) {
    image_ = picture;
    if (autoSize) {
        resize(picture.size());
    }
    update();
}

void PictureBox::PSet(int x, int y, std::uint32_t color) {
    // Points outside the image are ignored. Only the one pixel is marked for repainting, so many
    // calls stay cheap.
    if (image_.valid(x, y)) {
        image_.setPixelColor(x, y, Resolve(color));
        update(x, y, 1, 1);
    }
}

int PictureBox::Width() const {
    // Twips, not pixels: at 15 twips a pixel, a box 100 pixels wide answers 1500.
    return width() * mDeclare::TwipsPerPixelX();
}
int PictureBox::Height() const {
    return height() * mDeclare::TwipsPerPixelY();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The fill shows wherever the image is smaller than the box; the image is then drawn over it
    // unscaled.
    painter.fillRect(event->rect(), Resolve(backColor_));
    painter.drawImage(QPoint(0, 0), image_);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    // Qt sends moves only while a button is held unless mouse tracking is turned on, which the
    // constructor does not do.
    emit mouseMoved(event->position().toPoint(), event->buttons());
    event->accept();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    // Accepted whatever the button, so a press never reaches the box below.
    event->accept();
    emit mouseDown(event->button(), event->position().toPoint());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit mouseUp(event->button(), event->position().toPoint());
}
