// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MessageSource.h"

#include "cli/Input.h"
#include "cli/MessageText.h"
#include "core/Layout.h"
#include "core/StoredMessage.h"
#include "core/StoredMessageReader.h"

namespace cli {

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
                detail += "\n  problem " + pelmora::ProblemText(p);
            }
            return pelmora::InvalidContent(source.input, detail, pelmora::Failure::Step::Use);
        }
        file = pelmora::FirstBytes<pelmora::kFileSize>(bytes.value());
        pelmora::ApplyFields(file, source.fields);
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
        file = pelmora::BuildStoredMessage(pelmora::TextFieldFor(text.value(), source.fields),
                                           picture.value(), source.fields);
    }
    return file;
}

}  // namespace cli
