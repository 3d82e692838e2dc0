// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Bytes.h"
#include "core/MessageFields.h"
#include "core/ReceivedMessage.h"
#include "core/Result.h"
#include "core/phone/Gateway.h"

// The phone, through gammu and the user's own gammu configuration: a stored message goes
// into one of the phone's folders as a received picture message, or out to a recipient as
// one concatenated message. Each call connects, does its work part by part and always closes
// the connection again. Nothing is ever sent twice: a part whose fate is unknown is reported,
// not retried.
namespace pelmora::phone {

// Which configuration: gammu's own search (configFile empty) or the named file; section 0
// is [gammu], N is [gammuN].
struct Setup {
    std::optional<std::string> configFile;
    int section = 0;
};

// Called once for each part that is done: its number (1 to parts), and the location the
// phone stored it at or the message reference the network gave it.
using PartDone = std::function<void(int part, int parts, int number)>;

// Lets another thread stop a call: between parts at once, and within a part as far as gammu
// can stop (a request it is waiting on). A part already handed to the phone is never resent.
class Cancel {
public:
    // From any thread, any number of times.
    void Request();
    [[nodiscard]] bool Requested() const;
    // The call's way to stop gammu mid-part, set while its connection is open and cleared
    // before the connection goes; run at once if a request has come.
    void SetAbort(std::function<void()> abort);

private:
    mutable std::mutex mutex_;
    bool requested_ = false;
    std::function<void()> abort_;
};

struct Stored {
    int folder = 0;          // gammu's folder number
    std::string folderName;  // as the phone calls it, UTF-8; empty if it does not say
    std::vector<int> locations;
};

// Finds and reads the configuration as Store and Send do, without connecting: for asking
// the user something only when there is a phone to ask it for.
[[nodiscard]] Result<void> CheckConfiguration(const Setup& setup);

// Puts the three records into the phone as they are (received, read), into `folder`, or
// into the phone's first inbox. A location the phone gives twice, or 0, is a full folder.
[[nodiscard]] Result<Stored> Store(const Setup& setup, const StoredFile& file,
                                   std::optional<int> folder, const PartDone& done,
                                   Cancel* cancel = nullptr);

// Called once for each file StoreMany is done with, in order: where it went, or why not.
using FileDone = std::function<void(std::size_t index, const Result<Stored>& stored)>;

// Puts each file into the phone as Store does, all in one connection; a file that fails is
// reported and the next goes on. The whole call fails only when the phone cannot be used at
// all, or when it is cancelled (the files not yet begun are not stored).
[[nodiscard]] Result<void> StoreMany(const Setup& setup, const std::vector<StoredFile>& files,
                                     std::optional<int> folder, const PartDone& done,
                                     const FileDone& fileDone, Cancel* cancel = nullptr);

// What the phone holds: its picture messages, each with the parts found (linked as gammu
// links them, whatever their reference), and how many parts of other messages were passed
// over.
struct Fetched {
    std::vector<ReceivedMessage> messages;
    int otherParts = 0;
};

// Reads every message of every folder, or of `folder`, and keeps the picture messages; the
// phone is left as it was.
[[nodiscard]] Result<Fetched> Fetch(const Setup& setup, std::optional<int> folder,
                                    Cancel* cancel = nullptr);

// Sends the three parts to `recipient` through `serviceCentre`, or through the one the
// phone has set, with a fresh concatenation reference (MessageReference.h). Returns the
// message references, one a part.
[[nodiscard]] Result<std::vector<int>> Send(const Setup& setup, const StoredFile& file,
                                            const Address& recipient,
                                            const std::optional<Address>& serviceCentre,
                                            const PartDone& done, Cancel* cancel = nullptr);

// One recipient of a list, and the concatenation reference its message carries.
struct Recipient {
    Address number;
    int reference = 0;
};

// Called before recipient `index` is handed to the phone, and after with what came of it;
// a failure from either (a journal that cannot be written) stops the list there.
using BeforeRecipient = std::function<Result<void>(std::size_t index)>;
using RecipientDone =
    std::function<Result<void>(std::size_t index, const Result<std::vector<int>>& sent)>;

// Send's many-recipient form: one connection for the whole list, each recipient's three parts
// as Send sends them, with its own reference. A recipient that fails is reported and the next
// one goes on; the call fails only when the phone cannot be reached, a callback fails or the
// call is cancelled.
[[nodiscard]] Result<void> SendToMany(const Setup& setup, const StoredFile& file,
                                      const std::vector<Recipient>& recipients,
                                      const std::optional<Address>& serviceCentre,
                                      const BeforeRecipient& before, const RecipientDone& after,
                                      const PartDone& done, Cancel* cancel = nullptr);

// gammu-smsd's queue as its configuration file names it (any backend the daemon has: files,
// SQL), through libgsmsd: each hand-over is one multipart message in its outbox.
[[nodiscard]] Result<std::unique_ptr<Gateway>> OpenSmsdQueue(const std::string& smsdrc);

// Locations or message references as a report lists them: "3, 4, 5".
[[nodiscard]] std::string NumberList(const std::vector<int>& numbers);

// The files gammu reads its configuration from, in the order it tries them.
[[nodiscard]] std::vector<std::string> ConfigurationFiles();

// Five lines of gammu configuration for a phone or modem on a USB cable.
extern const char kSampleConfiguration[];

// The advice when none of `files` exists: which were looked for, and how to write one.
[[nodiscard]] std::string NoConfigurationAdvice(const std::vector<std::string>& files);

}  // namespace pelmora::phone
