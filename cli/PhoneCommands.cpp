// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PhoneCommands.h"

#include <cstdio>
#include <utility>

#include "cli/FieldOptions.h"
#include "cli/Input.h"
#include "cli/MessageText.h"
#include "core/AtomicFile.h"
#include "core/FileIo.h"
#include "core/GammuBackup.h"
#include "core/Pdu.h"
#include "core/StoredMessage.h"

namespace cli {
namespace {

pelmora::Failure Usage(std::string detail) {
    return pelmora::InvalidContent({}, std::move(detail), pelmora::Failure::Step::Use);
}

int Failed(const pelmora::Failure& failure) {
    std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(failure).c_str());
    return 1;
}

// A whole number from min to max, or a usage failure naming the option.
pelmora::Result<int> Count(const std::string& text, const char* option, int min, int max) {
    int value = 0;
    bool digits = !text.empty() && text.size() <= 4;
    for (const char c : text) {
        digits = digits && c >= '0' && c <= '9';
        value = value * 10 + (c - '0');
    }
    if (!digits || value < min || value > max) {
        return Usage(std::string(option) + " \"" + text + "\" is not a number from " +
                     std::to_string(min) + " to " + std::to_string(max));
    }
    return value;
}

pelmora::Result<MessageSource> SourceOf(const Arguments& a, bool smscIsStored, std::time_t now) {
    pelmora::Result<pelmora::MessageFields> fields = FieldsOf(a, smscIsStored, now);
    if (!fields) {
        return fields.failure();
    }
    // A text given on the command line is checked with the other values; a text file is an
    // input like the picture, read when the message is built.
    if (a.text) {
        if (MessageText text = TextFromUtf8(*a.text, fields.value().TextLimit()); !text) {
            return text.failure();
        }
    }
    MessageSource source;
    source.input = a.inputs.front();
    source.storedFile = pelmora::IsStoredMessageName(source.input);
    source.picture = PictureOptionsOf(a);
    source.text = a.text;
    source.textFile = a.textFile;
    source.fields = fields.value();
    return source;
}

pelmora::Result<pelmora::phone::Setup> SetupOf(const Arguments& a) {
    pelmora::phone::Setup setup;
    setup.configFile = a.gammurc;
    if (a.section) {
        pelmora::Result<int> section = Count(*a.section, "--section", 0, 999);
        if (!section) {
            return section.failure();
        }
        setup.section = section.value();
    }
    return setup;
}

std::optional<pelmora::Failure> SendingNumbers(const Arguments& a,
                                               std::optional<pelmora::Address>& to,
                                               std::optional<pelmora::Address>& centre) {
    if (a.to) {
        pelmora::Result<pelmora::Address> number =
            pelmora::ParseSendingNumber(*a.to, "the recipient");
        if (!number) {
            return number.failure();
        }
        to = number.value();
    }
    if (a.smsc) {
        pelmora::Result<pelmora::Address> number =
            pelmora::ParseSendingNumber(*a.smsc, "the service centre");
        if (!number) {
            return number.failure();
        }
        centre = number.value();
    }
    return std::nullopt;
}

// The message and the phone's configuration, as store and send both take them.
template <class Request>
pelmora::Result<Request> ToThePhone(const Arguments& a, bool stored, std::time_t now) {
    pelmora::Result<MessageSource> source = SourceOf(a, stored, now);
    if (!source) {
        return source.failure();
    }
    pelmora::Result<pelmora::phone::Setup> setup = SetupOf(a);
    if (!setup) {
        return setup.failure();
    }
    Request request;
    request.message = std::move(source.value());
    request.phone = setup.value();
    return request;
}

// --folder N, when it is given.
pelmora::Result<std::optional<int>> FolderOf(const Arguments& a) {
    if (!a.folder) {
        return std::optional<int>();
    }
    const pelmora::Result<int> folder = Count(*a.folder, "--folder", 1, 999);
    if (!folder) {
        return folder.failure();
    }
    return std::optional<int>(folder.value());
}

}  // namespace

pelmora::Result<StoreRequest> StoreRequestOf(const Arguments& a, std::time_t now) {
    pelmora::Result<StoreRequest> request = ToThePhone<StoreRequest>(a, true, now);
    if (!request) {
        return request;
    }
    const pelmora::Result<std::optional<int>> folder = FolderOf(a);
    if (!folder) {
        return folder.failure();
    }
    request.value().folder = folder.value();
    return request;
}

pelmora::Result<SendRequest> SendRequestOf(const Arguments& a, std::time_t now) {
    pelmora::Result<SendRequest> request = ToThePhone<SendRequest>(a, false, now);
    if (!request) {
        return request;
    }
    std::optional<pelmora::Address> to;
    if (const auto refused = SendingNumbers(a, to, request.value().serviceCentre)) {
        return *refused;
    }
    request.value().to = to.value_or(pelmora::Address{});
    return request;
}

pelmora::Result<ExportRequest> ExportRequestOf(const Arguments& a, std::time_t now) {
    ExportRequest request;
    const std::string format = a.format.value_or("");
    request.format = format == "at"      ? ExportFormat::At
                     : format == "gammu" ? ExportFormat::Gammu
                                         : ExportFormat::Pdu;
    const bool stored = request.format == ExportFormat::Gammu;
    pelmora::Result<MessageSource> source = SourceOf(a, stored, now);
    if (!source) {
        return source.failure();
    }
    request.message = std::move(source.value());
    if (!stored) {
        if (const auto refused = SendingNumbers(a, request.to, request.serviceCentre)) {
            return *refused;
        }
    }
    const pelmora::Result<std::optional<int>> folder = FolderOf(a);
    if (!folder) {
        return folder.failure();
    }
    request.folder = folder.value().value_or(1);
    request.output = a.output;
    return request;
}

int RunStore(const StoreRequest& request) {
    const pelmora::Result<pelmora::StoredFile> file = BuildMessage(request.message);
    if (!file) {
        return Failed(file.failure());
    }
    const auto done = [](int part, int parts, int location) {
        std::fprintf(stderr, "part %d of %d stored at location %d\n", part, parts, location);
    };
    const pelmora::Result<pelmora::phone::Stored> stored =
        pelmora::phone::Store(request.phone, file.value(), request.folder, done);
    if (!stored) {
        return Failed(stored.failure());
    }
    const pelmora::phone::Stored& s = stored.value();
    const std::string name = s.folderName.empty() ? std::string() : " (" + s.folderName + ")";
    std::printf("stored in folder %d%s: locations %s\n", s.folder, name.c_str(),
                pelmora::phone::NumberList(s.locations).c_str());
    return 0;
}

int RunSend(const SendRequest& request) {
    const pelmora::Result<pelmora::StoredFile> file = BuildMessage(request.message);
    if (!file) {
        return Failed(file.failure());
    }
    const auto done = [](int part, int parts, int reference) {
        std::fprintf(stderr, "part %d of %d sent, message reference %d\n", part, parts, reference);
    };
    const pelmora::Result<std::vector<int>> sent =
        pelmora::phone::Send(request.phone, file.value(), request.to, request.serviceCentre, done);
    if (!sent) {
        return Failed(sent.failure());
    }
    std::printf("sent to %s: message references %s\n", request.to.Text().c_str(),
                pelmora::phone::NumberList(sent.value()).c_str());
    return 0;
}

int RunExport(const ExportRequest& request) {
    const pelmora::Result<pelmora::StoredFile> file = BuildMessage(request.message);
    if (!file) {
        return Failed(file.failure());
    }
    std::string text;
    if (request.format == ExportFormat::Gammu) {
        text = pelmora::GammuBackupText(file.value(), request.folder);
    } else {
        const pelmora::PartPdus pdus = pelmora::SubmitPdus(
            file.value(), request.to.value_or(pelmora::Address{}), request.serviceCentre);
        text = request.format == ExportFormat::At ? pelmora::AtCommandLines(pdus)
                                                  : pelmora::PduLines(pdus);
    }
    if (!request.output || *request.output == kStandardStream) {
        const pelmora::Result<void> written = pelmora::fileio::WriteStandardOutput(text);
        return written ? 0 : Failed(written.failure());
    }
    if (const pelmora::Result<void> written = pelmora::WriteFileAtomically(*request.output, text);
        !written) {
        return Failed(written.failure());
    }
    std::printf("%s\n", request.output->c_str());
    return 0;
}

}  // namespace cli
