// SPDX-License-Identifier: GPL-3.0-or-later
// store with several files: one connection to the phone for all of them.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Input.h"
#include "cli/PhoneCommands.h"
#include "core/FileIo.h"
#include "core/Translate.h"

namespace cli {
namespace {

void Line(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

// With folder 3 named Logos this gives "folder 3 (Logos)"; an empty folderName leaves out the
// brackets.
std::string FolderText(const pelmora::phone::Stored& s) {
    return pelmora::Format(pelmora::Tr("folder {1}"), s.folder) +
           (s.folderName.empty() ? std::string() : " (" + s.folderName + ")");
}

}  // namespace

// Works in two passes: each input is built in memory, then everything that was built goes to the
// phone in a single StoreMany call. Returns 0 only when no input failed and 1 otherwise, while bad
// options end the run at once with UsageFailure's value, before the phone is used.
int StoreFiles(const Arguments& a) {
    const std::time_t now = std::time(nullptr);
    std::vector<pelmora::StoredFile> files;
    std::vector<std::string> names;  // the input of each file in `files`
    std::size_t failed = 0;
    std::optional<int> folder;
    pelmora::phone::Setup setup;
    for (const std::string& input : a.inputs) {
        Arguments one = a;
        one.inputs = {input};
        const pelmora::Result<StoreRequest> request = StoreRequestOf(one, now);
        if (!request) {
            return UsageFailure(a.command, request.failure());  // the same for every file
        }
        folder = request.value().folder;
        setup = request.value().phone;
        const BuiltMessage built = BuildMessage(request.value().message);
        if (!built.file) {
            // Every file is read before the phone is: the others still go.
            std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(built.file.failure()).c_str());
            ++failed;
            continue;
        }
        files.push_back(built.file.value());
        // Pushed together with the file, so index i means the same input in both lists. An input
        // that failed is in neither: of a, b, c with b unreadable, index 1 is c, which is why
        // a.inputs[i] would name the wrong file.
        names.push_back(input);
    }
    std::size_t stored = 0;
    std::optional<pelmora::phone::Stored> where;
    const auto fileDone = [&](std::size_t i, const pelmora::Result<pelmora::phone::Stored>& s) {
        if (!s) {
            ++failed;
            std::fprintf(stderr, "pelmora-cli: %s\n",
                         pelmora::Format(pelmora::Tr("{1}: not stored: {2}"), ShownName(names[i]),
                                         Sentence(s.failure()))
                             .c_str());
            return;
        }
        ++stored;
        where = s.value();
        if (!a.quiet) {
            Line(pelmora::Format(pelmora::Tr("{1}: stored in {2} at locations {3}"),
                                 ShownName(names[i]), FolderText(s.value()),
                                 pelmora::phone::NumberList(s.value().locations)));
        }
    };
    if (!files.empty()) {
        const pelmora::Result<void> done =
            pelmora::phone::StoreMany(setup, files, folder, nullptr, fileDone);
        if (!done) {
            std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(done.failure()).c_str());
            // Set afresh, not added to, because some files may be counted already and others never
            // reached. With 5 inputs, 1 not built and 2 stored before the failure, this gives 5 -
            // 2 = 3.
            failed = a.inputs.size() - stored;
        }
    }
    // Quiet drops the summary and the lines for stored files; failures are still printed.
    if (!a.quiet) {
        std::string summary =
            pelmora::Format(pelmora::Tr("stored {1} of {2} files"), stored, a.inputs.size());
        // Empty when nothing was stored; otherwise it holds the result of the last file stored.
        if (where) {
            summary = pelmora::Format(pelmora::Tr("{1} in {2}"), summary, FolderText(*where));
        }
        if (failed > 0) {
            summary = pelmora::Format(pelmora::Tr("{1}; {2} failed"), summary, failed);
        }
        Report(summary + "\n");
    }
    return failed == 0 ? 0 : 1;
}

}  // namespace cli
