// SPDX-License-Identifier: GPL-3.0-or-later
// Which format the bytes of a file are in, told by content alone: the window and show both
// choose their reader by it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ExportReader.h"
#include "core/GammuBackup.h"
#include "core/Pdu.h"
#include "core/StoredMessage.h"

namespace {

using Format = pelmora::ExportedFormat;

// Checks that exported text is recognised by its content and reads back as the message it came
// from. The PDUs built here from the template feed the PDU-line and AT-command writers, while the
// backup text is made from the template bytes directly. One test feeds the detector good and
// near-miss inputs; the other takes the three writers' output through the reader and compares the
// result with the template's own inspection.
pelmora::PartPdus Pdus() {
    return pelmora::SubmitPdus(pelmora::kTemplateBytes, pelmora::Address{"123", false}, {});
}

TEST(ExportReaderTest, TheFormatIsToldByContent) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<Format> format;
    };
    const std::string pdu = pelmora::PduLines(Pdus());
    // Near misses differ from good input by little: "0A1" has three digits and so no whole number
    // of bytes, and "[gammu]" is a section but not the backup's. The CR LF case cuts the first
    // line before its line feed and adds blank lines around it, so both must be tolerated. No
    // match gives nullopt, not an error.
    const std::vector<Case> cases = {
        {"PDU lines as export writes them", pdu, Format::PduLines},
        {"PDU lines with CR LF and blank lines",
         "\r\n" + pdu.substr(0, pdu.find('\n')) + "\r\n\r\n" + pdu.substr(pdu.find('\n') + 1),
         Format::PduLines},
        {"lower-case hexadecimal", "0a1b\n", Format::PduLines},
        {"AT commands", pelmora::AtCommandLines(Pdus()), Format::AtCommands},
        {"a gammu backup", pelmora::GammuBackupText(pelmora::kTemplateBytes, 1),
         Format::GammuBackup},
        {"a backup whose first section follows comments",
         "; saved by gammu\n# and more\n[SMSBackup000]\n", Format::GammuBackup},
        {"a line of an odd number of digits", "0A1\n", std::nullopt},
        {"a line that is not hexadecimal", "0A1G\n", std::nullopt},
        {"another ini file", "[gammu]\ndevice = /dev/ttyUSB0\n", std::nullopt},
        {"a stored message's own bytes", std::string(pelmora::View(pelmora::kTemplateBytes)),
         std::nullopt},
        {"nothing but blank lines", "\n\r\n  \n", std::nullopt},
        {"an empty file", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pelmora::DetectExportedFormat(c.bytes), c.format) << c.name;
    }
}

TEST(ExportReaderTest, WhatExportWritesReadsBackAsTheTemplatesMessage) {
    // Taken from the stored bytes without any export, so a mistake shared by writer and reader
    // still shows as a difference.
    const pelmora::Inspection want =
        pelmora::InspectStoredMessage(pelmora::View(pelmora::kTemplateBytes));
    for (const std::string& text : {pelmora::PduLines(Pdus()), pelmora::AtCommandLines(Pdus()),
                                    pelmora::GammuBackupText(pelmora::kTemplateBytes, 1)}) {
        const auto read = pelmora::ReadExportedMessage(text, "x");
        // Stops the test here on failure, because value() is used next.
        ASSERT_TRUE(read) << read.failure().detail;
        const pelmora::Inspection& m = read.value().inspection;
        EXPECT_TRUE(m.valid()) << text.substr(0, 20);
        // Picture, text and reference must survive the trip; the number 123 given to the PDUs is
        // not compared.
        EXPECT_EQ(m.image, want.image);
        EXPECT_EQ(m.text, want.text);
        EXPECT_EQ(m.reference, want.reference);
    }
}

}  // namespace
