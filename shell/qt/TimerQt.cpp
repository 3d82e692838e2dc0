// SPDX-License-Identifier: GPL-3.0-or-later
// Timer and RunOnUiThread on Qt: a QTimer, and queued calls on the event loop's thread.
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "shell/controls/Timer.h"
#include "shell/controls/UiThread.h"
#include "shell/qt/QtWidget.h"

struct Timer::Native {
    QTimer timer;
};

Timer::Timer(Control& form) : native_(std::make_unique<Native>()) {
    QTimer& timer = native_->timer;
    // It stops with the form: a timer whose form has gone fires no more.
    QObject::connect(qtwidget::Of(form), &QObject::destroyed, &timer, &QTimer::stop);
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
        if (OnTimer) {
            OnTimer();
        }
    });
}

Timer::~Timer() = default;

void Timer::SetInterval(int milliseconds) {
    native_->timer.setInterval(milliseconds);
}

void Timer::SetEnabled(bool enabled) {
    if (enabled) {
        native_->timer.start();
    } else {
        native_->timer.stop();
    }
}

bool Timer::Enabled() const {
    return native_->timer.isActive();
}

void RunOnUiThread(const Control& context, std::function<void()> call) {
    // Queued on the widget: Qt drops the call if the widget is destroyed before it runs.
    QObject* widget = qtwidget::Of(context);
    if (widget == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(widget, std::move(call), Qt::QueuedConnection);
}
