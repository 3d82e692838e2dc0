// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/HotSpot.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace {

// A hot spot as assistive tools see it: a button whose press action clicks it, with its key
// as the description and the keyboard shortcut.
class HotSpotAccessible : public QAccessibleWidget {
public:
    explicit HotSpotAccessible(HotSpot* spot) : QAccessibleWidget(spot, QAccessible::Button) {}

    // Accelerator returns the description because setCommand keeps the key there; one string
    // serves both roles.
    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Accelerator) {
            return widget()->accessibleDescription();
        }
        return QAccessibleWidget::text(t);
    }

    [[nodiscard]] QStringList actionNames() const override {
        // The press action goes first, ahead of the names the base class offers; doAction has to
        // handle the name added here, as the base does not know it as a click.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            // Emits the signal directly, with no mouse event, so pressed_ and the pointer's place
            // play no part.
            emit static_cast<HotSpot*>(widget())->clicked();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }
};

// Qt passes in the class name as text, and the cast below relies on that test, so the literal must
// follow any renaming of the class. A null answer leaves the object to Qt's other factories.
QAccessibleInterface* HotSpotFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("HotSpot") && object != nullptr && object->isWidgetType()) {
        return new HotSpotAccessible(static_cast<HotSpot*>(object));
    }
    return nullptr;
}

}  // namespace

HotSpot::HotSpot(QWidget* parent) : QWidget(parent) {
    // The static's initialiser runs once, for the first hot spot made, so later ones do not
    // install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(HotSpotFactory);
        return true;
    }();
    (void)factoryInstalled;
    // Without tracking Qt sends moves only while a button is down, and mouseMoved would miss plain
    // hovering.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
    setCursor(Qt::PointingHandCursor);
}

void HotSpot::setCommand(const QString& name, const QString& key) {
    setAccessibleName(name);
    setAccessibleDescription(key);
}

void HotSpot::mousePressEvent(QMouseEvent* event) {
    // A press of another button clears the flag, so a right press during a left one cancels the
    // click.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void HotSpot::mouseReleaseEvent(QMouseEvent* event) {
    // The position test lets the user back out by dragging off the spot before letting go. The
    // result is taken before pressed_ is cleared, and the signal comes last, so a handler finds
    // the press already finished.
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
