// SPDX-License-Identifier: GPL-3.0-or-later
// Timer on Win32: SetTimer on the form's window.
#include <algorithm>

#include "shell/controls/Timer.h"
#include "shell/win32/Win32Window.h"

namespace {

// Shared with the form window's handlers, which may outlive the timer.
struct TimerState {
    Timer* timer = nullptr;   // null once the timer has gone
    ::HWND window = nullptr;  // the form's, null once it has gone
    UINT_PTR id = 0;
    UINT interval = 1000;
    bool enabled = false;
};

}  // namespace

struct Timer::Native {
    std::shared_ptr<TimerState> state = std::make_shared<TimerState>();
};

Timer::Timer(Control& form) : native_(std::make_unique<Native>()) {
    static UINT_PTR nextId = 1;
    const std::shared_ptr<TimerState> state = native_->state;
    state->timer = this;
    state->window = win32::Of(form);
    state->id = nextId++;
    win32::AddHandler(state->window,
                      [state](UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                          if (message != WM_TIMER || wParam != state->id) {
                              return std::nullopt;
                          }
                          if (state->timer != nullptr && state->enabled && state->timer->OnTimer) {
                              state->timer->OnTimer();
                          }
                          return 0;
                      });
    // It stops with the form: a timer whose form has gone fires no more.
    win32::OnDestroyed(state->window, [state] {
        state->window = nullptr;
        state->enabled = false;
    });
}

Timer::~Timer() {
    SetEnabled(false);
    native_->state->timer = nullptr;
}

void Timer::SetInterval(int milliseconds) {
    native_->state->interval = static_cast<UINT>(std::max(milliseconds, 1));
    if (native_->state->enabled) {
        SetEnabled(true);
    }
}

void Timer::SetEnabled(bool enabled) {
    TimerState& state = *native_->state;
    state.enabled = enabled && state.window != nullptr;
    if (state.window == nullptr) {
        return;
    }
    if (state.enabled) {
        ::SetTimer(state.window, state.id, state.interval, nullptr);
    } else {
        ::KillTimer(state.window, state.id);
    }
}

bool Timer::Enabled() const {
    return native_->state->enabled;
}
