// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt/PictureBoxQt.h"

#include <QMouseEvent>
#include <QPainter>

#include "shell/controls/PictureBox.h"
#include "shell/qt/QtWidget.h"

namespace {

// Keeps a 32-bit image behind a picture box and passes pixels and mouse events between the Qt
// widget and the runtime's control. setBackColor and setPicture replace the image, PSet changes
// single pixels in it, and paintEvent draws it on the screen. Mouse events leave the widget as
// signals; the control's constructor connects them to MouseDown, MouseMove and MouseUp, with Qt's
// flags turned into vb constants. Image and hDC give the pixels back, the first as a copy, the
// second in place.
constexpr std::uint32_t kSystemColour = 0x80000000U;

// Takes a set of buttons or a single one, which converts to a set of one: a move with left and
// right held gives vbLeftButton | vbRightButton, a press just the button that went down.
int Buttons(Qt::MouseButtons buttons) {
    return (buttons.testFlag(Qt::LeftButton) ? vbLeftButton : 0) |
           (buttons.testFlag(Qt::RightButton) ? vbRightButton : 0) |
           (buttons.testFlag(Qt::MiddleButton) ? vbMiddleButton : 0);
}

int Shift(Qt::KeyboardModifiers modifiers) {
    return (modifiers.testFlag(Qt::ShiftModifier) ? vbShiftMask : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? vbCtrlMask : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? vbAltMask : 0);
}

}  // namespace

PictureBoxQt::PictureBoxQt(QWidget* parent) : QWidget(parent) {
    // Qt then does not erase the widget before painting, so paintEvent has to cover the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);  // MouseMove comes with no button held too
    image_ = QImage(1, 1, QImage::Format_RGB32);
}

// Without the top bit the value is a plain colour. With it, the low byte picks the palette entry:
// 0x80000012 has low byte 18 and gives the button text colour. Indexes not listed fall back to the
// window text colour.
QColor PictureBoxQt::Resolve(std::uint32_t color) const {
    if ((color & kSystemColour) == 0) {
        return qtwidget::FromColorRef(color);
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

void PictureBoxQt::setBackColor(std::uint32_t color) {
    backColor_ = color;
    // A widget with no area still gets one pixel, since a QImage of size 0 is null and could not
    // be filled. A later resize of the widget leaves the image at this size.
    image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image_.fill(Resolve(color));
    update();
}

void PictureBoxQt::setPicture(const QImage& picture, bool autoSize) {
    // 32 bits a pixel whatever the picture holds: GetPixel reads them in place.
    const bool whole =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    image_ = whole ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (autoSize) {
        resize(picture.size());
    }
    update();
}

// Points outside the image are ignored. The change stays in the image, so it survives repaints,
// and just that one pixel is scheduled for painting.
void PictureBoxQt::PSet(int x, int y, std::uint32_t color) {
    if (image_.valid(x, y)) {
        image_.setPixelColor(x, y, Resolve(color));
        update(x, y, 1, 1);
    }
}

void PictureBoxQt::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The image can be smaller than the widget, after a resize or with autoSize off; the
    // background colour fills what it leaves uncovered.
    painter.fillRect(event->rect(), Resolve(backColor_));
    painter.drawImage(QPoint(0, 0), image_);
}

void PictureBoxQt::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit mouseMoved(event->position().toPoint(), event->buttons(), event->modifiers());
}

void PictureBoxQt::mousePressEvent(QMouseEvent* event) {
    // Accepted whatever the button, so a press never reaches the box below.
    event->accept();
    emit mouseDown(event->button(), event->position().toPoint(), event->modifiers());
}

void PictureBoxQt::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit mouseUp(event->button(), event->position().toPoint(), event->modifiers());
}

// Each handler is tested when its event arrives, not here, so it may be set after construction or
// left empty.
PictureBox::PictureBox(Control* parent)
    : Control(qtwidget::Handle(new PictureBoxQt(qtwidget::Parent(parent)))) {
    PictureBoxQt* box = qtwidget::Of(*this);
    QObject::connect(box, &PictureBoxQt::mouseDown, qtwidget::Receiver(*this),
                     [this](Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers modifiers) {
                         if (MouseDown) {
                             MouseDown(Buttons(button), Shift(modifiers), at.x(), at.y());
                         }
                     });
    QObject::connect(box, &PictureBoxQt::mouseMoved, qtwidget::Receiver(*this),
                     [this](QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
                         if (MouseMove) {
                             MouseMove(Buttons(buttons), Shift(modifiers), at.x(), at.y());
                         }
                     });
    QObject::connect(box, &PictureBoxQt::mouseUp, qtwidget::Receiver(*this),
                     [this](Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers modifiers) {
                         if (MouseUp) {
                             MouseUp(Buttons(button), Shift(modifiers), at.x(), at.y());
                         }
                     });
}

void PictureBox::SetBackColor(std::uint32_t color) {
    if (PictureBoxQt* box = qtwidget::Of(*this)) {
        box->setBackColor(color);
    }
}

void PictureBox::SetPicture(const Picture& picture, bool autoSize) {
    PictureBoxQt* box = qtwidget::Of(*this);
    if (box == nullptr) {
        return;
    }
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x) {
            // QRgb holds alpha in the top byte, so it is set to opaque: 0x00112233 is stored as
            // 0xFF112233. Image masks it off again.
            line[x] = picture.At(x, y) | 0xFF000000U;
        }
    }
    box->setPicture(image, autoSize);
}

Picture PictureBox::Image() const {
    Picture picture;
    const PictureBoxQt* box = qtwidget::Of(*this);
    if (box == nullptr) {
        return picture;
    }
    const QImage& image = box->image();
    picture.width = image.width();
    picture.height = image.height();
    // Both factors are widened before the multiplication, so the product is not computed in int.
    picture.pixels.reserve(std::size_t(picture.width) * std::size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(line[x] & 0x00FFFFFFU);
        }
    }
    return picture;
}

void PictureBox::PSet(int x, int y, std::uint32_t color) {
    if (PictureBoxQt* box = qtwidget::Of(*this)) {
        box->PSet(x, y, color);
    }
}

// The result points into this control and its pixels into the widget's own image, so it goes stale
// when setBackColor or setPicture replaces that image; ask again after either. With no widget the
// fields stay cleared, but the pointer is still not null.
mDeclare::HDC PictureBox::hDC() const {
    dc_ = {};
    if (const PictureBoxQt* box = qtwidget::Of(*this)) {
        const QImage& image = box->image();
        dc_.pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
        dc_.pixelsPerLine = image.bytesPerLine() / 4;
        dc_.width = image.width();
        dc_.height = image.height();
    }
    return &dc_;
}
