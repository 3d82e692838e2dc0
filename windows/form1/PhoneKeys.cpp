// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form1/PhoneKeys.h"

#include <optional>
#include <string>
#include <vector>

#include "core/StoredMessage.h"
#include "core/Translate.h"
#include "core/module1/Module1.h"
#include "windows/form1/PhoneProgress.h"

namespace phonekeys {
namespace {

// The file ConvertToSmo would write, or nullopt (and the box that says so) with no picture.
std::optional<pelmora::StoredFile> CurrentMessage() {
    // An exact match, not just non-empty, because FirstBytes below takes a fixed kImageSize bytes
    // from the buffer.
    if (Module1::ImageData.size() != pelmora::kImageSize) {
        Module1::CurrentPlatform().MsgBox(Module1::kOpenBmpFirst);
        return std::nullopt;
    }
    return pelmora::BuildStoredMessage(Module1::SmsItem(),
                                       pelmora::FirstBytes<pelmora::kImageSize>(Module1::ImageData),
                                       {}, Module1::SmiTemplate.bytes());
}

// A failure as a message box shows it: a sentence that starts with a capital, in Russian
// and German too (Cyrillic а-я and ё, Latin-1's à-þ in UTF-8).
std::string Sentence(const pelmora::Failure& failure) {
    // Works on the first one or two bytes only; a text that starts with anything the branches
    // below do not name, such as a digit or a capital, comes back unchanged.
    std::string text = pelmora::Describe(failure);
    // Reads as 0 past the end, so an empty or one-byte text matches no two-byte case. The cast
    // matters where char is signed: 0xD0 would otherwise compare as a negative number.
    const auto byte = [&text](std::size_t at) {
        return at < text.size() ? static_cast<unsigned char>(text[at]) : 0U;
    };
    const bool cyrillicFirstHalf = byte(0) == 0xD0 && byte(1) >= 0xB0 && byte(1) <= 0xBF;  // а-п
    // The range stops at 0xBE because ÿ (C3 BF) has its capital outside this block.
    const bool latin1 =
        byte(0) == 0xC3 && byte(1) >= 0xA0 && byte(1) <= 0xBE && byte(1) != 0xB7;  // à-þ, but not ÷
    if (byte(0) >= 'a' && byte(0) <= 'z') {
        text[0] = static_cast<char>(byte(0) - 'a' + 'A');
    } else if (cyrillicFirstHalf || latin1) {
        // In both ranges the capital has the same lead byte and a second byte 0x20 lower: п is D0
        // BF and П is D0 9F, ä is C3 A4 and Ä is C3 84.
        text[1] = static_cast<char>(byte(1) - 0x20);
    } else if (byte(0) == 0xD1 && byte(1) >= 0x80 && byte(1) <= 0x8F) {  // р-я
        // Here the capital lies under the other lead byte, so both bytes change: р is D1 80 and Р
        // is D0 A0, я is D1 8F and Я is D0 AF.
        text[0] = static_cast<char>(0xD0);
        text[1] = static_cast<char>(byte(1) + 0x20);
    } else if (byte(0) == 0xD1 && byte(1) == 0x91) {  // ё
        text[0] = static_cast<char>(0xD0);
        text[1] = static_cast<char>(0x81);
    }
    return text;
}

// "Part 1 of 3 stored at location 4": what a progress line says when a part is done; the
// pattern is translated here, on the event thread, before the work starts.
pelmora::phone::PartDone Reporting(const ProgressLine& progress, const std::string& pattern) {
    return [progress, pattern](int part, int parts, int number) {
        progress(pelmora::Format(pattern, part, parts, number));
    };
}

}  // namespace

// Every outcome past the picture check ends in one message box, shown on the caller's thread after
// the progress box has gone.
void StoreInPhone(const pelmora::phone::Setup& setup, const Form* window) {
    const std::optional<pelmora::StoredFile> file = CurrentMessage();
    if (!file) {
        return;
    }
    Module1::Platform& platform = Module1::CurrentPlatform();
    // A placeholder that the call overwrites. It is read only after RunOffTheEventThread has
    // returned, when the worker has been joined, so no lock is needed.
    pelmora::Result<pelmora::phone::Stored> stored = pelmora::phone::Stored{};
    const std::string done = pelmora::Tr("Part {1} of {2} stored at location {3}");
    // The lambda may capture these locals by reference because this function does not return
    // before the call does.
    RunOffTheEventThread(window, pelmora::Tr(ConnectingLine),
                         [&](pelmora::phone::Cancel& cancel, const ProgressLine& progress) {
                             stored = pelmora::phone::Store(setup, *file, std::nullopt,
                                                            Reporting(progress, done), &cancel);
                         });
    if (!stored) {
        platform.MsgBox(Sentence(stored.failure()));
        return;
    }
    const pelmora::phone::Stored& s = stored.value();
    // With a folder number of 1 and the name Inbox, the English text becomes "Inbox (folder 1)";
    // without a name it stays "folder 1".
    std::string where = pelmora::Format(pelmora::Tr("folder {1}"), s.folder);
    if (!s.folderName.empty()) {
        where = s.folderName + " (" + where + ")";
    }
    platform.MsgBox(pelmora::Format(pelmora::Tr("Loaded to phone: {1}, locations {2}."), where,
                                    pelmora::phone::NumberList(s.locations)));
}

// The checks run in order (picture, configuration, number), and the first that fails ends the
// command before Send is called.
void SendThroughPhone(const pelmora::phone::Setup& setup, const Form* window) {
    const std::optional<pelmora::StoredFile> file = CurrentMessage();
    if (!file) {
        return;
    }
    Module1::Platform& platform = Module1::CurrentPlatform();
    // Without a phone there is no number to ask for.
    if (const pelmora::Result<void> configured = pelmora::phone::CheckConfiguration(setup);
        !configured) {
        platform.MsgBox(Sentence(configured.failure()));
        return;
    }
    // Asked here, before the worker starts, so that the worker needs no input from the user.
    const std::string answer = platform.InputBox(pelmora::Tr(NumberPrompt));
    if (answer.empty()) {
        return;  // Cancel
    }
    const pelmora::Result<pelmora::Address> to =
        pelmora::ParseSendingNumber(answer, pelmora::Tr("the recipient"));
    if (!to) {
        // A number that cannot be parsed ends the command; the prompt does not come back, and the
        // user starts again with F6.
        platform.MsgBox(Sentence(to.failure()));
        return;
    }
    // Filled by the worker and read after the join, as in StoreInPhone.
    pelmora::Result<std::vector<int>> sent = std::vector<int>{};
    const std::string done = pelmora::Tr("Part {1} of {2} sent, message reference {3}");
    RunOffTheEventThread(window, pelmora::Tr(ConnectingLine),
                         [&](pelmora::phone::Cancel& cancel, const ProgressLine& progress) {
                             sent = pelmora::phone::Send(setup, *file, to.value(), std::nullopt,
                                                         Reporting(progress, done), &cancel);
                         });
    if (!sent) {
        platform.MsgBox(Sentence(sent.failure()));
        return;
    }
    // Shows the parsed address, not the answer as typed.
    platform.MsgBox(pelmora::Format(pelmora::Tr("Sent to {1} as sms: message references {2}."),
                                    to.value().Text(), pelmora::phone::NumberList(sent.value())));
}

}  // namespace phonekeys
