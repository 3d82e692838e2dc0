// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt/HotSpotQt.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

#include "shell/controls/HotSpot.h"
#include "shell/qt/QtWidget.h"

namespace {

// A hot spot as assistive tools see it: a button whose press action clicks it, with its key
// as the description and the keyboard shortcut.
class HotSpotAccessible : public QAccessibleWidget {
public:
    explicit HotSpotAccessible(HotSpotQt* spot) : QAccessibleWidget(spot, QAccessible::Button) {}

    // setCommand keeps the key in the accessible description, so the shortcut is read from there.
    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Accelerator) {
            return widget()->accessibleDescription();
        }
        return QAccessibleWidget::text(t);
    }

    [[nodiscard]] QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    // Emits the widget's own signal, so a press from an assistive tool reaches the same receivers
    // as a click without touching pressed_.
    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            emit static_cast<HotSpotQt*>(widget())->clicked();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }
};

// Qt offers the class name as text; the literal must follow if the class is renamed. Null leaves
// the object to other factories.
QAccessibleInterface* HotSpotFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("HotSpotQt") && object != nullptr && object->isWidgetType()) {
        return new HotSpotAccessible(static_cast<HotSpotQt*>(object));
    }
    return nullptr;
}

}  // namespace

HotSpotQt::HotSpotQt(QWidget* parent) : QWidget(parent) {
    // The static's initialiser runs once, so a second hot spot does not install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(HotSpotFactory);
        return true;
    }();
    (void)factoryInstalled;
    // Without tracking, moves would arrive only while a button is held, and mouseMoved would miss
    // plain hovering.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
    setCursor(Qt::PointingHandCursor);
}

void HotSpotQt::setCommand(const QString& name, const QString& key) {
    setAccessibleName(name);
    setAccessibleDescription(key);
}

// Pressing another button while the left one is down clears pressed_, so that left press no longer
// ends in a click.
void HotSpotQt::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

// Qt sends the release to the widget that took the press even if the pointer has left it, hence
// the test against rect(). In a spot 40 wide, x = 39 still clicks and x = 40 does not. The signal
// comes last, once pressed_ is reset, so a handler finds the spot idle.
void HotSpotQt::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) {
        emit clicked();
    }
}

void HotSpotQt::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit mouseMoved();
}

HotSpot::HotSpot(Control& parent) : Control(qtwidget::Handle(new HotSpotQt(qtwidget::Of(parent)))) {
    HotSpotQt* spot = qtwidget::Of(*this);
    QObject::connect(spot, &HotSpotQt::clicked, qtwidget::Receiver(*this), [this] {
        if (Click) {
            Click();
        }
    });
    QObject::connect(spot, &HotSpotQt::mouseMoved, qtwidget::Receiver(*this), [this] {
        if (MouseMove) {
            MouseMove();
        }
    });
}

// Does nothing when the control has no widget.
void HotSpot::SetCommand(const std::string& name, const std::string& key) {
    if (HotSpotQt* spot = qtwidget::Of(*this)) {
        spot->setCommand(QString::fromStdString(name), QString::fromStdString(key));
    }
}
