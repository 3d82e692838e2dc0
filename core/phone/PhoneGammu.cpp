// SPDX-License-Identifier: GPL-3.0-or-later
// The phone library's half on libgammu: on Linux in the module pelmora-gammu.so, which the
// programs load only when a phone is used; on Windows linked into the programs.
#include <gammu.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>

#include "core/FilePath.h"
#include "core/Latin1.h"
#include "core/Layout.h"
#include "core/MessageReference.h"
#include "core/Pdu.h"
#include "core/Product.h"
#include "core/ReadFile.h"
#include "core/Translate.h"
#include "core/phone/PhoneBackend.h"
#include "core/phone/SmsdGammu.h"

namespace pelmora::phone {
namespace {

// Reads a gammu configuration, connects to a phone, and stores, sends or fetches picture messages,
// handing failures back as values. Each operation written here owns one Session, which ties a
// cancel request to gammu's waiting; all but the configuration check then pass through Connect,
// which reads the configuration before it opens the connection. Storing and sending turn a file
// into PDUs, let gammu decode each one into its own structure, and work through the parts in
// order, so a stop halfway can say what was already done. Fetching reads the parts, groups them,
// lets gammu link each group and rejoins what is left incomplete.
constexpr int kParts = static_cast<int>(kRecordCount);
// How long the network may take to confirm one part; real phones answer within seconds.
constexpr auto kSendReportWait = std::chrono::seconds(60);
// A gammu configuration is a few lines; anything this large is not one.
constexpr std::uint64_t kMaxConfiguration = 1U << 20U;

// gammu's own sentence, without the full stop the caller's sentence supplies.
std::string GammuText(GSM_Error error) {
    std::string text = GSM_ErrorString(error);
    // Full stops and spaces go in any mix, so a text ending in ". " loses both. The empty test has
    // to come first, since back() on an empty string is undefined.
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// The optional last argument tells what was done before the error and brings its own leading ". ",
// which is why GammuText strips the full stop. "sending part 2 of 3", gammu's text and ". Part 1
// went out ..." then read as two sentences. The numeric code is kept beside the text.
Failure PhoneFailure(const std::string& what, GSM_Error error, const std::string& after = {}) {
    Failure f;
    f.kind = Failure::Kind::Phone;
    f.step = Failure::Step::Use;
    f.error = static_cast<int>(error);
    f.detail = what + ": " + GammuText(error) + after;
    return f;
}

// For a stop told wholly in the program's own words, such as a cancel or a missing section: no
// gammu error code is recorded, and the detail is the entire message.
Failure PhoneRefusal(std::string detail) {
    Failure f;
    f.kind = Failure::Kind::Phone;
    f.step = Failure::Step::Use;
    f.detail = std::move(detail);
    return f;
}

// gammu's UCS-2 (big-endian, ending in two zero bytes) as UTF-8.
std::string Utf8FromGammu(const unsigned char* text) {
    std::string out;
    // Steps two bytes at a time and stops only when both are zero, because one zero byte is
    // ordinary: "A" is 0x00 0x41. The high byte comes first, so 0x20 0xAC becomes 0x20AC, the euro
    // sign. The text must therefore end in a zero pair, or the loop runs past it.
    for (std::size_t i = 0; text[i] != 0 || text[i + 1] != 0; i += 2) {
        out += Utf8FromCodePoint(static_cast<char32_t>((text[i] << 8U) | text[i + 1]));
    }
    return out;
}

// One state machine from allocation to release; the connection, once open, is closed on
// every way out.
// While it lives, a cancel from another thread aborts what gammu is waiting for.
class Session {
public:
    // If allocation fails the object still exists, with a null machine and no abort action.
    // ReadConfiguration turns that into a failure, so it has to run before any other use of get().
    explicit Session(Cancel* cancel = nullptr)
        : machine_(GSM_AllocStateMachine()), cancel_(cancel) {
        if (cancel_ != nullptr && machine_ != nullptr) {
            // The lambda captures this copy of the pointer, not the Session, so it needs nothing
            // but the machine itself to stay alive.
            GSM_StateMachine* machine = machine_;
            cancel_->SetAbort([machine] { GSM_AbortOperation(machine); });
        }
    }
    ~Session() {
        // The abort action goes first: a cancel arriving from another thread after the machine is
        // freed would otherwise use a dead pointer. The connection is closed next, while the
        // machine still exists, and the machine is freed last.
        if (cancel_ != nullptr) {
            cancel_->SetAbort(nullptr);
        }
        if (machine_ != nullptr && GSM_IsConnected(machine_)) {
            GSM_TerminateConnection(machine_);
        }
        GSM_FreeStateMachine(machine_);
    }
    // A copy would hold the same machine, and the two destructors would each free it.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    [[nodiscard]] GSM_StateMachine* get() const { return machine_; }

private:
    GSM_StateMachine* machine_;
    Cancel* cancel_;
};

// Lets a unique_ptr own the parsed configuration, so that each early return in ReadConfiguration
// releases it.
struct IniDeleter {
    void operator()(INI_Section* section) const { INI_Free(section); }
};

// Whether the user has asked the call to stop.
bool Cancelled(const Cancel* cancel) {
    return cancel != nullptr && cancel->Requested();
}

// The configuration file gammu is to read: the one named, or the first in gammu's own search
// that is there. Each goes through the project's one reader first, so that a FIFO, a folder
// or an empty file is named and refused, where gammu would wait on it for ever or take it
// for a missing one and go on to the next.
Result<std::string> ConfigurationFile(const Setup& setup) {
    // A file named by the user is the only candidate: if it cannot be read, that failure is
    // returned and the search list is not tried.
    if (setup.configFile) {
        if (Result<std::string> read = ReadFileBytes(*setup.configFile, kMaxConfiguration, true);
            !read) {
            return read.failure();
        }
        return *setup.configFile;
    }
    const std::vector<std::string> files = ConfigurationFiles();
    for (const std::string& file : files) {
        // Only a candidate that is certainly absent is skipped. Other outcomes, including a status
        // that could not be found out, fall through to the read, whose failure ends the search. An
        // unreadable first file is thus reported instead of being silently replaced by the second.
        std::error_code error;
        if (std::filesystem::status(PathFromUtf8(file), error).type() ==
            std::filesystem::file_type::not_found) {
            continue;
        }
        if (Result<std::string> read = ReadFileBytes(file, kMaxConfiguration); !read) {
            return read.failure();
        }
        return file;
    }
    // Reached when each candidate was absent, or the list was empty; the advice is built from the
    // same list that was searched.
    Failure f;
    f.kind = Failure::Kind::NoPhone;
    f.step = Failure::Step::Use;
    f.detail = NoConfigurationAdvice(files);
    return f;
}

// gammu opens the configuration's logfile for appending when it connects: a FIFO there
// would hold the connection until something reads it.
Result<void> CheckLogFile(const std::string& configuration, const char* logfile) {
    // No logfile set means there is nothing gammu could block on.
    if (logfile == nullptr || *logfile == '\0') {
        return {};
    }
    const std::string log = logfile;
    // Callers mark the sentence with N_ and it is translated here. The log's name fills {1} and
    // the optional extra text fills {2}, so a sentence without {2} can leave the second argument
    // out.
    auto refused = [&configuration, &log](const char* why,
                                          const std::string& more = {}) -> Result<void> {
        return InvalidContent(configuration, Format(Tr(why), log, more), Failure::Step::Use);
    };
    struct stat st {};
    // stat follows symbolic links, so a link to a FIFO is refused like the FIFO itself. An
    // existing regular file is accepted at once; the checks on the folder below matter only for a
    // log that has yet to be created.
    if (::stat(log.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return refused(N_("its logfile \"{1}\" is a folder"));
        }
        if (S_ISFIFO(st.st_mode)) {
            return refused(N_("its logfile \"{1}\" is a FIFO, which gammu would wait on for ever"));
        }
        if (!S_ISREG(st.st_mode)) {
            return refused(N_("its logfile \"{1}\" is a device or socket, not a file"));
        }
        return {};
    }
    // errno still belongs to the stat above, so no other call may come between them. Only ENOENT
    // goes on to the folder check; a denied permission, for instance, is reported with the
    // system's text.
    if (errno != ENOENT) {
        return refused(N_("its logfile \"{1}\" cannot be used: {2}"), std::strerror(errno));
    }
    // A new file is made in a folder that is there; the system's own separators (and "\\" too
    // on Windows) end the folder's name.
    std::string folder = std::filesystem::path(log).parent_path().string();
    // A bare name such as "gammu.log" has an empty parent path, which stat would reject, so the
    // current folder is checked instead.
    if (folder.empty()) {
        folder = ".";
    }
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return refused(N_("its logfile \"{1}\" cannot be made: its folder \"{2}\" is not there"),
                       folder);
    }
    return {};
}

// Fills the session's settings without touching the phone, which lets CheckWithGammu use it alone
// and Connect use it as its first step. The order is fixed: choose the file, parse it, copy one
// section into the machine, then check the logfile that section named.
Result<void> ReadConfiguration(const Session& session, const Setup& setup) {
    if (session.get() == nullptr) {
        return PhoneRefusal(Tr("gammu could not start: there is not enough memory"));
    }
    const Result<std::string> chosen = ConfigurationFile(setup);
    if (!chosen) {
        return chosen.failure();
    }
    const std::string& file = chosen.value();
    // The converted name goes to gammu only; messages to the user keep the name in `file`.
    const Result<std::string> named = GammuFileName(file);
    if (!named) {
        return named.failure();
    }
    // Ownership passes to the unique_ptr before the result is examined, so whatever the search
    // produced is freed on the error path too.
    INI_Section* found = nullptr;
    const GSM_Error search = GSM_FindGammuRC(&found, named.value().c_str());
    const std::unique_ptr<INI_Section, IniDeleter> config(found);
    if (search != ERR_NONE || config == nullptr) {
        return InvalidContent(file, Format(Tr("gammu cannot read it: {1}"), GammuText(search)));
    }
    // Section 0 is written without a number and others with it: 0 gives "[gammu]", 2 gives
    // "[gammu2]". The text is for messages; gammu gets the number.
    const std::string section = setup.section == 0 ? std::string("[gammu]")
                                                   : "[gammu" + std::to_string(setup.section) + "]";
    // This points at the machine's own settings, not a copy, so what is read into it is what
    // GSM_InitConnection later uses.
    GSM_Config* settings = GSM_GetConfig(session.get(), 0);
    const GSM_Error read = GSM_ReadConfig(config.get(), settings, setup.section);
    // Both codes mean the section asked for did not supply the settings. Gammu's defaults are
    // refused here, since going on with them could address a device the user never configured.
    if (read == ERR_USING_DEFAULTS || read == ERR_NONE_SECTION) {
        return PhoneRefusal(
            Format(Tr("the gammu configuration \"{1}\" has no section {2}"), file, section));
    }
    if (read != ERR_NONE) {
        return PhoneFailure(Format(Tr("reading section {1} of the gammu configuration"), section),
                            read);
    }
    // The name is known only after the section is read, and it has to be checked before
    // GSM_InitConnection, which opens it.
    if (Result<void> log = CheckLogFile(file, settings->DebugFile); !log) {
        return log;
    }
    // The configuration's own logfile and logformat, as gammu's tools honour them.
    settings->UseGlobalDebugFile = FALSE;
    // One configuration was filled, at index 0, so gammu is told to try just that one.
    GSM_SetConfigNum(session.get(), 1);
    return {};
}

// "cancelled before ...", "cancelled while ...", then what was done so far.
Failure CancelledFailure(const std::string& cancelled, const std::string& after) {
    return PhoneRefusal(cancelled + after);
}

Result<void> Connect(const Session& session, const Setup& setup, const Cancel* cancel,
                     const std::string& nothingDone) {
    if (Result<void> read = ReadConfiguration(session, setup); !read) {
        return read;
    }
    // Reading the configuration can take time, and this is the last point at which a cancel leaves
    // the phone untouched.
    if (Cancelled(cancel)) {
        return CancelledFailure(Tr("cancelled before connecting to the phone"), nothingDone);
    }
    // One try per request: gammu resends a request that times out, and a resent part
    // would reach the recipient twice.
    const GSM_Error init = GSM_InitConnection(session.get(), 1);
    // Tested before the error code, because an aborted connection attempt also returns an error
    // and would read as a phone fault. A cancel that arrives just as the connection succeeds is
    // honoured as well; the Session then closes the connection.
    if (Cancelled(cancel)) {
        return CancelledFailure(Tr("cancelled while connecting to the phone"), nothingDone);
    }
    if (init != ERR_NONE) {
        return PhoneFailure(Tr("connecting to the phone"), init);
    }
    return {};
}

// Turns the PDU bytes into the structure that GSM_AddSMS and GSM_SendSMS take. The defaults are
// set first so that fields the frame does not fill have defined values. The final TRUE says the
// frame starts with the service centre field; without it gammu would read that field as the
// message's own first octets. The part number serves only the error text.
Result<GSM_SMSMessage> Decoded(const std::string& pdu, int part) {
    GSM_SMSMessage sms{};
    GSM_SetDefaultSMSData(&sms);
    size_t end = 0;
    const GSM_Error error = GSM_DecodePDUFrame(
        nullptr, &sms, reinterpret_cast<const unsigned char*>(pdu.data()), pdu.size(), &end, TRUE);
    if (error != ERR_NONE) {
        return PhoneFailure(Format(Tr("gammu cannot read part {1} of {2}"), part, kParts), error);
    }
    return sms;
}

// "Part 1 went out with message reference 17" or "Parts 1 and 2 went out with message
// references 17, 18": the parts done so far, in order, and what the phone gave back for each,
// in the sentence for one part or the one for several.
std::string PartsDone(const std::vector<int>& numbers, const char* one, const char* many) {
    std::string parts;
    // The index gives the part number, so the vector must hold its values in part order with no
    // gaps. Three entries give "1, 2 and 3": the second is preceded by ", " and the last by "and".
    // An empty vector would leave the sentence without parts, so callers test for that first.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        parts += (i == 0                    ? ""
                  : i + 1 == numbers.size() ? " " + Tr("and") + " "
                                            : ", ") +
                 std::to_string(i + 1);
    }
    return Format(Tr(numbers.size() > 1 ? many : one), parts, NumberList(numbers));
}

// Carries the network's answer from gammu's callback to the loop in SendParts that waits for it.
struct SendReport {
    bool waiting = false;
    int status = 0;
    int reference = 0;
};

// Gammu hands back the pointer given at registration, which must be a SendReport. Clearing
// `waiting` is what ends the wait in SendParts; a status other than 0 is treated there as a
// refusal.
void OnSendReport(GSM_StateMachine*, int status, int reference, void* data) {
    auto* report = static_cast<SendReport*>(data);
    report->waiting = false;
    report->status = status;
    report->reference = reference;
}

// The phone's own service centre, if it tells it; else the phone chooses when it sends.
std::optional<Address> PhoneServiceCentre(GSM_StateMachine* machine) {
    GSM_SMSC centre{};
    // Asks for the first stored service centre; gammu counts these locations from 1.
    centre.Location = 1;
    if (GSM_GetSMSC(machine, &centre) != ERR_NONE) {
        return std::nullopt;
    }
    // The number passes through the same parser as a number used for sending. An empty or unusable
    // one gives no centre instead of an error, so the message can still go out.
    Result<Address> number = ParseSendingNumber(Utf8FromGammu(centre.Number), "");
    return number ? std::optional<Address>(number.value()) : std::nullopt;
}

Result<void> CheckWithGammu(const Setup& setup) {
    const Session session;
    return ReadConfiguration(session, setup);
}

// The folder a connection stores into: the one asked for, which the phone must have, or the
// phone's first inbox; with its name.
Result<Stored> ChooseFolder(const Session& session, std::optional<int> folder) {
    Stored stored;
    // Folder numbers start at 1, and 1 is also the fallback when the phone lists no folders or
    // marks none as an inbox. If the list cannot be read, a requested number is used unchecked and
    // the name stays unset.
    stored.folder = folder.value_or(1);
    GSM_SMSFolders folders{};
    if (GSM_GetSMSFolders(session.get(), &folders) == ERR_NONE && folders.Number > 0) {
        if (folder && (*folder < 1 || *folder > folders.Number)) {
            return PhoneRefusal(Format(Tr("the phone has SMS folders 1 to {1}, no folder {2}"),
                                       folders.Number, *folder));
        }
        // Runs backwards so that the lowest inbox is the last one assigned and wins: with inboxes
        // at 1 and 3, it first picks 3 and then 1. A requested folder keeps the loop from running
        // at all.
        for (int i = folders.Number - 1; !folder && i >= 0; --i) {
            if (folders.Folder[i].InboxFolder) {
                stored.folder = i + 1;
            }
        }
        stored.folderName = Utf8FromGammu(folders.Folder[stored.folder - 1].Name);
        // Leading blanks are dropped; a name made only of blanks finds no start and is erased
        // whole.
        const std::size_t start = stored.folderName.find_first_not_of(' ');
        stored.folderName.erase(0, start == std::string::npos ? stored.folderName.size() : start);
    }
    return stored;
}

// The three parts of one file into the chosen folder of a connected phone.
Result<Stored> StoreParts(const Session& session, Stored stored, const StoredFile& file,
                          const PartDone& done, Cancel* cancel) {
    // What is in the phone so far, for a message that stops before the end.
    auto storedSoFar = [&stored] {
        // Reads the locations when called, not when defined, so each message tells the progress at
        // that moment. The text opens with ". " to follow a sentence that has no full stop.
        return stored.locations.empty()
                   ? ". " + Tr("Nothing was stored")
                   : ". " + PartsDone(stored.locations,
                                      N_("Part {1} is stored at location {2}; delete it on the "
                                         "phone, since the picture stays incomplete without the "
                                         "rest"),
                                      N_("Parts {1} are stored at locations {2}; delete them on "
                                         "the phone, since the picture stays incomplete without "
                                         "the rest"));
    };
    for (int part = 1; part <= kParts; ++part) {
        const std::string step =
            Format(Tr("storing part {1} of {2} in folder {3}"), part, kParts, stored.folder);
        // A cancel between parts is certain about the part at hand, unlike one during GSM_AddSMS
        // below, where the part may have arrived.
        if (Cancelled(cancel)) {
            return CancelledFailure(Format(Tr("cancelled before part {1} of {2}"), part, kParts),
                                    storedSoFar());
        }
        Result<GSM_SMSMessage> sms =
            Decoded(DeliverPdu(file, static_cast<std::size_t>(part)), part);
        if (!sms) {
            return sms.failure();
        }
        // A reference, so that the location gammu writes into the structure can be read after the
        // call. Location 0 going in leaves the choice of place to the phone.
        GSM_SMSMessage& message = sms.value();
        message.Folder = stored.folder;
        message.InboxFolder = TRUE;
        message.State = SMS_Read;
        message.Location = 0;
        const GSM_Error error = GSM_AddSMS(session.get(), &message);
        // An abort can surface under another error code, so an error together with a cancel
        // request counts as cancelled. If the part was stored despite the request, the loop goes
        // on to record it, and the next check stops with that part counted.
        if (error == ERR_ABORTED || (error != ERR_NONE && Cancelled(cancel))) {
            return CancelledFailure(Format(Tr("cancelled while storing part {1} of {2} in folder "
                                              "{3}, which may or may not be there"),
                                           part, kParts, stored.folder),
                                    storedSoFar());
        }
        if (error == ERR_FULL) {
            return PhoneRefusal(Format(Tr("{1}: the folder is full"), step) + storedSoFar());
        }
        if (error != ERR_NONE) {
            return PhoneFailure(step, error,
                                stored.locations.empty() ? std::string() : storedSoFar());
        }
        // A full folder, on some phones and gammu's dummy driver, gives no error but a
        // location of 0 or one given before, where the part overwrites another.
        const auto given =
            std::find(stored.locations.begin(), stored.locations.end(), message.Location);
        // With parts 1 and 2 at locations 5 and 6, an answer of 6 for part 3 matches the second
        // entry, so the message says it may be over part 2. The location is not recorded:
        // storedSoFar would otherwise name the same place twice.
        if (message.Location <= 0 || given != stored.locations.end()) {
            const std::string over =
                message.Location <= 0
                    ? Tr("another message")
                    : Format(Tr("part {1}"), given - stored.locations.begin() + 1);
            std::string refusal = Format(Tr("{1}: the folder is full (the phone gave the part "
                                            "location {2}, where it may be over {3})"),
                                         step, message.Location, over);
            if (!stored.locations.empty()) {
                refusal += storedSoFar();
            }
            return PhoneRefusal(std::move(refusal));
        }
        // Recorded before the callback runs, and only after the location has proved new and
        // positive, which keeps the entries in step with the part numbers.
        stored.locations.push_back(message.Location);
        if (done) {
            done(part, kParts, message.Location);
        }
    }
    return stored;
}

Result<Stored> StoreWithGammu(const Setup& setup, const StoredFile& file, std::optional<int> folder,
                              const PartDone& done, Cancel* cancel) {
    const Session session(cancel);
    if (Result<void> connected = Connect(session, setup, cancel, ". " + Tr("Nothing was stored"));
        !connected) {
        return connected.failure();
    }
    Result<Stored> target = ChooseFolder(session, folder);
    if (!target) {
        return target;
    }
    return StoreParts(session, std::move(target.value()), file, done, cancel);
}

Result<void> StoreManyWithGammu(const Setup& setup, const std::vector<StoredFile>& files,
                                std::optional<int> folder, const PartDone& done,
                                const FileDone& fileDone, Cancel* cancel) {
    const Session session(cancel);
    if (Result<void> connected = Connect(session, setup, cancel, ". " + Tr("Nothing was stored"));
        !connected) {
        return connected.failure();
    }
    const Result<Stored> target = ChooseFolder(session, folder);
    if (!target) {
        return target.failure();
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        // StoreParts takes the folder by value, so each file starts with no locations while all
        // share one connection and one choice of folder. A file that fails is reported through the
        // callback and does not stop the ones after it; only a cancel does.
        const Result<Stored> stored = StoreParts(session, target.value(), files[i], done, cancel);
        if (fileDone) {
            fileDone(i, stored);
        }
        if (Cancelled(cancel)) {
            return PhoneRefusal(
                Format(Tr("cancelled after {1} of {2} files; the files after it were not stored"),
                       i + 1, files.size()));
        }
    }
    return {};
}

// gammu's date and time as a stamp; its zone in whole quarter hours.
std::optional<TimeStamp> StampOf(const GSM_DateTime& t) {
    // Gammu gives the zone in seconds, so two hours, 7200, becomes 8 quarter hours. A date or time
    // that fails the check gives no stamp, and the part is kept without one.
    const TimeStamp stamp{t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Timezone / 900};
    if (!CheckTimeStamp(stamp, "the time stamp")) {
        return std::nullopt;
    }
    return stamp;
}

// A part's user-data header, its length octet first.
std::string_view HeaderOf(const GSM_SMSMessage& sms) {
    // The view points into the message and is valid only as long as that message is. The length
    // comes from the phone, so it is clamped to the buffer's size; a negative one gives an empty
    // header.
    return {reinterpret_cast<const char*>(sms.UDH.Text),
            static_cast<std::size_t>(std::clamp(sms.UDH.Length, 0, GSM_MAX_UDH_LENGTH))};
}

ReceivedPart PartOf(const GSM_SMSMessage& sms) {
    ReceivedPart part;
    part.folder = sms.Folder;
    part.location = sms.Location;
    part.read = sms.State != SMS_UnRead;
    part.serviceCentre = Utf8FromGammu(sms.SMSC.Number);
    part.sender = Utf8FromGammu(sms.Number);
    part.time = StampOf(sms.DateTime);
    part.eightBit = sms.Coding == SMS_Coding_8bit;
    part.messageClass = sms.Class < 0 ? -1 : static_cast<unsigned char>(sms.Class);  // -1: none
    part.userDataHeader = std::string(HeaderOf(sms));
    // Only 8-bit parts get a payload; with another coding, Text holds decoded characters, not raw
    // octets.
    if (part.eightBit) {
        const auto size =
            static_cast<std::size_t>(std::clamp(sms.Length, 0, GSM_MAX_8BIT_SMS_LENGTH));
        part.payload.assign(reinterpret_cast<const char*>(sms.Text), size);
    }
    // A part without a concatenation header keeps its default number.
    if (const std::optional<Concatenation> c = ConcatenationOf(part.userDataHeader)) {
        part.number = c->number;
    }
    return part;
}

// One message of the parts gammu linked: complete, or the ones found of an incomplete one.
ReceivedMessage MessageOf(const GSM_MultiSMSMessage& linked) {
    ReceivedMessage message;
    // The caller passes only messages with at least one part, which front() below depends on.
    for (int i = 0; i < linked.Number; ++i) {
        message.found.push_back(PartOf(linked.SMS[i]));
    }
    if (const std::optional<Concatenation> c =
            ConcatenationOf(message.found.front().userDataHeader)) {
        message.reference = c->reference;
        message.parts = c->parts;
    }
    // The reference and part count are taken from the first part before sorting, since linked
    // parts share them. The stable sort keeps the phone's order among equal part numbers.
    std::stable_sort(
        message.found.begin(), message.found.end(),
        [](const ReceivedPart& a, const ReceivedPart& b) { return a.number < b.number; });
    return message;
}

// gammu gives each part of an incomplete message as a message of its own: the parts of one
// reference, part count and sender are put back together.
void JoinIncomplete(std::vector<ReceivedMessage>& messages) {
    std::vector<ReceivedMessage> joined;
    for (ReceivedMessage& m : messages) {
        const bool incomplete = m.reference >= 0 && !m.Missing().empty();
        // Never a part number twice: two copies of one message stay two messages.
        auto takes = [&m](const ReceivedMessage& j) {
            return std::none_of(m.found.begin(), m.found.end(), [&j](const ReceivedPart& p) {
                return std::any_of(j.found.begin(), j.found.end(),
                                   [&p](const ReceivedPart& q) { return q.number == p.number; });
            });
        };
        // Suppose parts 1, 2 and 3 of reference 17 arrive as three incomplete messages. The first
        // is appended, and the other two are moved into it. A second copy of part 1 is turned away
        // by `takes` and starts a message of its own. Once nothing is missing, the entry accepts
        // no more.
        auto same = std::find_if(joined.begin(), joined.end(), [&](const ReceivedMessage& j) {
            return !j.Missing().empty() && j.reference == m.reference && j.parts == m.parts &&
                   j.found.front().sender == m.found.front().sender && takes(j);
        });
        if (!incomplete || same == joined.end()) {
            joined.push_back(std::move(m));
            continue;
        }
        for (ReceivedPart& part : m.found) {
            same->found.push_back(std::move(part));
        }
        std::stable_sort(
            same->found.begin(), same->found.end(),
            [](const ReceivedPart& a, const ReceivedPart& b) { return a.number < b.number; });
    }
    messages = std::move(joined);
}

Result<Fetched> FetchWithGammu(const Setup& setup, std::optional<int> folder, Cancel* cancel) {
    const Session session(cancel);
    if (Result<void> connected = Connect(session, setup, cancel, ""); !connected) {
        return connected.failure();
    }
    // A folder is refused only when the phone gives a list that excludes it; if no list can be
    // had, the reading goes on and simply finds no parts in a wrong folder.
    if (folder) {
        GSM_SMSFolders folders{};
        if (GSM_GetSMSFolders(session.get(), &folders) == ERR_NONE && folders.Number > 0 &&
            (*folder < 1 || *folder > folders.Number)) {
            return PhoneRefusal(Format(Tr("the phone has SMS folders 1 to {1}, no folder {2}"),
                                       folders.Number, *folder));
        }
    }
    // The picture messages' parts as gammu reads them, in the phone's order.
    std::vector<GSM_SMSMessage> pictureParts;
    Fetched fetched;
    // Kept on the heap because the structure holds a whole array of messages.
    auto next = std::make_unique<GSM_MultiSMSMessage>();
    for (bool start = true;; start = false) {
        if (Cancelled(cancel)) {
            return CancelledFailure(Tr("cancelled while reading the phone's messages"), "");
        }
        // `next` keeps the folder and location read last: gammu reads on from there.
        const GSM_Error error = GSM_GetNextSMS(session.get(), next.get(), start ? TRUE : FALSE);
        // Being empty is how gammu says there are no more messages, so it is the normal end of the
        // loop, also for a phone with none.
        if (error == ERR_EMPTY) {
            break;
        }
        if (error != ERR_NONE) {
            return PhoneFailure(Tr("reading the phone's messages"), error);
        }
        for (int i = 0; i < std::clamp(next->Number, 0, GSM_MAX_MULTI_SMS); ++i) {
            const GSM_SMSMessage& sms = next->SMS[i];
            // The whole phone is read and other folders are dropped here, so their messages count
            // neither as pictures nor in otherParts.
            if (folder && sms.Folder != *folder) {
                continue;
            }
            if (IsPictureMessageHeader(HeaderOf(sms))) {
                pictureParts.push_back(sms);
            } else {
                ++fetched.otherParts;
            }
        }
    }
    // gammu links each group of parts that may be one message (the same reference, part
    // count and sender); a group at a time, as gammu's message lists are large.
    std::vector<std::vector<const GSM_SMSMessage*>> groups;
    std::vector<std::tuple<int, int, std::string>> keys;
    for (const GSM_SMSMessage& sms : pictureParts) {
        const std::optional<Concatenation> c = ConcatenationOf(HeaderOf(sms));
        auto key =
            std::make_tuple(c ? c->reference : -1, c ? c->parts : 1, Utf8FromGammu(sms.Number));
        // A part without a concatenation header never joins a group, even though all such parts
        // from one sender have the same key: each stands as a complete message. The groups point
        // into pictureParts, which must not grow from here on, or the pointers would dangle.
        const auto found = c ? std::find(keys.begin(), keys.end(), key) : keys.end();
        if (found == keys.end()) {
            keys.push_back(std::move(key));
            groups.push_back({&sms});
        } else {
            groups[static_cast<std::size_t>(found - keys.begin())].push_back(&sms);
        }
    }
    std::vector<ReceivedMessage> messages;
    for (const std::vector<const GSM_SMSMessage*>& group : groups) {
        std::vector<std::unique_ptr<GSM_MultiSMSMessage>> one;
        std::vector<GSM_MultiSMSMessage*> in;
        // Gammu wants a list of messages, so each part is wrapped as a message of one. `one` owns
        // them, and `in` holds the bare pointers.
        for (const GSM_SMSMessage* sms : group) {
            one.push_back(std::make_unique<GSM_MultiSMSMessage>());
            one.back()->Number = 1;
            one.back()->SMS[0] = *sms;
            in.push_back(one.back().get());
        }
        // Both lists end with a null pointer. A group of three gives four slots in `out`, enough
        // for three unlinked results and the end mark.
        in.push_back(nullptr);
        std::vector<GSM_MultiSMSMessage*> out(in.size(), nullptr);
        const GSM_Error linked =
            GSM_LinkSMS(GSM_GetDebug(session.get()), in.data(), out.data(), TRUE);
        // Marks where this group's results begin, so the test below looks at this group alone.
        const std::size_t first = messages.size();
        for (GSM_MultiSMSMessage* m : out) {
            if (m == nullptr) {
                break;
            }
            if (m->Number > 0) {
                messages.push_back(MessageOf(*m));
            }
            std::free(m);  // gammu's own allocation
        }
        const auto from = messages.begin() + static_cast<std::ptrdiff_t>(first);
        // More than one result with parts missing means the split between them is uncertain, so
        // the whole group is marked. Two complete copies of a message are not.
        if (messages.size() - first > 1 &&
            std::any_of(from, messages.end(),
                        [](const ReceivedMessage& m) { return !m.Missing().empty(); })) {
            std::for_each(from, messages.end(), [](ReceivedMessage& m) { m.mayBeMixed = true; });
        }
        // Checked only after the loop has freed gammu's results, so an error does not leak them.
        if (linked != ERR_NONE) {
            return PhoneFailure(Tr("linking the phone's messages"), linked);
        }
    }
    JoinIncomplete(messages);
    fetched.messages = std::move(messages);
    return fetched;
}

// One recipient's three parts on an open connection.
Result<std::vector<int>> SendParts(const Session& session, const StoredFile& file,
                                   const Address& recipient, const std::optional<Address>& centre,
                                   const PartDone& done, Cancel* cancel) {
    // All three PDUs are built once, up front, with the same recipient and centre.
    const PartPdus pdus = SubmitPdus(file, recipient, centre);
    SendReport report;
    GSM_SetSendSMSStatusCallback(session.get(), OnSendReport, &report);
    std::vector<int> references;
    auto sentSoFar = [&references] {
        return references.empty()
                   ? ". " + Tr("Nothing went out")
                   : ". " + PartsDone(references,
                                      N_("Part {1} went out with message reference {2}; it is not "
                                         "sent again"),
                                      N_("Parts {1} went out with message references {2}; they "
                                         "are not sent again"));
    };
    for (int part = 1; part <= kParts; ++part) {
        const std::string step = Format(Tr("sending part {1} of {2}"), part, kParts);
        if (Cancelled(cancel)) {
            return CancelledFailure(Format(Tr("cancelled before part {1} of {2}"), part, kParts),
                                    sentSoFar());
        }
        Result<GSM_SMSMessage> sms = Decoded(pdus[static_cast<std::size_t>(part - 1)], part);
        if (!sms) {
            return sms.failure();
        }
        // Reset before the call, because the report can arrive while GSM_SendSMS is still running;
        // resetting afterwards would erase it and wait out the full minute.
        report = SendReport{true, 0, 0};
        const GSM_Error error = GSM_SendSMS(session.get(), &sms.value());
        if (error == ERR_ABORTED || (error != ERR_NONE && Cancelled(cancel))) {
            return CancelledFailure(Format(Tr("cancelled while sending part {1} of {2}, which may "
                                              "or may not have gone out"),
                                           part, kParts),
                                    sentSoFar());
        }
        if (error != ERR_NONE) {
            return PhoneFailure(step, error, sentSoFar());
        }
        // Success so far means only that the phone took the request; the network's answer comes
        // through OnSendReport. The steady clock keeps a change of the system time from shortening
        // or stretching the wait.
        const auto deadline = std::chrono::steady_clock::now() + kSendReportWait;
        while (report.waiting && std::chrono::steady_clock::now() < deadline) {
            if (Cancelled(cancel)) {
                return CancelledFailure(Format(Tr("cancelled while waiting for the report on part "
                                                  "{1} of {2}, which may or may not have gone "
                                                  "out"),
                                               part, kParts),
                                        sentSoFar());
            }
            // Reading the device is what lets gammu notice the report and run the callback;
            // without it `waiting` would never change.
            GSM_ReadDevice(session.get(), TRUE);
        }
        if (report.waiting) {
            return PhoneRefusal(Format(Tr("{1}: the phone gave no report within {2} seconds, so "
                                          "the part may or may not have gone out"),
                                       step, kSendReportWait.count()) +
                                sentSoFar());
        }
        if (report.status != 0) {
            return PhoneRefusal(
                Format(Tr("{1}: the network refused it (error {2})"), step, report.status) +
                sentSoFar());
        }
        // Only a confirmed part is counted, so sentSoFar leaves out one that was refused or got no
        // answer. Later parts are not tried after a failure, as the loop returns.
        references.push_back(report.reference);
        if (done) {
            done(part, kParts, report.reference);
        }
    }
    return references;
}

Result<std::vector<int>> SendWithGammu(const Setup& setup, const StoredFile& file,
                                       const Address& recipient,
                                       const std::optional<Address>& serviceCentre,
                                       const PartDone& done, Cancel* cancel) {
    const Session session(cancel);
    if (Result<void> connected = Connect(session, setup, cancel, ". " + Tr("Nothing went out"));
        !connected) {
        return connected.failure();
    }
    // A centre given by the caller wins, and the phone is asked only without one. If it has none
    // to tell, the PDUs are built with no centre.
    const std::optional<Address> centre =
        serviceCentre ? serviceCentre : PhoneServiceCentre(session.get());
    return SendParts(session, file, recipient, centre, done, cancel);
}

Result<void> SendToManyWithGammu(const Setup& setup, const StoredFile& file,
                                 const std::vector<Recipient>& recipients,
                                 const std::optional<Address>& serviceCentre,
                                 const BeforeRecipient& before, const RecipientDone& after,
                                 const PartDone& done, Cancel* cancel) {
    const Session session(cancel);
    if (Result<void> connected = Connect(session, setup, cancel, ". " + Tr("Nothing went out"));
        !connected) {
        return connected.failure();
    }
    const std::optional<Address> centre =
        serviceCentre ? serviceCentre : PhoneServiceCentre(session.get());
    // A working copy, since each recipient's message gets its own reference and the caller's file
    // is const.
    StoredFile message = file;
    for (std::size_t i = 0; i < recipients.size(); ++i) {
        if (Cancelled(cancel)) {
            return CancelledFailure(
                Format(Tr("before the message to {1}"), recipients[i].number.Text()), "");
        }
        // Runs before anything is sent to this recipient; a failure here ends the whole run and
        // leaves the remaining recipients untouched.
        if (Result<void> ready = before(i); !ready) {
            return ready;
        }
        SetReference(message, recipients[i].reference);
        const Result<std::vector<int>> sent =
            SendParts(session, message, recipients[i].number, centre, done, cancel);
        // Called for failed sends as well as good ones. A failed send alone does not stop the run:
        // the next recipient is tried unless this callback fails or the user has cancelled.
        if (Result<void> noted = after(i, sent); !noted) {
            return noted;
        }
        if (!sent && Cancelled(cancel)) {
            return sent.failure();
        }
    }
    return {};
}

}  // namespace

const Backend& GammuBackend() {
    // The entries are matched to the structure's members by position, so their order must follow
    // its declaration. The table is built on the first call, and each caller gets the same one.
    static const Backend backend{kBackendAbi,     pelmora::kVersionText, &CheckWithGammu,
                                 &StoreWithGammu, &SendWithGammu,        &StoreManyWithGammu,
                                 &FetchWithGammu, &SendToManyWithGammu,  &OpenSmsdWithGammu};
    return backend;
}

}  // namespace pelmora::phone
