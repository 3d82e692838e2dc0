// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/DurableFile.h"
#include "core/Result.h"

// send --journal FILE: a line for each recipient as it is handed over, appended and synced to
// the disk before the hand-over goes on ("sending NUMBER" before, "sent NUMBER ID" or "failed
// NUMBER WHY" after), so that the same command run again after a crash skips those done and
// names the one that was in flight, whose fate the journal cannot know. Its first line names
// the message and the list, so a journal is never read for another batch.
namespace cli {

class SendJournal {
public:
    enum class State { New, Sent, Uncertain, Failed };

    // Opens path, or starts it; one written for another message or list is refused.
    [[nodiscard]] static pelmora::Result<SendJournal> Open(const std::string& path,
                                                           std::string_view message,
                                                           std::string_view list,
                                                           std::size_t count);

    [[nodiscard]] State StateOf(const std::string& number) const;
    [[nodiscard]] pelmora::Result<void> Sending(const std::string& number);
    [[nodiscard]] pelmora::Result<void> Sent(const std::string& number, const std::string& id);
    [[nodiscard]] pelmora::Result<void> Failed(const std::string& number, const std::string& why);

private:
    SendJournal(pelmora::fileio::AppendFile file, std::map<std::string, State> states, bool tornEnd)
        : file_(std::move(file)), states_(std::move(states)), tornEnd_(tornEnd) {}
    pelmora::Result<void> Note(const std::string& line);

    pelmora::fileio::AppendFile file_;
    std::map<std::string, State> states_;
    bool tornEnd_;  // the last line was cut off: the next starts on a line of its own
};

// 16 hexadecimal digits that tell one batch from another (not a secure digest).
[[nodiscard]] std::string BatchKey(std::string_view bytes);

}  // namespace cli
