// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "cli/Commands.h"
#include "cli/FieldOptions.h"
#include "cli/Input.h"
#include "cli/MessageSource.h"
#include "cli/MessageText.h"
#include "cli/Picture.h"
#include "core/AtomicFile.h"
#include "core/ClockText.h"
#include "core/FileIo.h"
#include "core/FilePath.h"
#include "core/Layout.h"
#include "core/StoredMessage.h"
#include "core/Translate.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// Where an input's file goes with -o or -O; the date-and-time name is taken when it is
// written.
std::string OutputFor(const Arguments& a, const std::string& input) {
    if (a.output) {
        return *a.output;
    }
    if (a.outputDir) {
        // Only the input's last path part is kept: photos/cat.bmp with -O out becomes out/cat.smi.
        // Inputs from different folders can therefore meet in one name, which Convert checks for.
        fs::path name = pelmora::PathFromUtf8(input).filename();
        name.replace_extension(".smi");
        return pelmora::Utf8FromPath(pelmora::PathFromUtf8(*a.outputDir) / name);
    }
    // Empty tells the caller to use a date-and-time name.
    return {};
}

// The file under the date-and-time name, or -2, -3, ... after it when that is taken: each
// name is taken only if it is free, so that conversions in one second, in this run or in
// another program, never replace each other.
pelmora::Result<std::string> WriteUnderDatedName(std::string_view bytes) {
    // The clock is read once, so the date and the time belong together even at midnight, and every
    // numbered name keeps the same stamp.
    const std::time_t now = std::time(nullptr);
    const std::string date = pelmora::DateText(now);
    const std::string time = pelmora::TimeText(now);
    return pelmora::WriteFileUnderFreeName(
        [&](int n) {
            // The first try is the plain time; the second adds "-2", the third "-3".
            return pelmora::OutputFileName(date, n == 1 ? time : time + "-" + std::to_string(n));
        },
        bytes);
}

// The inputs as the system finds them, to refuse an output that would replace one.
std::set<std::string> Identities(const std::vector<std::string>& inputs) {
    std::set<std::string> found;
    for (const std::string& input : inputs) {
        // Standard input too: `-o x.bmp - < x.bmp` would replace the file being read.
        if (std::string id = input == kStandardStream
                                 ? pelmora::fileio::IdentityOfStandardInput()
                                 : pelmora::fileio::IdentityOf(pelmora::PathFromUtf8(input));
            !id.empty()) {
            // An input without an identity is left out; it fails later, when it is read.
            found.insert(std::move(id));
        }
    }
    return found;
}

bool IsAnInput(const std::string& output, const std::set<std::string>& inputs) {
    const std::string id = pelmora::fileio::IdentityOf(pelmora::PathFromUtf8(output));
    return !id.empty() && inputs.count(id) != 0;  // empty: nothing there yet
}

std::string Quoted(const std::string& name) {
    return name == kStandardStream ? pelmora::Tr("standard input") : pelmora::QuotedName(name);
}

// The progress line for long batches on a terminal, counting failures apart.
class Progress {
public:
    Progress(std::size_t total, bool shown) : total_(total), shown_(shown) {}
    void Count(bool converted) {
        // The conditional picks the counter itself, so exactly one of the two goes up.
        ++(converted ? converted_ : failed_);
        const std::size_t done = converted_ + failed_;
        // Redrawn at every hundredth input and at the last: 250 inputs show 100, 200 and 250. The
        // carriage return writes over the same line, and the newline comes only at the end.
        if (shown_ && (done % 100 == 0 || done == total_)) {
            std::fprintf(stderr, "\r%s",
                         pelmora::Format(pelmora::Tr("converted {1} of {2}, {3} failed"),
                                         converted_, total_, failed_)
                             .c_str());
            if (done == total_) {
                std::fputc('\n', stderr);
            }
        }
    }
    void BeforeError() const {
        // Moves off the progress line so that an error does not run into it; before the first
        // input has been counted there is no such line.
        if (shown_ && converted_ + failed_ > 0) {
            std::fputc('\n', stderr);
        }
    }
    [[nodiscard]] std::size_t failed() const { return failed_; }

private:
    std::size_t total_;
    bool shown_;
    std::size_t converted_ = 0;
    std::size_t failed_ = 0;
};

}  // namespace

int Convert(const Arguments& a) {
    // The fields come first: a wrong value ends the run with status 2 before any file is read, and
    // the text below needs their suffix.
    const pelmora::Result<pelmora::MessageFields> chosen = FieldsOf(a, true, std::time(nullptr));
    if (!chosen) {
        return UsageFailure(a.command, chosen.failure());
    }
    const pelmora::MessageFields& fields = chosen.value();
    // Read once for the whole run, so every picture in a batch gets the same text.
    const MessageText text = ReadMessageText(a.text, a.textFile, fields.Suffix(), TextChoiceOf(a));
    if (!text) {
        // A text that breaks the rules of use gives status 2; other failures, such as a file that
        // cannot be read, give 1.
        if (IsTextUsageError(text.failure())) {
            return UsageFailure(a.command, text.failure());
        }
        std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(text.failure()).c_str());
        return 1;
    }
    const pelmora::TextItem& field = text.value();
    const PictureOptions options = PictureOptionsOf(a);
    if (a.outputDir) {
        std::error_code ec;
        const fs::path folder = pelmora::PathFromUtf8(*a.outputDir);
        // Tested once before the batch, so a wrong folder gives one message instead of one for
        // each input. The error_code form returns false where the other would throw.
        if (!fs::is_directory(folder, ec)) {
            const std::string why =
                fs::exists(folder, ec)
                    ? pelmora::Format(pelmora::Tr("the output folder {1} is not a folder"),
                                      pelmora::QuotedName(*a.outputDir))
                    : pelmora::Format(pelmora::Tr("the output folder {1} does not exist"),
                                      pelmora::QuotedName(*a.outputDir));
            std::fprintf(stderr, "pelmora-cli: %s.\n", why.c_str());
            return 1;
        }
    }
    const bool toStandardOutput = a.output && *a.output == kStandardStream;
    if (toStandardOutput && pelmora::fileio::StandardOutputIsTerminal()) {
        std::fputs(pelmora::Tr("pelmora-cli convert: -o - writes the binary file to standard "
                               "output, which is a terminal here; redirect it to a file or a "
                               "pipe.\n")
                       .c_str(),
                   stderr);
        return 2;
    }

    // Taken before anything is written, so the outputs are compared with the inputs as they stood
    // at the start.
    const std::set<std::string> inputs = Identities(a.inputs);
    std::map<std::string, std::string> writtenFrom;  // output path -> input, in this run
    Progress progress(a.inputs.size(), !a.quiet && a.inputs.size() > 100 &&
                                           pelmora::fileio::StandardErrorIsTerminal());
    const char* pictureOption = PictureOnlyOption(a);
    // One buffer serves all inputs. It is written out only when error is empty, and by then this
    // input has filled it, so an earlier message cannot go out again.
    pelmora::StoredFile file{};
    for (const std::string& input : a.inputs) {
        const pelmora::Result<PictureOrMessage> read = ReadPictureOrMessage(input, options, false);
        // Each later step first asks whether error is empty, so a failed input skips to its report
        // and the batch goes on.
        std::string error = read ? std::string() : Sentence(read.failure());
        // A stored message goes as it is, with the chosen fields.
        if (read && read.value().isMessage) {
            const BuiltMessage built =
                StoredMessageOf(input, read.value().message, fields, pictureOption);
            // With a single input a misused option ends the run as a usage error; in a batch it
            // counts against that file alone.
            if (built.usage && a.inputs.size() == 1) {
                return UsageFailure(a.command, built.file.failure());
            }
            if (built.file) {
                file = built.file.value();
            } else {
                error = Sentence(built.file.failure());
            }
        }
        const bool dated = !a.output && !a.outputDir;
        std::string output = OutputFor(a, input);
        // Standard output replaces no file, and a dated name is taken only when free, so neither
        // needs these tests.
        if (error.empty() && !toStandardOutput && !dated) {
            // With -O out, a/cat.bmp and b/cat.bmp both lead to out/cat.smi: the second is refused
            // instead of replacing the first.
            if (const auto at = writtenFrom.find(output); at != writtenFrom.end()) {
                error = pelmora::Format(pelmora::Tr("{1} would be written to {2}, which was just "
                                                    "written from {3}; not replaced."),
                                        Quoted(input), Quoted(output), Quoted(at->second));
            } else if (IsAnInput(output, inputs)) {
                error = pelmora::Format(
                    pelmora::Tr("{1} would be written to {2}, which is an input; not replaced."),
                    Quoted(input), Quoted(output));
            }
        }
        if (error.empty()) {
            if (!read.value().isMessage) {
                pelmora::BuildStoredMessageInto(file, field, read.value().picture, fields);
            }
            // When a dated name is taken, written keeps this default value, so a default
            // Result<void> must count as success.
            pelmora::Result<void> written;
            if (toStandardOutput) {
                written = pelmora::fileio::WriteStandardOutput(pelmora::View(file));
            } else if (dated) {
                pelmora::Result<std::string> taken = WriteUnderDatedName(pelmora::View(file));
                if (taken) {
                    // From here on output holds the name really used, which is the one printed
                    // below.
                    output = std::move(taken).value();
                } else {
                    written = taken.failure();
                }
            } else {
                // The flag allows replacing an existing file; -n turns it off.
                written = pelmora::WriteFileAtomically(output, pelmora::View(file), {!a.noClobber});
            }
            if (written) {
                // Recorded only after a successful write, so when the first of two inputs with one
                // output name fails, the second may still use it.
                writtenFrom.emplace(output, input);
            } else {
                error = Sentence(written.failure());
            }
        }
        // With -o - the message itself goes to standard output, and a name printed there would end
        // up in its bytes.
        if (error.empty() && !a.quiet && !toStandardOutput) {
            std::fputs(ShownName(output).c_str(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);  // a batch that is killed still leaves the list of what it wrote
        }
        if (!error.empty()) {
            progress.BeforeError();
            std::fprintf(stderr, "pelmora-cli: %s\n", error.c_str());
        }
        // Called once for each input whatever its outcome, so the count reaches the total and the
        // progress line gets its closing newline.
        progress.Count(error.empty());
    }
    // One failed input makes the status 1, though the other files have been written and stay.
    return progress.failed() == 0 ? 0 : 1;
}

}  // namespace cli
