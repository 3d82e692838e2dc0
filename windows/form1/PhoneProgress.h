// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "core/phone/Phone.h"

class QLabel;
class QPushButton;

// The box over the window while the phone is used: one line saying how far the call has
// come, and Cancel. It closes only when the call has returned, so nothing the call uses goes
// away under it; Cancel (or Esc, or the close button) asks the call to stop.
class PhoneProgress : public QDialog {
    Q_OBJECT

public:
    PhoneProgress(QWidget* parent, const QString& line);

    void SetLine(const QString& line);
    [[nodiscard]] QString line() const;
    [[nodiscard]] pelmora::phone::Cancel& cancel() { return cancel_; }
    // The call has returned: the box goes.
    void Finish();

    inline static const char* const kCancelling = "Cancelling: waiting for the phone to stop...";

protected:
    void reject() override;

private:
    QLabel* line_;
    QPushButton* cancelButton_;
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
void RunOffTheEventThread(QWidget* window, const std::string& firstLine, const PhoneCall& call);

}  // namespace phonekeys
