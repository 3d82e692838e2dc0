// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Recipients.h"

#include <map>
#include <string_view>
#include <utility>

#include "core/Failure.h"
#include "core/ReadFile.h"
#include "core/Translate.h"

namespace cli {
namespace {

// 100,000 numbers take some 2 MB; a list this large is not one.
constexpr std::uint64_t kMaxListFile = 64U << 20U;

// Dropping the carriage return lets lists with Windows line endings work. The result is a view
// into the caller's text and must not outlive it; a blank line gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Keeps each number once, in the order first met, and words a note for every repeat. It holds a
// reference, so the list must outlive it.
class Collector {
public:
    explicit Collector(RecipientList& list) : list_(list) {}
    void Add(const pelmora::Address& number, std::string where) {
        // An existing entry is left alone, so a third mention still points to the first place. The
        // place is passed as a copy and stays usable below.
        const auto [first, added] = seen_.try_emplace(number.Text(), where);
        if (added) {
            list_.numbers.push_back(number);
        } else {
            const std::string places =
                where == first->second
                    ? pelmora::Format(pelmora::Tr("{1} twice"), where)
                    : pelmora::Format(pelmora::Tr("{1}, first {2}"), where, first->second);
            list_.repeated.push_back(
                pelmora::Format(pelmora::Tr("{1} is listed again ({2}): it is sent to once"),
                                number.Text(), places));
        }
    }

private:
    RecipientList& list_;
    std::map<std::string, std::string> seen_;
};

}  // namespace

// The --to numbers go in ahead of the file's, and one bad number refuses the whole list. With
// neither source the list comes back empty, not as a failure.
pelmora::Result<RecipientList> RecipientsOf(const std::vector<std::string>& to,
                                            const std::optional<std::string>& file) {
    RecipientList list;
    Collector collector(list);
    for (const std::string& text : to) {
        pelmora::Result<pelmora::Address> number =
            pelmora::ParseSendingNumber(text, pelmora::Tr("the recipient"));
        if (!number) {
            return number.failure();
        }
        collector.Add(number.value(), "--to");
    }
    if (!file) {
        return list;
    }
    const pelmora::Result<std::string> read = pelmora::ReadFileBytes(*file, kMaxListFile, true);
    if (!read) {
        return read.failure();
    }
    const std::string_view text = read.value();
    const std::string shown = pelmora::QuotedName(*file);
    std::size_t line = 0;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a newline ends at the text's size. For "12\n34" the ends are 2 and
        // 5, and the position then moves to 6, which stops the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        ++line;
        std::string_view entry = text.substr(at, end - at);
        at = end + 1;
        // Everything from # on is cut, so a pure comment line becomes empty. It was already
        // counted, which keeps reported line numbers true to the file.
        entry = Trimmed(entry.substr(0, entry.find('#')));
        if (entry.empty()) {
            continue;
        }
        pelmora::Result<pelmora::Address> number =
            pelmora::ParseSendingNumber(entry, pelmora::Tr("the number"));
        if (!number) {
            return pelmora::InvalidContent(*file, pelmora::Format(pelmora::Tr("line {1}: {2}"),
                                                                  line, number.failure().detail));
        }
        collector.Add(number.value(), pelmora::Format(pelmora::Tr("{1} line {2}"), shown, line));
    }
    // Numbers from --to count here too, so a file of comments alone is refused only when no --to
    // was given.
    if (list.numbers.empty()) {
        return pelmora::InvalidContent(*file, pelmora::Tr("it lists no number"));
    }
    return list;
}

std::string ListText(const std::vector<pelmora::Address>& numbers) {
    std::string text;
    for (const pelmora::Address& number : numbers) {
        text += number.Text() + "\n";
    }
    return text;
}

}  // namespace cli
