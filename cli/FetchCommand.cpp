// SPDX-License-Identifier: GPL-3.0-or-later
// fetch: the picture messages in the phone, each into a stored-message file of its own.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/Commands.h"
#include "cli/Input.h"
#include "cli/Options.h"
#include "core/AtomicFile.h"
#include "core/FileIo.h"
#include "core/FilePath.h"
#include "core/ReceivedMessage.h"
#include "core/Translate.h"
#include "core/phone/Phone.h"

namespace cli {
namespace {

// "24.04.2003-14.33.22-in.smi", the way convert names what it writes, for a message in.
std::string NameFor(const pelmora::TimeStamp& t, int n) {
    char name[64];
    // Padding keeps an ordinary date at 22 characters before the suffix. Should a field ever hold
    // a far larger number, snprintf cuts the text to fit the buffer and still ends it.
    std::snprintf(name, sizeof name, "%02d.%02d.%04d-%02d.%02d.%02d-in", t.day, t.month, t.year,
                  t.hour, t.minute, t.second);
    // The first try stays bare and later ones are numbered: n = 1 ends in "-in.smi", n = 2 in
    // "-in-2.smi".
    return std::string(name) + (n == 1 ? "" : "-" + std::to_string(n)) + ".smi";
}

// Where the message lies in the phone, and what it is: "folder 1, locations 1, 2, 3,
// reference 180 from 000555".
std::string Where(const pelmora::ReceivedMessage& m) {
    using pelmora::Format;
    using pelmora::Tr;
    std::vector<int> locations;
    for (const pelmora::ReceivedPart& p : m.found) {
        locations.push_back(p.location);
    }
    // The folder and the sender are taken from the first part, so a message must have at least one
    // found part before it comes here.
    const pelmora::ReceivedPart& first = m.found.front();
    std::string where = Format(
        pelmora::TrN("folder {1}, location {2}", "folder {1}, locations {2}", locations.size()),
        first.folder, pelmora::phone::NumberList(locations));
    // A negative reference stands for none; 0 is a real one and is shown.
    if (m.reference >= 0) {
        where = Format(Tr("{1}, reference {2}"), where, m.reference);
    }
    return first.sender.empty() ? where : Format(Tr("{1} from {2}"), where, first.sender);
}

// "2", "1 and 3", "1, 2 and 3".
std::string PartList(const std::vector<int>& numbers) {
    // The list must not be empty. Fetch keeps to this by calling it only for a message with
    // missing parts.
    std::string text = std::to_string(numbers.front());
    // Stops before the last number, which takes "and" instead of a comma: for 1, 2, 3 it runs once
    // and gives "1, 2". Writing i + 1 < size() avoids size() - 1, which would wrap on an empty
    // list.
    for (std::size_t i = 1; i + 1 < numbers.size(); ++i) {
        text.append(", ").append(std::to_string(numbers[i]));
    }
    if (numbers.size() > 1) {
        text = pelmora::Format(pelmora::Tr("{1} and {2}"), text, numbers.back());
    }
    return text;
}

}  // namespace

// The phone is read once, then each message is handled by itself: a problem with one is printed
// and counted, and the loop goes on. The exit code is 1 for a bad folder, a failed read of the
// phone or a failed write; incomplete or unfit messages alone leave it 0.
int Fetch(const Arguments& a) {
    // Dereferenced unchecked, so the caller must have made sure that an output folder was given.
    const std::string& dir = *a.outputDir;
    std::error_code error;
    // Checked before the phone is read, so a wrong folder costs no wait. With the error_code
    // overload, a path that cannot be examined counts as no folder instead of throwing.
    if (!std::filesystem::is_directory(pelmora::PathFromUtf8(dir), error)) {
        std::fprintf(
            stderr, "pelmora-cli: %s\n",
            Sentence(pelmora::InvalidContent(dir, pelmora::Tr("it is not a folder to write into"),
                                             pelmora::Failure::Step::Write))
                .c_str());
        return 1;
    }
    pelmora::phone::Setup setup;
    setup.configFile = a.gammurc;
    setup.section = a.section ? WholeNumber(*a.section, 0, 999).value_or(0) : 0;
    const std::optional<int> folder =
        a.folder ? WholeNumber(*a.folder, 1, 999) : std::optional<int>();
    const pelmora::Result<pelmora::phone::Fetched> fetched = pelmora::phone::Fetch(setup, folder);
    if (!fetched) {
        std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(fetched.failure()).c_str());
        return 1;
    }
    // A message raises exactly one of these four, as each branch that reports a problem ends in
    // continue; together they add up to the number of messages.
    int written = 0;
    int incomplete = 0;
    int unfit = 0;
    int failed = 0;
    // "out" becomes "out/" and "out/" stays as it is. An empty name gets no slash, as that would
    // point to the root folder.
    const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    for (const pelmora::ReceivedMessage& m : fetched.value().messages) {
        const std::string where = Where(m);
        if (const std::vector<int> missing = m.Missing(); !missing.empty()) {
            ++incomplete;
            std::fprintf(stderr, "%s\n",
                         pelmora::Format(pelmora::TrN("{1}: incomplete, part {2} of {3} "
                                                      "missing; not written, as a stored message "
                                                      "holds every part",
                                                      "{1}: incomplete, parts {2} of {3} "
                                                      "missing; not written, as a stored message "
                                                      "holds every part",
                                                      missing.size()),
                                         where, PartList(missing), m.parts)
                             .c_str());
            continue;
        }
        const pelmora::Result<pelmora::StoredFile> file = pelmora::StoredFileOf(m, where);
        if (!file) {
            ++unfit;
            std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(file.failure()).c_str());
            continue;
        }
        // A first part without a time gives a default TimeStamp, so the message still gets a name.
        const pelmora::TimeStamp first = m.found.front().time.value_or(pelmora::TimeStamp{});
        // The name is passed as a function of n, not as a fixed string, so that messages from the
        // same second can still get different names.
        const pelmora::Result<std::string> name = pelmora::WriteFileUnderFreeName(
            [&](int n) { return prefix + NameFor(first, n); }, pelmora::View(file.value()));
        if (!name) {
            ++failed;
            std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(name.failure()).c_str());
            continue;
        }
        ++written;
        // --quiet drops this line and the summary; the problems reported above are printed
        // regardless.
        if (!a.quiet) {
            // The strings behind the c_str() calls are temporaries that live until fprintf
            // returns; a pointer kept from them in a variable would dangle.
            std::fprintf(
                stderr, "%s%s\n",
                pelmora::Format(pelmora::Tr("{1}: written to {2}"), where, ShownName(name.value()))
                    .c_str(),
                m.mayBeMixed ? pelmora::Tr("; gammu linked it among messages of the same "
                                           "reference and sender, one of them incomplete, so its "
                                           "parts may come from two of them")
                                   .c_str()
                             : "");
        }
    }
    if (!a.quiet) {
        const pelmora::phone::Fetched& f = fetched.value();
        using pelmora::Format;
        using pelmora::Tr;
        // Built in stages, with the sentence so far passed as {1}, so zero counts leave no trace:
        // 5 messages, 3 written, 1 incomplete and 1 failed give "5 picture messages in the phone,
        // 3 written, 1 incomplete, 1 failed to write".
        std::string summary = Format(
            pelmora::TrN("{1} picture message in the phone, {2} written",
                         "{1} picture messages in the phone, {2} written", f.messages.size()),
            f.messages.size(), written);
        if (incomplete > 0) {
            summary = Format(Tr("{1}, {2} incomplete"), summary, incomplete);
        }
        if (unfit > 0) {
            summary = Format(Tr("{1}, {2} not fitting a stored message"), summary, unfit);
        }
        if (failed > 0) {
            summary = Format(Tr("{1}, {2} failed to write"), summary, failed);
        }
        // Set off by a semicolon because these parts are not among the messages counted before it.
        if (f.otherParts > 0) {
            summary = Format(pelmora::TrN("{1}; {2} part of other messages left out",
                                          "{1}; {2} parts of other messages left out",
                                          static_cast<std::uint64_t>(f.otherParts)),
                             summary, f.otherParts);
        }
        Report(summary + "\n");
    }
    return failed == 0 ? 0 : 1;
}

}  // namespace cli
