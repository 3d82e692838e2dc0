// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up floor: the least a Qt 6 program does to show what Pelmora's window shows. A
// frameless window of the same size, cut to a shape, painting a picture made in memory
// and two lines of text, one in the default and one in the fixed font.
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWidget>

namespace {

class Floor : public QWidget {
public:
    Floor() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setFixedSize(312, 340);
        picture_ = QImage(198, 278, QImage::Format_RGB32);
        for (int y = 0; y < picture_.height(); ++y) {
            for (int x = 0; x < picture_.width(); ++x) {
                picture_.setPixel(x, y, qRgb(x, (x + y) / 2, y % 256));
            }
        }
        setMask(QRegion(4, 0, 191, 275, QRegion::Ellipse));
        fixed_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, picture_);
        painter.drawText(40, 190, QStringLiteral("Pelmora"));
        painter.setFont(fixed_);
        painter.drawText(40, 100, QStringLiteral("Meet at 8"));
    }

private:
    QImage picture_;
    QFont fixed_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Floor floor;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        floor.move(screen->geometry().center() - floor.rect().center());
    }
    floor.show();
    return QApplication::exec();
}
