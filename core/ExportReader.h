// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "core/StoredMessageReader.h"

// Reads back what export writes (PDU lines, AT commands, gammu's SMS backup, which
// gammu-smsd's .smsbackup files also are) as the message the parts carry. Each format is
// told by its content, never by its name.
namespace pelmora {

enum class ExportedFormat { PduLines, AtCommands, GammuBackup };

// "pdu", "at", "gammu": as export names them.
[[nodiscard]] const char* ExportedFormatName(ExportedFormat format);

struct ExportedMessage {
    ExportedFormat format = ExportedFormat::PduLines;
    // The records the three parts make, checked as a stored message's are: the concatenation,
    // the text and the picture. Problems name their part's field; their offsets are the
    // records' own, not a place in the input.
    Inspection inspection;
    // Each field only where the format holds it.
    std::optional<std::string> serviceCentre;  // a SUBMIT's, the one to send through
    std::optional<std::string> sender;
    std::optional<std::string> recipient;  // a SUBMIT's
    std::optional<std::array<std::string, 3>> recordTimes;
    bool timesHaveZone = false;  // a gammu backup keeps the local time only
};

// Which format the bytes are written in, or nullopt when they are none of them.
[[nodiscard]] std::optional<ExportedFormat> DetectExportedFormat(std::string_view bytes);

// The message in bytes of that format; a failure names `path` and says what is wrong.
[[nodiscard]] Result<ExportedMessage> ReadExportedMessage(std::string_view bytes,
                                                          const std::string& path);

}  // namespace pelmora
