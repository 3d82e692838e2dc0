// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/mDeclare.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include "shell/qt/QtWidget.h"

namespace mDeclare {

using qtwidget::Handle;
using qtwidget::RegionOf;

namespace {

// The forms are laid out in twips, at the design resolution of 15 twips a pixel.
constexpr int kTwipsPerPixel = 15;

// Moves a window with the mouse until the left button is released, for window systems
// that do not move windows themselves (no window manager, offscreen).
class MouseMove : public QObject {
public:
    // grab_ is the cursor's offset from the frame's corner. With the cursor at (500, 300) and the
    // frame at (420, 250) it is (80, 50), so a move to (510, 305) puts the window at (430, 255).
    // The filter sits on the application to see the mouse over whichever widget it is.
    explicit MouseMove(QWidget* window)
        : window_(window), grab_(QCursor::pos() - window->frameGeometry().topLeft()) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window can be destroyed during the drag; the QPointer is then null and the mover
        // disposes of itself.
        if (window_.isNull()) {
            deleteLater();
            return false;
        }
        switch (event->type()) {
            case QEvent::MouseMove: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->buttons() & Qt::LeftButton) {
                    window_->move(mouse->globalPosition().toPoint() - grab_);
                    return true;
                }
                break;
            }
            case QEvent::MouseButtonRelease:
                // Removed at once, because deleteLater acts only later, from the event loop. The
                // release itself still goes on to its widget.
                qApp->removeEventFilter(this);
                deleteLater();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> window_;
    QPoint grab_;
};

}  // namespace

// Right and bottom are exclusive: (10, 5, 30, 25) makes a region 20 by 20. An empty or reversed
// rectangle gives an empty region, not null, and the caller owns either.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) {
        return Handle(new QRegion());
    }
    return Handle(new QRegion(left, top, right - left, bottom - top));
}

// Only RGN_OR is served; other modes and null handles return 0 and leave dest alone. The union is
// built before it is assigned, so dest may also be a source. Two separate rectangles give 3.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    if (dest == nullptr || src1 == nullptr || src2 == nullptr || mode != RGN_OR) {
        return 0;
    }
    QRegion& to = *RegionOf(dest);
    to = RegionOf(src1)->united(*RegionOf(src2));
    return to.isEmpty() ? 1 : to.rectCount() == 1 ? 2 : 3;  // NULLREGION, SIMPLE, COMPLEX
}

// The handle is deleted as a QRegion, so no other kind of object may be passed.
bool DeleteObject(HRGN object) {
    delete RegionOf(object);
    return object != nullptr;
}

// Takes ownership of the region even when it fails, so the caller must neither use nor delete it
// afterwards. A null region removes the mask and shows the whole widget.
int SetWindowRgn(HWND window, HRGN region, bool redraw) {
    QWidget* widget = qtwidget::Of(window);
    if (widget == nullptr) {
        delete RegionOf(region);
        return 0;
    }
    widget->setMask(region != nullptr ? *RegionOf(region) : QRegion());
    delete RegionOf(region);
    if (redraw) {
        widget->update();
    }
    return 1;
}

COLORREF SystemGetPixel(HDC /*hdc*/, int /*x*/, int /*y*/) {
    return CLR_INVALID;  // Qt's boxes have no native device context: GetPixel reads them itself
}

bool ReleaseCapture() {
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    return true;
}

// Serves one message, the press on a caption that starts a window drag, and ignores the rest. The
// drag applies to the top-level window even when a child's handle is given.
long SendMessageA(HWND window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    (void)lParam;
    if (window == nullptr || message != WM_NCLBUTTONDOWN ||
        wParam != static_cast<std::uintptr_t>(HTCAPTION)) {
        return 0;
    }
    QWidget* top = qtwidget::Of(window)->window();
    QWindow* handle = top->windowHandle();
    if (handle == nullptr || !handle->startSystemMove()) {
        // Used when there is no native window yet or the system declines the move; the object
        // deletes itself when the drag ends.
        new MouseMove(top);
    }
    return 0;
}

int TwipsPerPixelX() {
    return kTwipsPerPixel;
}
int TwipsPerPixelY() {
    return kTwipsPerPixel;
}

}  // namespace mDeclare
