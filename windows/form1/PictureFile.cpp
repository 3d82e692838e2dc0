// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form1/PictureFile.h"

#include <memory>

#include "core/ByteSource.h"
#include "core/ExportReader.h"
#include "core/Latin1.h"
#include "core/Layout.h"
#include "core/ReadFile.h"
#include "core/StoredMessage.h"
#include "core/StoredMessageReader.h"
#include "core/Translate.h"
#include "core/import/Import.h"

namespace form1file {
namespace {

// Far more than any text export writes; a larger file is taken for a picture.
constexpr std::uint64_t kMaxExportedFile = 64U << 10U;

pelmora::Result<Opened> ReadMessage(const std::string& path, const pelmora::Inspection& m) {
    if (!m.valid()) {
        std::string reason =
            pelmora::Format(pelmora::Tr("it is not a stored picture message ({1})"),
                            pelmora::ProblemText(m.problems.front()));
        return pelmora::InvalidContent(path, reason);
    }
    Opened opened;
    opened.image = m.image;
    opened.isMessage = true;
    if (m.ucs2) {
        opened.unicode = true;
        opened.unicodeField = m.ucs2Text;
        // The signature is found as in a Latin-1 item, one character for one unit.
        std::string shape;
        for (const char16_t unit : m.ucs2Text) {
            shape += unit <= 0xFF ? static_cast<char>(unit) : '?';
        }
        const std::size_t typed = TextWithoutSignature(shape).size();
        opened.text = pelmora::Utf8FromUcs2(std::u16string_view(m.ucs2Text).substr(0, typed));
    } else {
        opened.textField = m.text;
        opened.text = pelmora::Utf8FromLatin1(TextWithoutSignature(m.text));
    }
    return opened;
}

pelmora::Result<Opened> ImportPicture(const std::string& path) {
    // Read as the rows are decoded, so a picture of any file size costs no more memory.
    pelmora::Result<std::unique_ptr<pelmora::ByteSource>> source = pelmora::OpenFileSource(path);
    if (!source) {
        return source.failure();
    }
    pelmora::ImportOptions options;
    options.fit = true;  // a picture of another size is scaled and dithered onto 72×28
    pelmora::Result<pelmora::ImageRows> rows =
        pelmora::ImportPicture(*source.value(), options, path);
    if (!rows) {
        return rows.failure();
    }
    Opened opened;
    opened.image.assign(rows.value().data(), rows.value().size());
    return opened;
}

}  // namespace

std::string TextWithoutSignature(std::string_view field) {
    std::string_view text = field;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
        text.remove_suffix(1);
    }
    const std::string_view own = pelmora::kSignatureSuffix;
    if (text.size() >= own.size() && text.substr(text.size() - own.size()) == own) {
        return std::string(text.substr(0, text.size() - own.size()));
    }
    // Another build's domain: " /" and 20 characters without a blank.
    if (text.size() >= pelmora::kSignatureSize) {
        const std::string_view tail = text.substr(text.size() - pelmora::kSignatureSize);
        if (tail.substr(0, 2) == " /" && tail.substr(2).find(' ') == std::string_view::npos) {
            return std::string(text.substr(0, text.size() - pelmora::kSignatureSize));
        }
    }
    return std::string(text);
}

pelmora::Result<Opened> OpenPictureOrMessage(const std::string& pathUtf8) {
    if (!pelmora::IsStoredMessageName(pathUtf8)) {
        // A stored message or what export writes is told by its content, whatever its name.
        if (const pelmora::Result<std::string> head =
                pelmora::ReadFileBytes(pathUtf8, kMaxExportedFile);
            head) {
            if (pelmora::StartsAsStoredMessage(head.value())) {
                return ReadMessage(pathUtf8, pelmora::InspectStoredMessage(head.value()));
            }
            if (pelmora::DetectExportedFormat(head.value())) {
                const pelmora::Result<pelmora::ExportedMessage> exported =
                    pelmora::ReadExportedMessage(head.value(), pathUtf8);
                if (!exported) {
                    return exported.failure();
                }
                return ReadMessage(pathUtf8, exported.value().inspection);
            }
        }
        return ImportPicture(pathUtf8);
    }
    const pelmora::Result<std::string> bytes =
        pelmora::ReadFileBytes(pathUtf8, pelmora::kMaxInputFile);
    if (!bytes) {
        return bytes.failure();
    }
    return ReadMessage(pathUtf8, pelmora::InspectStoredMessage(bytes.value()));
}

}  // namespace form1file
