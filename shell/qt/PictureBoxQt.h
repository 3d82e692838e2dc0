// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

// A picture box's widget: a 32-bit image of its own that keeps what is drawn into it and is
// painted 1:1. Colours are 0x00BBGGRR; a value with the top bit set is a system colour from
// the palette.
class PictureBoxQt : public QWidget {
    Q_OBJECT

public:
    explicit PictureBoxQt(QWidget* parent = nullptr);

    // Clears the persistent image to the background colour at the widget's size (set the
    // size first).
    void setBackColor(std::uint32_t color);
    // Shows the picture, kept as 32 bits a pixel; with autoSize the box takes its size.
    void setPicture(const QImage& picture, bool autoSize = true);
    void PSet(int x, int y, std::uint32_t color);

    [[nodiscard]] const QImage& image() const { return image_; }

    // The colour a system colour value stands for here.
    [[nodiscard]] QColor Resolve(std::uint32_t color) const;

signals:
    // Positions are the box's pixels, the places PSet draws at.
    void mouseMoved(QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void mouseDown(Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers modifiers);
    void mouseUp(Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage image_;
    std::uint32_t backColor_ = 0x00FFFFFFU;
};
