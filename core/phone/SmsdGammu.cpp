// SPDX-License-Identifier: GPL-3.0-or-later
// gammu-smsd's queue through libgsmsd's own injection, as gammu-smsd-inject puts messages
// there: whatever backend the daemon's configuration names (files, SQL) takes them as the
// daemon itself would, and nothing of its storage is written here.
#include "core/phone/SmsdGammu.h"

#include <gammu-smsd.h>
#include <gammu.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ReadFile.h"
#include "core/Translate.h"

namespace pelmora::phone {
namespace {

// A configuration is a few dozen lines.
constexpr std::uint64_t kMaxConfiguration = 1U << 20U;
// The files backend names a message by its path.
constexpr std::size_t kIdRoom = 4096 + 1;

std::string GammuText(GSM_Error error) {
    std::string text = GSM_ErrorString(error);
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

Failure QueueFailure(std::string detail) {
    Failure f;
    f.kind = Failure::Kind::Phone;
    f.step = Failure::Step::Use;
    f.detail = std::move(detail);
    return f;
}

// libgsmsd prints where its log goes on standard output, and a log named "stdout" goes there
// too: while it reads its configuration, its standard output is our standard error, so that
// what the command prints stays its own.
class OutputToError {
public:
    OutputToError() : saved_((std::fflush(stdout), ::dup(STDOUT_FILENO))) {
        if (saved_ >= 0) {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
        }
    }
    ~OutputToError() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
        }
    }
    OutputToError(const OutputToError&) = delete;
    OutputToError& operator=(const OutputToError&) = delete;

private:
    int saved_;
};

struct ConfigDeleter {
    void operator()(GSM_SMSDConfig* config) const { SMSD_FreeConfig(config); }
};

class SmsdQueue final : public Gateway {
public:
    SmsdQueue(std::unique_ptr<GSM_SMSDConfig, ConfigDeleter> config, std::string file)
        : config_(std::move(config)),
          file_(std::move(file)),
          multi_(std::make_unique<GSM_MultiSMSMessage>()),  // zeroed
          id_(kIdRoom) {}

    Result<HandedOver> HandOver(const OutgoingMessage& message, const Address& recipient) override {
        GSM_MultiSMSMessage& sms = *multi_;
        if (message.parts.empty() || message.parts.size() > GSM_MAX_MULTI_SMS) {
            return QueueFailure(
                Format(Tr("gammu-smsd takes 1 to {1} parts a message"), GSM_MAX_MULTI_SMS));
        }
        // Only the parts in use are read: clearing all 50 would cost more than the rest.
        std::memset(sms.SMS, 0, sizeof sms.SMS[0] * message.parts.size());
        const std::string number = recipient.Text();
        sms.Number = static_cast<int>(message.parts.size());
        for (std::size_t i = 0; i < message.parts.size(); ++i) {
            const OutgoingPart& part = message.parts[i];
            GSM_SMSMessage& out = sms.SMS[i];
            GSM_SetDefaultSMSData(&out);
            out.PDU = SMS_Submit;
            out.Coding = SMS_Coding_8bit;
            out.Class = 1;  // as the records' data coding scheme has it
            EncodeUnicode(out.Number, number.c_str(), number.size());
            if (part.header.size() > sizeof out.UDH.Text ||
                part.payload.size() > GSM_MAX_8BIT_SMS_LENGTH) {
                return QueueFailure(Tr("a part is larger than one SMS"));
            }
            std::memcpy(out.UDH.Text, part.header.data(), part.header.size());
            out.UDH.Length = static_cast<int>(part.header.size());
            GSM_DecodeUDHHeader(GSM_GetGlobalDebug(), &out.UDH);  // its type and numbering
            std::memcpy(out.Text, part.payload.data(), part.payload.size());
            out.Length = static_cast<int>(part.payload.size());
        }
        id_.assign(kIdRoom, '\0');
        const GSM_Error error = SMSD_InjectSMS(config_.get(), &sms, id_.data());
        if (error != ERR_NONE) {
            return QueueFailure(
                Format(Tr("gammu-smsd's queue (\"{1}\") did not take the message to {2}: {3}"),
                       file_, number, GammuText(error)));
        }
        return HandedOver{std::string(id_.data())};
    }

private:
    std::unique_ptr<GSM_SMSDConfig, ConfigDeleter> config_;
    std::string file_;
    std::unique_ptr<GSM_MultiSMSMessage> multi_;  // some 100 kB: made once, reused
    std::vector<char> id_;
};

}  // namespace

Result<std::unique_ptr<Gateway>> OpenSmsdWithGammu(const std::string& smsdrc) {
    // libgsmsd reads the local time some 16 times a message; with TZ unset the C library
    // looks at /etc/localtime again each time. Naming the same zone file once spares that.
    if (std::getenv("TZ") == nullptr && ::access("/etc/localtime", R_OK) == 0) {
        ::setenv("TZ", ":/etc/localtime", 0);
    }
    // The project's one reader first: a FIFO, a folder or an empty file is named and refused.
    if (Result<std::string> read = ReadFileBytes(smsdrc, kMaxConfiguration); !read) {
        return read.failure();
    }
    std::unique_ptr<GSM_SMSDConfig, ConfigDeleter> config(SMSD_NewConfig("pelmora-cli"));
    if (config == nullptr) {
        return QueueFailure(Tr("gammu-smsd's library could not start: there is not enough memory"));
    }
    // Its log, when the configuration names one, is the daemon's: injections are logged there.
    GSM_Error error = ERR_NONE;
    {
        const OutputToError quiet;
        error = SMSD_ReadConfig(smsdrc.c_str(), config.get(), TRUE);
    }
    if (error != ERR_NONE) {
        return InvalidContent(smsdrc, Format(Tr("gammu-smsd cannot use it: {1}"), GammuText(error)),
                              Failure::Step::Use);
    }
    return std::unique_ptr<Gateway>(std::make_unique<SmsdQueue>(std::move(config), smsdrc));
}

}  // namespace pelmora::phone
