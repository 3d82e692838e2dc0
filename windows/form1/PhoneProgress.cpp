// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form1/PhoneProgress.h"

#include <thread>

#include "shell/controls/Dialogs.h"
#include "shell/controls/UiThread.h"

namespace {

PhoneProgress* showing = nullptr;

}  // namespace

PhoneProgress::PhoneProgress(const Form& owner, const std::string& line)
    : Form(BorderStyle::FixedDialog), Line(*this, line), btnCancel(*this, "Cancel") {
    SetOwner(owner);
    SetCaption(kAppTitle);
    // Room for two lines of some 48 characters, and Cancel below them at the right.
    Move(0, 0, 5400, 1500);
    Line.Move(165, 165, 5070, 600);
    btnCancel.Move(4035, 900, 1200, 375);
    Line.SetWordWrap(true);
    btnCancel.Click = [this] { RequestCancel(); };
    SetKeyPreview(true);
    showing = this;
}

PhoneProgress::~PhoneProgress() {
    if (showing == this) {
        showing = nullptr;
    }
}

PhoneProgress* PhoneProgress::Showing() {
    return showing;
}

void PhoneProgress::SetLine(const std::string& line) {
    if (!cancel_.Requested()) {
        Line.SetCaption(line);
    }
}

void PhoneProgress::Finish() {
    finished_ = true;
    Unload();
}

void PhoneProgress::Form_KeyDown(int KeyCode, int Shift) {
    (void)Shift;
    if (KeyCode == 27) {
        RequestCancel();
    }
}

void PhoneProgress::Form_QueryUnload(bool& cancel) {
    if (!finished_) {
        cancel = true;  // the box goes when the call has returned
        RequestCancel();
    }
}

void PhoneProgress::RequestCancel() {
    if (finished_) {
        return;
    }
    cancel_.Request();
    Line.SetCaption(kCancelling);
    btnCancel.SetEnabled(false);
}

namespace phonekeys {

void RunOffTheEventThread(const Form* window, const std::string& firstLine, const PhoneCall& call) {
    if (window == nullptr) {
        pelmora::phone::Cancel never;
        call(never, [](const std::string&) {});
        return;
    }
    PhoneProgress box(*window, firstLine);
    // The worker reaches the box only through calls run on the forms' thread in order, the
    // last of which closes it; the box outlives the worker.
    std::thread worker([&box, &call] {
        call(box.cancel(), [&box](const std::string& line) {
            RunOnUiThread(box, [&box, line] { box.SetLine(line); });
        });
        RunOnUiThread(box, [&box] { box.Finish(); });
    });
    box.CentreOn(*window);
    box.ShowModal();
    worker.join();
}

}  // namespace phonekeys
