// SPDX-License-Identifier: GPL-3.0-or-later
// What every build of the phone library says, with gammu or without.
#include <utility>

#include "core/Translate.h"
#include "core/phone/Phone.h"

namespace pelmora::phone {

extern const char kSampleConfiguration[] =
    "[gammu]\n"
    "; the cable's or modem's serial device (COM3: on Windows)\n"
    "device = /dev/ttyUSB0\n"
    "; at for modems and most phones; dku2 or fbus for older Nokia cables\n"
    "connection = at\n";

void Cancel::Request() {
    const std::lock_guard<std::mutex> lock(mutex_);
    requested_ = true;
    if (abort_) {
        abort_();
    }
}

bool Cancel::Requested() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return requested_;
}

void Cancel::SetAbort(std::function<void()> abort) {
    const std::lock_guard<std::mutex> lock(mutex_);
    abort_ = std::move(abort);
    if (requested_ && abort_) {
        abort_();
    }
}

std::string NumberList(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(numbers[i]);
    }
    return text;
}

std::string NoConfigurationAdvice(const std::vector<std::string>& files) {
    std::string advice =
        Tr("No phone is set up for gammu: none of these configuration files exists:") + "\n";
    for (const std::string& file : files) {
        advice += "  " + file + "\n";
    }
    // The user's own ~/.gammurc is the one to suggest: it needs no root and gammu finds it.
    std::string suggested = files.empty() ? std::string("~/.gammurc") : files.front();
    for (const std::string& file : files) {
        if (file.size() >= 9 && file.compare(file.size() - 9, 9, "/.gammurc") == 0) {
            suggested = file;
            break;
        }
    }
    advice +=
        Format(Tr("Write one, such as {1}, for a phone or modem on a USB cable:"), suggested) +
        "\n\n" + kSampleConfiguration;
    advice.pop_back();  // the caller ends the message's last line
    return advice;
}

}  // namespace pelmora::phone
