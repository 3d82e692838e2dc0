// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "shell/controls/Control.h"

// Runs call on the thread of the forms' event loop, after what that thread is doing now,
// unless the control has gone by then. Safe from any thread; calls posted from one thread
// run in the order they were posted.
void RunOnUiThread(const Control& context, std::function<void()> call);
