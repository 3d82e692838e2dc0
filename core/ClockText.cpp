// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClockText.h"

#include <array>

namespace pelmora {
namespace {

// The two systems take these arguments in opposite order. Both fill the caller's own struct, so no
// static buffer is shared between calls.
std::tm LocalTime(std::time_t when) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    return local;
}

std::string Format(std::time_t when, const char* format) {
    const std::tm local = LocalTime(when);
    std::array<char, 32> text{};
    // strftime gives 0 when the text does not fit; the longer format here needs 10 characters and
    // a terminator.
    const std::size_t length = std::strftime(text.data(), text.size(), format, &local);
    return {text.data(), length};
}

}  // namespace

std::string DateText(std::time_t when) {
    return Format(when, "%d/%m/%Y");
}

std::string TimeText(std::time_t when) {
    return Format(when, "%H:%M:%S");
}

}  // namespace pelmora
