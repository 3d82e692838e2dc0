// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "cli/KannelOptions.h"
#include "cli/MessageSource.h"
#include "cli/Options.h"
#include "core/MessageFields.h"
#include "core/Result.h"
#include "core/phone/Phone.h"

// The commands that take a message to the phone or to another tool, each on a plain request
// that the command line fills and checks first: a bad number, time or text is a usage error
// before anything is read or connected.
namespace cli {

struct StoreRequest {
    MessageSource message;
    bool quiet = false;  // no lines on the parts, no report
    pelmora::phone::Setup phone;
    std::optional<int> folder;  // gammu's folder number; the phone's first inbox without it
};

struct SendRequest {
    MessageSource message;
    bool quiet = false;
    pelmora::phone::Setup phone;
    std::vector<std::string> to;                    // as given, checked
    std::optional<std::string> toFile;              // read when the message is sent
    std::optional<pelmora::Address> serviceCentre;  // the phone's own without it
    std::optional<int> reference;                   // pinned; else a fresh one for each
    Via via = Via::Phone;
    std::string smsdrc;                   // Via::Smsd
    std::optional<KannelRequest> kannel;  // Via::Kannel
    std::optional<std::string> journal;   // what was handed over, to resume from
    bool resendUncertain = false;
};

struct ExportRequest {
    MessageSource message;
    std::optional<int> reference;  // pdu and at: pinned; else a fresh one
    ExportFormat format = ExportFormat::Pdu;
    std::optional<pelmora::Address> to;             // pdu and at
    std::optional<pelmora::Address> serviceCentre;  // pdu and at: a lone 00 without it
    int folder = 1;                                 // gammu
    std::optional<std::string> output;              // standard output without it
    bool quiet = false;                             // no path printed for -o
};

// From parsed arguments (Parse() has checked which options go together); a usage failure
// names the value that cannot be used and why.
[[nodiscard]] pelmora::Result<StoreRequest> StoreRequestOf(const Arguments& arguments,
                                                           std::time_t now);
[[nodiscard]] pelmora::Result<SendRequest> SendRequestOf(const Arguments& arguments,
                                                         std::time_t now);
[[nodiscard]] pelmora::Result<ExportRequest> ExportRequestOf(const Arguments& arguments,
                                                             std::time_t now);

// Each returns the exit status: 0 done, 1 an input, the file or the phone failed, 2 the
// options do not fit the input. A report that cannot be printed is said on standard error;
// what the phone did decides the status.
[[nodiscard]] int RunStore(const StoreRequest& request);
[[nodiscard]] int RunSend(const SendRequest& request);
[[nodiscard]] int RunExport(const ExportRequest& request);

// store with several files: each built and checked, then all stored in one connection, one
// line a file and a summary; a file that fails is reported and the others go on (exit 1).
[[nodiscard]] int StoreFiles(const Arguments& arguments);

}  // namespace cli
