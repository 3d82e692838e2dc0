// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "shell/mDeclare.h"

// A picture box: an image of its own that keeps what is drawn into it and is painted 1:1.
// Colours are 0x00BBGGRR; a value with the top bit set is a system colour from the palette.
class PictureBox : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Clears the persistent image to the background colour at the widget's size (set the
    // size first).
    void setBackColor(std::uint32_t color);
    // Shows the picture; with autoSize the box takes the picture's size.
    void setPicture(const QImage& picture, bool autoSize = true);
    void PSet(int x, int y, std::uint32_t color);

    [[nodiscard]] mDeclare::HDC hDC() const {
        dc_ = mDeclare::DeviceContextOf(image_);
        return &dc_;
    }
    [[nodiscard]] const QImage& image() const { return image_; }
    // Size in twips, at the design resolution of 15 twips a pixel.
    [[nodiscard]] int Width() const;
    [[nodiscard]] int Height() const;

    // The colour a system colour value stands for here.
    [[nodiscard]] QColor Resolve(std::uint32_t color) const;

signals:
    // Positions are the box's pixels, the places PSet draws at.
    void mouseMoved(QPoint at, Qt::MouseButtons buttons);
    void mouseDown(Qt::MouseButton button, QPoint at);
    void mouseUp(Qt::MouseButton button, QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage image_;
    mutable mDeclare::DeviceContext dc_;  // valid until the image next changes
    std::uint32_t backColor_ = 0x00FFFFFFU;
};
