// SPDX-License-Identifier: GPL-3.0-or-later
// Label on Qt: a QLabel.
#include <QEvent>
#include <QLabel>
#include <QPainter>

#include "shell/controls/Label.h"
#include "shell/qt/QtWidget.h"

namespace {

// Gives the Label control its QLabel and two ways to make a long caption fit. SetShrinkToFit
// attaches an event filter that draws the caption smaller at paint time and leaves the label's
// font alone, so the fit follows later captions and sizes. ShrinkFontToFit instead measures once
// and changes the font itself. The filter is a child of the label, found again by this object
// name, so no pointer to it is kept in the control.
constexpr const char* kShrinkName = "pelmoraShrinkToFit";

// Paints a caption wider than its label in a smaller size of the label's font; one that fits
// is left to the label.
class ShrinkToFit : public QObject {
public:
    // Being the label's child, the filter is destroyed with it, so label_ does not outlive its
    // target.
    explicit ShrinkToFit(QLabel* label) : QObject(label), label_(label) {
        setObjectName(QLatin1String(kShrinkName));
        label->installEventFilter(this);
    }

protected:
    // False lets the label paint itself; true means the caption was drawn here and the label's own
    // painting is skipped.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != label_ || event->type() != QEvent::Paint) {
            return false;
        }
        const QRect room = label_->contentsRect();
        QFont font = label_->font();
        if (QFontMetrics(font).horizontalAdvance(label_->text()) <= room.width()) {
            return false;
        }
        // Quarter-point steps down to a floor: 5 pt goes to 4.75, then 4.5, and stops there even
        // if the text is still too wide. The elision below then cuts it to the room.
        while (font.pointSizeF() > 4.5 &&
               QFontMetrics(font).horizontalAdvance(label_->text()) > room.width()) {
            font.setPointSizeF(font.pointSizeF() - 0.25);
        }
        QPainter painter(label_);
        painter.setFont(font);
        painter.setPen(label_->palette().color(QPalette::WindowText));
        painter.drawText(
            room, Qt::AlignCenter,
            QFontMetrics(font).elidedText(label_->text(), Qt::ElideRight, room.width()));
        return true;
    }

private:
    QLabel* label_;
};

}  // namespace

Label::Label(Control& parent, const std::string& caption)
    : Control(qtwidget::Handle(new QLabel(QString::fromStdString(caption), qtwidget::Of(parent)))) {
}

void Label::SetCaption(const std::string& caption) {
    if (QLabel* label = qtwidget::Of(*this)) {
        label->setText(QString::fromStdString(caption));
    }
}

std::string Label::Caption() const {
    const QLabel* label = qtwidget::Of(*this);
    return label != nullptr ? label->text().toStdString() : std::string();
}

void Label::SetAlignment(Alignment alignment) {
    if (QLabel* label = qtwidget::Of(*this)) {
        label->setAlignment(alignment == Alignment::Center ? Qt::AlignCenter
                                                           : Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void Label::SetTransparent(bool transparent) {
    if (QLabel* label = qtwidget::Of(*this)) {
        label->setAttribute(Qt::WA_TranslucentBackground, transparent);
    }
}

void Label::SetForeColor(std::uint32_t color) {
    if (QLabel* label = qtwidget::Of(*this)) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, qtwidget::FromColorRef(color));
        label->setPalette(palette);
    }
}

void Label::SetWordWrap(bool wrap) {
    if (QLabel* label = qtwidget::Of(*this)) {
        label->setWordWrap(wrap);
    }
}

// Keeps at most one filter on a label: asking again while one is attached adds nothing, and
// turning it off with none attached deletes a null pointer, which is harmless.
void Label::SetShrinkToFit(bool shrink) {
    QLabel* label = qtwidget::Of(*this);
    if (label == nullptr) {
        return;
    }
    QObject* shrinking = label->findChild<QObject*>(QLatin1String(kShrinkName));
    if (shrink && shrinking == nullptr) {
        new ShrinkToFit(label);
    } else if (!shrink) {
        delete shrinking;
    }
}

// room is in twips: at 15 twips per pixel, 1510 gives 100 whole pixels. The font only gets
// smaller, so a shorter caption set later keeps the reduced size. At 6 pt or below the loop stops,
// whether or not the text fits.
void Label::ShrinkFontToFit(int room) {
    QLabel* label = qtwidget::Of(*this);
    if (label == nullptr) {
        return;
    }
    const int pixels = room / mDeclare::TwipsPerPixelX();
    QFont font = label->font();
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(label->text()) > pixels) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    label->setFont(font);
}
