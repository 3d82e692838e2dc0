// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PhoneCommands.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "cli/Commands.h"
#include "cli/FieldOptions.h"
#include "cli/Input.h"
#include "cli/MessageText.h"
#include "cli/SendBatch.h"
#include "core/AtomicFile.h"
#include "core/FileIo.h"
#include "core/GammuBackup.h"
#include "core/MessageReference.h"
#include "core/Pdu.h"
#include "core/StoredMessage.h"
#include "core/Translate.h"
#include "core/phone/Gateway.h"

namespace cli {
namespace {

// Turns parsed arguments for store, send and export into plain requests, then builds the message
// and passes it to the phone, the sender or an output. Each command runs in two stages: a
// RequestOf function checks the values, and its failure becomes a usage error; the matching Run
// function then does the work and returns the exit status. All three requests get their message
// through SourceOf, so the same checks apply to each. The clock is read once per command and
// handed down, which keeps the checks on one moment.
int Failed(const pelmora::Failure& failure) {
    std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(failure).c_str());
    return 1;
}

// Collects what BuildMessage needs later without opening the input. The caller says through
// smscIsStored whether the message is one that is stored or one that is sent, and FieldsOf judges
// the fields by that.
pelmora::Result<MessageSource> SourceOf(const Arguments& a, bool smscIsStored, std::time_t now) {
    pelmora::Result<pelmora::MessageFields> fields = FieldsOf(a, smscIsStored, now);
    if (!fields) {
        return fields.failure();
    }
    // A text given on the command line is checked with the other values; a text file is an
    // input like the picture, read when the message is built.
    if (a.text) {
        // Only the failure of this conversion is used; the converted text is dropped and the
        // source keeps the text as given along with its choice. The fields must be resolved first,
        // because the suffix they yield is part of the check.
        if (MessageText text = TextFromUtf8(*a.text, fields.value().Suffix(), TextChoiceOf(a));
            !text) {
            return text.failure();
        }
    }
    MessageSource source;
    // Only the first input is taken, and the list must not be empty: front() on an empty vector is
    // undefined.
    source.input = a.inputs.front();
    source.pictureOption = PictureOnlyOption(a);
    source.picture = PictureOptionsOf(a);
    source.text = a.text;
    source.textFile = a.textFile;
    source.textChoice = TextChoiceOf(a);
    source.fields = fields.value();
    return source;
}

pelmora::Result<pelmora::phone::Setup> SetupOf(const Arguments& a) {
    pelmora::phone::Setup setup;
    setup.configFile = a.gammurc;
    if (a.section) {
        // The fallback only unwraps the optional. A value outside 0 to 999 would turn into section
        // 0 here without an error, so the parser has to refuse it earlier.
        setup.section = WholeNumber(*a.section, 0, 999).value_or(0);  // checked when parsed
    }
    return setup;
}

// An empty return means success. The two outputs are written only for options that were given, and
// the recipient may already be set when the service centre is refused.
std::optional<pelmora::Failure> SendingNumbers(const Arguments& a,
                                               std::optional<pelmora::Address>& to,
                                               std::optional<pelmora::Address>& centre) {
    for (const std::string& given : a.to) {
        pelmora::Result<pelmora::Address> number =
            pelmora::ParseSendingNumber(given, pelmora::Tr("the recipient"));
        if (!number) {
            return number.failure();
        }
        // Each pass overwrites the last, so every number is checked but only the final one is
        // kept: with two --to options the second remains. A caller that needs them all must take
        // a.to itself.
        to = number.value();
    }
    if (a.smsc) {
        pelmora::Result<pelmora::Address> number =
            pelmora::ParseSendingNumber(*a.smsc, pelmora::Tr("the service centre"));
        if (!number) {
            return number.failure();
        }
        centre = number.value();
    }
    return std::nullopt;
}

std::optional<int> ReferenceOf(const Arguments& a) {
    if (!a.reference) {
        return std::nullopt;
    }
    return WholeNumber(*a.reference, 0, pelmora::kReferenceMax);  // checked when parsed
}

// The message and the phone's configuration, as store and send both take them.
template <class Request>
pelmora::Result<Request> ToThePhone(const Arguments& a, bool stored, std::time_t now) {
    // The message values are checked before the phone's setup, so when both are bad the message is
    // the one reported.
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
    // A number that does not fit comes back empty, which looks the same as no --folder at all, so
    // this range and the parser's must agree.
    return WholeNumber(*a.folder, 1, 999);  // checked when parsed
}

}  // namespace

pelmora::Result<StoreRequest> StoreRequestOf(const Arguments& a, std::time_t now) {
    // True marks the message as a stored one; SendRequestOf passes false for the same helper.
    pelmora::Result<StoreRequest> request = ToThePhone<StoreRequest>(a, true, now);
    if (!request) {
        return request;
    }
    const pelmora::Result<std::optional<int>> folder = FolderOf(a);
    if (!folder) {
        return folder.failure();
    }
    request.value().folder = folder.value();
    request.value().quiet = a.quiet;
    return request;
}

pelmora::Result<SendRequest> SendRequestOf(const Arguments& a, std::time_t now) {
    pelmora::Result<SendRequest> request = ToThePhone<SendRequest>(a, false, now);
    if (!request) {
        return request;
    }
    // A reference into the result, so filling r fills what is returned at the end.
    SendRequest& r = request.value();
    // This local exists only for the check. The request carries the recipients as text in r.to,
    // while the service centre is kept in parsed form.
    std::optional<pelmora::Address> to;
    if (const auto refused = SendingNumbers(a, to, r.serviceCentre)) {
        return *refused;
    }
    r.to = a.to;
    r.toFile = a.toFile;
    r.quiet = a.quiet;
    r.reference = ReferenceOf(a);
    // The lookup is dereferenced without a test, so a.via must hold a name that FindVia knows.
    r.via = a.via ? FindVia(*a.via)->via : Via::Phone;  // checked when parsed
    r.smsdrc = a.smsdrc.value_or("");
    r.journal = a.journal;
    r.resendUncertain = a.resendUncertain;
    pelmora::Result<std::optional<KannelRequest>> kannel = KannelRequestOf(a);
    if (!kannel) {
        return kannel.failure();
    }
    r.kannel = std::move(kannel.value());
    return request;
}

pelmora::Result<ExportRequest> ExportRequestOf(const Arguments& a, std::time_t now) {
    ExportRequest request;
    const ExportFormatSpec* format = FindExportFormat(a.format.value_or(""));
    // With no format, or one that is not found, the pointer is null and the export is pdu; stored
    // is then false, so the message is treated as one to send.
    request.format = format != nullptr ? format->format : ExportFormat::Pdu;
    const bool stored = format != nullptr && !format->sends;
    pelmora::Result<MessageSource> source = SourceOf(a, stored, now);
    if (!source) {
        return source.failure();
    }
    request.message = std::move(source.value());
    // A stored format carries no recipient or centre from the command line: the numbers are not
    // looked at and both fields stay empty.
    if (!stored) {
        if (const auto refused = SendingNumbers(a, request.to, request.serviceCentre)) {
            return *refused;
        }
    }
    const pelmora::Result<std::optional<int>> folder = FolderOf(a);
    if (!folder) {
        return folder.failure();
    }
    // Export settles on folder 1 here, whereas a store request keeps the missing folder as empty
    // and leaves the choice to the phone.
    request.folder = folder.value().value_or(1);
    request.output = a.output;
    request.quiet = a.quiet;
    request.reference = ReferenceOf(a);
    return request;
}

int RunStore(const StoreRequest& request) {
    const BuiltMessage file = BuildMessage(request.message);
    if (!file.file) {
        // The usage flag separates options that do not fit the input from an input that failed,
        // which decides between a usage error and status 1.
        return file.usage ? UsageFailure("store", file.file.failure())
                          : Failed(file.file.failure());
    }
    const bool quiet = request.quiet;
    // Handed to the phone's Store to report parts as they are done. It captures the flag by value
    // and prints to standard error.
    const auto done = [quiet](int part, int parts, int location) {
        if (!quiet) {
            std::fprintf(stderr, "%s\n",
                         pelmora::Format(pelmora::Tr("part {1} of {2} stored at location {3}"),
                                         part, parts, location)
                             .c_str());
        }
    };
    const pelmora::Result<pelmora::phone::Stored> stored =
        pelmora::phone::Store(request.phone, file.file.value(), request.folder, done);
    if (!stored) {
        return Failed(stored.failure());
    }
    const pelmora::phone::Stored& s = stored.value();
    // The leading space belongs to the name, so the sentence reads well either way: folder 3 named
    // Inbox gives "folder 3 (Inbox):", and without a name "folder 3:".
    const std::string name = s.folderName.empty() ? std::string() : " (" + s.folderName + ")";
    if (!quiet) {
        Report(pelmora::Format(pelmora::Tr("stored in folder {1}{2}: locations {3}"), s.folder,
                               name, pelmora::phone::NumberList(s.locations)) +
               "\n");
    }
    return 0;
}

// The message is built once and shared by all recipients; the exit status is then the one
// SendToAll returns.
int RunSend(const SendRequest& request) {
    const BuiltMessage file = BuildMessage(request.message);
    if (!file.file) {
        return file.usage ? UsageFailure("send", file.file.failure()) : Failed(file.file.failure());
    }
    return SendToAll(request, file.file.value());
}

int RunExport(const ExportRequest& request) {
    const BuiltMessage file = BuildMessage(request.message);
    if (!file.file) {
        return file.usage ? UsageFailure("export", file.file.failure())
                          : Failed(file.file.failure());
    }
    std::string text;
    if (request.format == ExportFormat::Gammu) {
        text = pelmora::GammuBackupText(file.file.value(), request.folder);
    } else {
        // What is sent takes a fresh reference; the stored file and its backup keep their own.
        const pelmora::Result<int> reference =
            pelmora::TakeReferences(pelmora::ReferenceStateFile(), 1, request.reference);
        if (!reference) {
            return Failed(reference.failure());
        }
        // SetReference changes its argument in place and the built file is const, so it works on a
        // copy.
        pelmora::StoredFile sent = file.file.value();
        pelmora::SetReference(sent, reference.value());
        // Without a recipient the parts are made with a default Address.
        const pelmora::PartPdus pdus = pelmora::SubmitPdus(
            sent, request.to.value_or(pelmora::Address{}), request.serviceCentre);
        text = request.format == ExportFormat::At ? pelmora::AtCommandLines(pdus)
                                                  : pelmora::PduLines(pdus);
    }
    // No -o and -o - both mean standard output. This branch returns before the path is printed, so
    // nothing but the exported text goes there.
    if (!request.output || *request.output == kStandardStream) {
        const pelmora::Result<void> written = pelmora::fileio::WriteStandardOutput(text);
        return written ? 0 : Failed(written.failure());
    }
    if (const pelmora::Result<void> written = pelmora::WriteFileAtomically(*request.output, text);
        !written) {
        return Failed(written.failure());
    }
    if (!request.quiet) {
        std::printf("%s\n", ShownName(*request.output).c_str());
    }
    return 0;
}

int Store(const Arguments& a) {
    // Several files take their own route, so StoreRequestOf, which looks at the first input only,
    // is reached with at most one.
    if (a.inputs.size() > 1) {
        return StoreFiles(a);
    }
    const pelmora::Result<StoreRequest> request = StoreRequestOf(a, std::time(nullptr));
    return request ? RunStore(request.value()) : UsageFailure(a.command, request.failure());
}

int Send(const Arguments& a) {
    const pelmora::Result<SendRequest> request = SendRequestOf(a, std::time(nullptr));
    return request ? RunSend(request.value()) : UsageFailure(a.command, request.failure());
}

int Export(const Arguments& a) {
    const pelmora::Result<ExportRequest> request = ExportRequestOf(a, std::time(nullptr));
    return request ? RunExport(request.value()) : UsageFailure(a.command, request.failure());
}

}  // namespace cli
