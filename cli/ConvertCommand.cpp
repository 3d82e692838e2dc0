// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>

#include "cli/Commands.h"
#include "cli/MessageText.h"
#include "cli/Picture.h"
#include "core/AtomicFile.h"
#include "core/ClockText.h"
#include "core/FilePath.h"
#include "core/Layout.h"
#include "core/StoredMessage.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace cli {
namespace {

namespace fs = std::filesystem;

std::string OutputFor(const Arguments& a, const std::string& input) {
    if (a.output) {
        return *a.output;
    }
    if (a.outputDir) {
        fs::path name = pelmora::PathFromUtf8(input).filename();
        name.replace_extension(".smi");
        return pelmora::Utf8FromPath(pelmora::PathFromUtf8(*a.outputDir) / name);
    }
    const std::time_t now = std::time(nullptr);
    return pelmora::OutputFileName(pelmora::DateText(now), pelmora::TimeText(now));
}

}  // namespace

int RunConvert(const Arguments& a) {
    const MessageText text = ReadMessageText(a.text, a.textFile);
    if (!text) {
        std::fprintf(stderr, "pelmora-cli: %s\n", pelmora::Describe(text.failure()).c_str());
        return 1;
    }
    const pelmora::TextField field = pelmora::TextFieldFor(text.value());
    const PictureOptions options = PictureOptionsOf(a);
    if (a.outputDir) {
        std::error_code ec;
        if (!fs::is_directory(pelmora::PathFromUtf8(*a.outputDir), ec)) {
            std::fprintf(stderr, "pelmora-cli: the output folder \"%s\" does not exist.\n",
                         a.outputDir->c_str());
            return 1;
        }
    }

    const bool progress = a.inputs.size() > 100 && isatty(fileno(stderr)) != 0;
    std::map<std::string, std::string> writtenFrom;  // output path -> input, in this run
    pelmora::StoredFile file{};
    int failures = 0;
    std::size_t done = 0;
    for (const std::string& input : a.inputs) {
        const Picture picture = ReadPicture(input, options);
        std::string error = picture ? std::string() : pelmora::Describe(picture.failure());
        const std::string output = OutputFor(a, input);
        if (error.empty()) {
            const auto [at, fresh] = writtenFrom.emplace(output, input);
            if (!fresh) {
                error = "\"";
                error.append(input)
                    .append("\" would be written to \"")
                    .append(output)
                    .append("\", which was just written from \"")
                    .append(at->second)
                    .append("\"; not replaced.");
            }
        }
        if (error.empty()) {
            pelmora::AssembleStoredMessageInto(file, pelmora::kTemplateBytes, field,
                                               picture.value());
            if (const pelmora::Result<void> written =
                    pelmora::WriteFileAtomically(output, pelmora::View(file));
                !written) {
                error = pelmora::Describe(written.failure());
            }
        }
        if (error.empty()) {
            std::fputs(output.c_str(), stdout);
            std::fputc('\n', stdout);
        } else {
            ++failures;
            if (progress) {
                std::fputc('\n', stderr);
            }
            std::fprintf(stderr, "pelmora-cli: %s\n", error.c_str());
        }
        ++done;
        if (progress && (done % 100 == 0 || done == a.inputs.size())) {
            std::fprintf(stderr, "\rconverted %zu of %zu", done, a.inputs.size());
            if (done == a.inputs.size()) {
                std::fputc('\n', stderr);
            }
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace cli
