// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MessageSource.h"

#include <algorithm>
#include <cctype>

#include "cli/Input.h"
#include "cli/MessageText.h"
#include "core/Layout.h"
#include "core/StoredMessage.h"

namespace cli {

bool NamesStoredFile(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string ending = path.substr(path.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".smi";
}

std::string ProblemLine(const pelmora::LayoutProblem& p) {
    return "problem at offset " + std::to_string(p.offset) + " (" + p.field + "): expected " +
           p.expected + ", found " + p.found;
}

pelmora::Result<pelmora::StoredFile> BuildMessage(const MessageSource& source) {
    pelmora::StoredFile file{};
    if (source.storedFile) {
        const pelmora::Result<std::string> bytes = ReadInput(source.input);
        if (!bytes) {
            return bytes.failure();
        }
        const pelmora::Inspection m = pelmora::InspectStoredMessage(bytes.value());
        if (!m.valid()) {
            std::string detail = "its layout does not hold, so it is not used (" +
                                 std::to_string(m.problems.size()) + " problem" +
                                 (m.problems.size() == 1 ? "" : "s") + "):";
            for (const pelmora::LayoutProblem& p : m.problems) {
                detail += "\n  " + ProblemLine(p);
            }
            return pelmora::InvalidContent(source.input, detail, pelmora::Failure::Step::Use);
        }
        file = pelmora::FirstBytes<pelmora::kFileSize>(bytes.value());
    } else {
        const MessageText text =
            ReadMessageText(source.text, source.textFile, source.fields.TextLimit());
        if (!text) {
            return text.failure();
        }
        const Picture picture = ReadPicture(source.input, source.picture);
        if (!picture) {
            return picture.failure();
        }
        pelmora::AssembleStoredMessageInto(
            file, pelmora::kTemplateBytes,
            pelmora::TextFieldFor(text.value(), source.fields.Suffix()), picture.value());
    }
    source.fields.ApplyTo(file);
    return file;
}

}  // namespace cli
