// SPDX-License-Identifier: GPL-3.0-or-later
// pelmora-cli: converts pictures to stored-message files without a window, previews them,
// checks stored-message files, and takes them to a phone or to other phone tools.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/Input.h"
#include "cli/Options.h"
#include "core/FileIo.h"
#include "core/Product.h"
#include "core/ProgramArguments.h"
#include "core/Translate.h"

namespace {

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
    pelmora::StartTranslations();
    pelmora::fileio::IgnoreFileSizeSignal();
    const std::vector<std::string> args = pelmora::ProgramArguments(argc, argv);
    const cli::ParseResult parsed = cli::Parse(args);
    const cli::Arguments& a = parsed.arguments;
    if (!parsed.error.empty()) {
        const std::string help = a.command.empty() ? "--help" : a.command + " --help";
        std::fprintf(stderr, "pelmora-cli%s%s: %s.\n%s\n", a.command.empty() ? "" : " ",
                     a.command.c_str(), parsed.error.c_str(),
                     pelmora::Format(pelmora::Tr("Try 'pelmora-cli {1}'."), help).c_str());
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
    return CheckedStandardOutput(a.entry->run(a));
}
