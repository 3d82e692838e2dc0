// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MessageSource.h"

#include "cli/Input.h"
#include "cli/MessageText.h"
#include "core/Layout.h"
#include "core/StoredMessage.h"
#include "core/StoredMessageReader.h"
#include "core/Translate.h"

namespace cli {

// The option check comes first, so a picture's option is refused as a usage error even if the
// stored message is damaged too. After that the layout must hold before any field is changed.
BuiltMessage StoredMessageOf(const std::string& input, const std::string& bytes,
                             const pelmora::MessageFields& fields, const char* pictureOption) {
    if (pictureOption != nullptr) {
        return {pelmora::InvalidContent(
                    input,
                    pelmora::Format(pelmora::Tr("{1} is for a picture, and this is a stored "
                                                "message: it already holds its text, signature "
                                                "and picture"),
                                    pictureOption),
                    pelmora::Failure::Step::Use),
                true};
    }
    const pelmora::Inspection m = pelmora::InspectStoredMessage(bytes);
    if (!m.valid()) {
        std::string detail = pelmora::Format(
            pelmora::TrN(
                "its layout does not hold, so it is not used ({1} problem):",
                "its layout does not hold, so it is not used ({1} problems):", m.problems.size()),
            m.problems.size());
        // Each problem goes on an indented line of its own below the count, so one failure carries
        // them all.
        for (const pelmora::LayoutProblem& p : m.problems) {
            detail += "\n  " + pelmora::Format(pelmora::Tr("problem {1}"), pelmora::ProblemText(p));
        }
        // usage keeps its default of false: the file is at fault here, not the options.
        return {pelmora::InvalidContent(input, detail, pelmora::Failure::Step::Use)};
    }
    // The fields go into this copy; the caller's bytes stay as read.
    pelmora::StoredFile file = pelmora::FirstBytes<pelmora::kFileSize>(bytes);
    pelmora::ApplyFields(file, fields);
    return {file};
}

// What the input turns out to hold decides the path: a stored message leaves early, a picture goes
// on to have its text read and the two joined.
BuiltMessage BuildMessage(const MessageSource& source) {
    const pelmora::Result<PictureOrMessage> read =
        ReadPictureOrMessage(source.input, source.picture, true);
    if (!read) {
        return {read.failure()};
    }
    if (read.value().isMessage) {
        // The text options are not passed on.
        return StoredMessageOf(source.input, read.value().message, source.fields,
                               source.pictureOption);
    }
    // The signature suffix goes along because it shares the room with the text: the longer it is,
    // the shorter the text may be.
    const MessageText text =
        ReadMessageText(source.text, source.textFile, source.fields.Suffix(), source.textChoice);
    if (!text) {
        return {text.failure(), IsTextUsageError(text.failure())};
    }
    return {pelmora::BuildStoredMessage(text.value(), read.value().picture, source.fields)};
}

}  // namespace cli
