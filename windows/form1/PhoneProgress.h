// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "core/phone/Phone.h"
#include "shell/controls/CommandButton.h"
#include "shell/controls/Form.h"
#include "shell/controls/Label.h"

// The box over the window while the phone is used: one line saying how far the call has
// come, and Cancel. It closes only when the call has returned, so nothing the call uses goes
// away under it; Cancel (or Esc, or the close box) asks the call to stop.
class PhoneProgress : public Form {
public:
    PhoneProgress(const Form& owner, const std::string& line);
    ~PhoneProgress() override;

    void SetLine(const std::string& line);
    [[nodiscard]] std::string line() const { return Line.Caption(); }
    [[nodiscard]] pelmora::phone::Cancel& cancel() { return cancel_; }
    // The call has returned: the box goes.
    void Finish();

    // The box while one is shown, else null.
    [[nodiscard]] static PhoneProgress* Showing();

    void Form_KeyDown(int KeyCode, int Shift) override;
    void Form_QueryUnload(bool& cancel) override;

    Label Line;
    CommandButton btnCancel;

    inline static const char* const kCancelling = "Cancelling: waiting for the phone to stop...";

private:
    void RequestCancel();

    pelmora::phone::Cancel cancel_;
    bool finished_ = false;
};

namespace phonekeys {

// Tells the user how far a call has come: one line, UTF-8. Safe to call from the call's thread.
using ProgressLine = std::function<void(const std::string& line)>;
using PhoneCall = std::function<void(pelmora::phone::Cancel& cancel, const ProgressLine& progress)>;

// Runs `call` on a thread of its own under a modal PhoneProgress over `window`, which keeps
// painting and answering the window system meanwhile; returns when the call has returned.
// Without a window the call runs in place, with no Cancel.
void RunOffTheEventThread(const Form* window, const std::string& firstLine, const PhoneCall& call);

}  // namespace phonekeys
