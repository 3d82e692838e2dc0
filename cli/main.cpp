// SPDX-License-Identifier: GPL-3.0-or-later
// pelmora-cli: converts pictures to stored-message files without a window, previews them,
// checks stored-message files, and takes them to a phone or to other phone tools.
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/FieldOptions.h"
#include "cli/Input.h"
#include "cli/PhoneCommands.h"
#include "core/FileIo.h"
#include "core/Product.h"

namespace {

int Usage(const cli::Arguments& a, const pelmora::Failure& failure) {
    std::fprintf(stderr, "pelmora-cli %s: %s\nTry 'pelmora-cli %s --help'.\n", a.command.c_str(),
                 cli::Sentence(failure).c_str(), a.command.c_str());
    return 2;
}

int Run(const cli::Arguments& a) {
    if (a.command == "preview") {
        return cli::RunPreview(a);
    }
    if (a.command == "show") {
        return cli::RunShow(a);
    }
    // The message's fields and numbers are checked before any file is read or phone touched.
    const std::time_t now = std::time(nullptr);
    if (a.command == "convert") {
        const pelmora::Result<pelmora::MessageFields> fields = cli::FieldsOf(a, true, now);
        return fields ? cli::RunConvert(a, fields.value()) : Usage(a, fields.failure());
    }
    if (a.command == "store") {
        const pelmora::Result<cli::StoreRequest> request = cli::StoreRequestOf(a, now);
        return request ? cli::RunStore(request.value()) : Usage(a, request.failure());
    }
    if (a.command == "send") {
        const pelmora::Result<cli::SendRequest> request = cli::SendRequestOf(a, now);
        return request ? cli::RunSend(request.value()) : Usage(a, request.failure());
    }
    const pelmora::Result<cli::ExportRequest> request = cli::ExportRequestOf(a, now);
    return request ? cli::RunExport(request.value()) : Usage(a, request.failure());
}

// What went to standard output must have arrived: a full disk or a closed pipe is a failure.
int CheckedStandardOutput(int status) {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        const pelmora::Failure f =
            pelmora::SystemFailure(pelmora::Failure::Step::Write, "-", errno != 0 ? errno : EIO);
        std::fprintf(stderr, "pelmora-cli: %s\n", cli::Sentence(f).c_str());
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    pelmora::fileio::IgnoreFileSizeSignal();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const cli::ParseResult parsed = cli::Parse(args);
    const cli::Arguments& a = parsed.arguments;
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pelmora-cli%s%s: %s.\nTry 'pelmora-cli %s%s--help'.\n",
                     a.command.empty() ? "" : " ", a.command.c_str(), parsed.error.c_str(),
                     a.command.c_str(), a.command.empty() ? "" : " ");
        return 2;
    }
    if (a.version) {
        std::printf("pelmora-cli %s\n%s", pelmora::kVersionText, pelmora::kLicenceNotice);
        return CheckedStandardOutput(0);
    }
    if (a.help) {
        std::fputs(cli::Usage(a.command).c_str(), stdout);
        return CheckedStandardOutput(0);
    }
    return CheckedStandardOutput(Run(a));
}
