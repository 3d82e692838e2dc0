// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Translate.h"
#include "core/phone/Phone.h"

class Form;

// The window's two phone commands, on the message F4 would write: the template, SmsText and
// ImageData. They talk to the user through the core's platform (its message and input boxes)
// and to the phone through the user's default gammu configuration. Given the window, they
// use the phone off its event thread, under a progress box with Cancel; the message is
// taken before the call, so nothing the window holds changes.
namespace phonekeys {

// F5: puts the message into the phone's inbox, as received, and says where it went.
void StoreInPhone(const pelmora::phone::Setup& setup = {}, const Form* window = nullptr);

// F6: asks for the recipient's number, sends the message to it and says what went out.
void SendThroughPhone(const pelmora::phone::Setup& setup = {}, const Form* window = nullptr);

// The hint line's text while each runs.
inline const char* const StoreHint = pelmora::N_("Load to phone");
inline const char* const SendHint = pelmora::N_("Send as sms");
// The progress box's first line.
inline const char* const ConnectingLine = pelmora::N_("Connecting to the phone...");
inline const char* const NumberPrompt =
    pelmora::N_("Send to which number? Digits, with + in front for an international number.");

}  // namespace phonekeys
