// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SendJournal.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <utility>

#include "core/Failure.h"
#include "core/FilePath.h"
#include "core/ReadFile.h"
#include "core/Translate.h"

namespace cli {
namespace {

// Keeps the record that lets an interrupted batch be run again without repeating what went. Open
// checks that the file belongs to this message and list, locks it, and replays its lines into a
// map from number to state, which StateOf then answers from. Sending, Sent and Failed each set the
// map and append a line through Note, Sending before a hand-over and one of the others after it.
// As entries are replayed in file order, a number's last line decides its state.
constexpr std::string_view kHead = "pelmora send journal 1";
// A line for each of 100,000 recipients, twice, with room to spare.
constexpr std::uint64_t kMaxJournal = 256U << 20U;

// One line of text: a gateway's answer may hold line breaks.
std::string OneLine(std::string text) {
    // A line break left in would make the rest of the answer look like an entry of its own, and
    // the next Open would refuse the journal. Each is replaced by a space, so the length stays the
    // same.
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

// Builds the first line, which Open compares whole. The message's key comes before " recipients "
// and the count and the list's key after it, so that Open can tell which of the two differs.
std::string HeadLine(std::string_view message, std::string_view list, std::size_t count) {
    return std::string(kHead) + " message " + BatchKey(message) + " recipients " +
           std::to_string(count) + " " + BatchKey(list);
}

// Takes the first word off `rest`: from "sent 123 45" it returns "sent" and leaves "123 45".
// Without a space the whole text is the word and `rest` becomes empty. The word is a view into the
// caller's text, which must outlive it.
std::string_view Word(std::string_view& rest) {
    const std::size_t space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    return word;
}

}  // namespace

std::string BatchKey(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended before the XOR. The product
        // wraps modulo 2^64, as the hash intends. Changing any of this would make existing
        // journals look like those of another batch.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    // Room for 16 digits and the closing zero; the format pads with zeros, so the length never
    // varies.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

pelmora::Result<SendJournal> SendJournal::Open(const std::string& path, std::string_view message,
                                               std::string_view list, std::size_t count) {
    const std::string head = HeadLine(message, list, count);
    // Read first, so that a folder, a FIFO or a device is refused before it is opened to write.
    const auto read = [&path]() -> pelmora::Result<std::string> {
        pelmora::Result<std::string> bytes = pelmora::ReadFileBytes(path, kMaxJournal, true);
        if (!bytes && bytes.failure().kind == pelmora::Failure::Kind::System &&
            bytes.failure().error == ENOENT) {
            return std::string();
        }
        return bytes;
    };
    // Only success matters here: the text is dropped and read again under the lock. A file that
    // does not exist yet counts as empty, not as a failure.
    if (pelmora::Result<std::string> first = read(); !first) {
        return first.failure();
    }
    pelmora::Result<pelmora::fileio::AppendFile> file =
        pelmora::fileio::AppendFile::Open(pelmora::PathFromUtf8(path));
    if (!file) {
        return file.failure();
    }
    // Two runs on one journal would each send to those the other has not noted yet.
    const pelmora::Result<bool> locked = file.value().TryLock();
    if (!locked) {
        return locked.failure();
    }
    // The lock attempt itself worked, but someone else holds it, so the run is refused at once and
    // does not wait.
    if (!locked.value()) {
        return pelmora::InvalidContent(
            path, pelmora::Tr("another run is using this journal; wait for it to end"),
            pelmora::Failure::Step::Use);
    }
    // What it holds now that no other run can add to it.
    pelmora::Result<std::string> held = read();
    if (!held) {
        return held.failure();
    }
    const std::string text = std::move(held.value());
    std::map<std::string, State> states;
    const bool torn = !text.empty() && text.back() != '\n';
    if (!text.empty()) {
        std::string_view rest = text;
        const std::string_view first = rest.substr(0, rest.find('\n'));
        if (first != head) {
            // If " recipients " is not found, the whole line is compared, which differs from
            // `wanted` and is reported as another message.
            const std::string_view given = first.substr(0, first.find(" recipients "));
            const std::string_view wanted =
                std::string_view(head).substr(0, head.find(" recipients "));
            return pelmora::InvalidContent(
                path, first.substr(0, kHead.size()) != kHead
                          ? pelmora::Tr("it is not a send journal")
                      : given != wanted
                          ? pelmora::Tr("it is the journal of another message; give a new journal "
                                        "for this one")
                          : pelmora::Tr("it is the journal of another list of recipients; give a "
                                        "new journal for this one"));
        }
        std::size_t line = 1;
        for (std::size_t at = first.size() + 1; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            ++line;
            if (end == std::string::npos) {
                break;  // cut off as it was written: the hand-over it began never started
            }
            std::string_view entry = std::string_view(text).substr(at, end - at);
            at = end + 1;
            const std::string_view what = Word(entry);
            const std::string number(Word(entry));
            // An empty line or a word without a number is refused here too, rather than skipped,
            // because a misread entry could lead to a second sending.
            if (number.empty() || (what != "sending" && what != "sent" && what != "failed")) {
                return pelmora::InvalidContent(
                    path, pelmora::Format(pelmora::Tr("line {1} is not a journal entry"), line));
            }
            // Overwrites what an earlier line said: "sending 123" followed by "sent 123 45" ends
            // as Sent, while "sending 123" alone stays Uncertain.
            states[number] = what == "sending" ? State::Uncertain
                             : what == "sent"  ? State::Sent
                                               : State::Failed;
        }
    }
    SendJournal journal(std::move(file.value()), std::move(states), torn);
    // A new or empty journal gets its head before any entry can be added; if that cannot be
    // written, Open fails.
    if (text.empty()) {
        if (pelmora::Result<void> started = journal.Note(head); !started) {
            return started.failure();
        }
    }
    return journal;
}

SendJournal::State SendJournal::StateOf(const std::string& number) const {
    const auto found = states_.find(number);
    return found == states_.end() ? State::New : found->second;
}

pelmora::Result<void> SendJournal::Note(const std::string& line) {
    const std::string bytes = (tornEnd_ ? "\n" : "") + line + "\n";
    pelmora::Result<void> written = file_.Append(bytes);
    if (written) {
        tornEnd_ = false;
    }
    return written;
}

pelmora::Result<void> SendJournal::Sending(const std::string& number) {
    // The map is set before the line is written, so StateOf gives the new state even if the append
    // fails. The state is Uncertain because nothing is known until Sent or Failed follows.
    states_[number] = State::Uncertain;
    return Note("sending " + number);
}

pelmora::Result<void> SendJournal::Sent(const std::string& number, const std::string& id) {
    states_[number] = State::Sent;
    return Note("sent " + number + " " + OneLine(id));
}

pelmora::Result<void> SendJournal::Failed(const std::string& number, const std::string& why) {
    states_[number] = State::Failed;
    return Note("failed " + number + " " + OneLine(why));
}

}  // namespace cli
