// SPDX-License-Identifier: GPL-3.0-or-later
// RunOnUiThread on Win32: the call waits in a queue of its window, and a posted message runs
// the oldest; a window destroyed first takes its calls with it.
#include <deque>
#include <map>
#include <mutex>

#include "shell/controls/UiThread.h"
#include "shell/win32/Win32Window.h"

namespace {

const UINT kRunCall = ::RegisterWindowMessageW(L"PelmoraRunCall");

std::mutex& QueueLock() {
    static std::mutex lock;
    return lock;
}

std::map<::HWND, std::deque<std::function<void()>>>& Queues() {
    static std::map<::HWND, std::deque<std::function<void()>>> queues;
    return queues;
}

}  // namespace

void win32::ServeQueuedCalls(::HWND window) {
    win32::AddHandler(window, [window](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != kRunCall) {
            return std::nullopt;
        }
        std::function<void()> call;
        {
            const std::lock_guard<std::mutex> hold(QueueLock());
            auto& queue = Queues()[window];
            if (!queue.empty()) {
                call = std::move(queue.front());
                queue.pop_front();
            }
        }
        if (call) {
            call();
        }
        return 0;
    });
    win32::OnDestroyed(window, [window] {
        const std::lock_guard<std::mutex> hold(QueueLock());
        Queues().erase(window);
    });
}

void RunOnUiThread(const Control& context, std::function<void()> call) {
    ::HWND window = win32::Of(context);
    if (window == nullptr) {
        return;
    }
    const std::lock_guard<std::mutex> hold(QueueLock());
    if (::PostMessageW(window, kRunCall, 0, 0) != FALSE) {
        Queues()[window].push_back(std::move(call));
    }
}
