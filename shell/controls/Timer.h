// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "shell/controls/Control.h"

// A timer of a form: while enabled, Timer fires every Interval milliseconds on the form's
// thread. It has no window of its own; it stops with the form.
class Timer {
public:
    explicit Timer(Control& form);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetInterval(int milliseconds);
    void SetEnabled(bool enabled);
    [[nodiscard]] bool Enabled() const;

    // The Timer event.
    std::function<void()> OnTimer;

private:
    struct Native;  // the system's timer
    std::unique_ptr<Native> native_;
};
