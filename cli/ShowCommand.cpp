// SPDX-License-Identifier: GPL-3.0-or-later
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <optional>

#include "cli/Commands.h"
#include "cli/Input.h"
#include "cli/PreviewText.h"
#include "core/ExportReader.h"
#include "core/Latin1.h"
#include "core/Layout.h"
#include "core/StoredMessage.h"
#include "core/StoredMessageReader.h"
#include "core/Translate.h"

namespace cli {
namespace {

// The file as its report names it.
std::string ShownPath(const std::string& path) {
    return path == kStandardStream ? path : ShownName(path);
}

// The text item without the spaces or zero bytes that pad it to 121.
std::string WithoutPadding(std::string text) {
    // Only the end is trimmed, spaces and zero bytes in any mix; text of nothing but padding
    // becomes empty. Spaces the sender typed at the very end cannot be told from padding and go as
    // well.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
        text.pop_back();
    }
    return text;
}

// The text's characters: the Latin-1 item without its padding, or the Unicode one.
std::u16string TextUnits(const pelmora::Inspection& m) {
    // The Unicode text is returned whole, with no trimming.
    if (m.ucs2) {
        return m.ucs2Text;
    }
    std::u16string units;
    for (const char c : WithoutPadding(m.text)) {
        // Latin-1 codes are the first 256 of Unicode, so each byte widens to one unit. It goes
        // through unsigned char because a signed char of 0xE9 would otherwise become 0xFFE9.
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return units;
}

// The text as UTF-8, with control characters escaped.
std::string ShownText(const pelmora::Inspection& m) {
    const std::u16string units = TextUnits(m);
    std::string shown;
    for (const char16_t c : units) {
        // Backslashes are doubled so that the two characters "\n" typed in a message can be told
        // from a real line break, which is shown with a single backslash.
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            // The units that reach this branch are at most 0x9F, so two digits are enough: 0x1B
            // gives "\x1B", four characters and the closing zero. Left unescaped, such codes could
            // change the state of the terminal.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            shown += escape;
        } else {
            shown += pelmora::Utf8FromUcs2(std::u16string_view(&c, 1));
        }
    }
    return shown;
}

// One line of the report: its label in a column of 16 characters, then the value.
void PrintField(const char* label, const std::string& value) {
    // The label comes in untranslated; callers mark it with N_ and it is translated here, so the
    // column is measured on the words the user sees.
    std::string line = pelmora::Tr(label);
    std::size_t characters = 0;
    for (const char c : line) {
        // Counts characters and not bytes: a UTF-8 continuation byte has 10 as its top two bits
        // and is left out, so a two-byte "é" counts once.
        characters += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    }
    // "sender" has 6 characters and gets 10 spaces; a label of 16 or more still gets one, so that
    // it never runs into the value.
    line.append(characters < 16 ? 16 - characters : 1, ' ');
    std::printf("%s%s\n", line.c_str(), value.c_str());
}

// What show prints of a message: the stored file's fields, or those of an exported one,
// where a field the format does not hold is absent.
struct Shown {
    // Holds the problems, the text, the picture and the concatenation for both kinds of message;
    // the optional fields below are those that may be absent.
    pelmora::Inspection m;
    std::optional<std::string> format;  // an exported message's: "pdu", "at", "gammu"
    std::optional<std::string> serviceCentre;
    std::optional<std::string> sender;
    std::optional<std::string> recipient;
    std::optional<std::string> headerTime;
    std::optional<std::array<std::string, 3>> recordTimes;
    // Set from an export that has times but no zone; PrintText then says so beside the records,
    // while PrintJson does not use it.
    bool timesWithoutZone = false;
};

// Leaves `format` empty, which is how the printing functions recognise a stored file. `recipient`
// stays empty too.
Shown ShownOf(const pelmora::Inspection& m) {
    Shown s;
    s.m = m;
    s.serviceCentre = m.serviceCentre;
    s.sender = m.sender;
    s.headerTime = m.headerTime;
    s.recordTimes = m.recordTimes;
    return s;
}

// `headerTime` is left empty, so an exported message shows only the times of its records.
Shown ShownOf(const pelmora::ExportedMessage& e) {
    Shown s;
    s.m = e.inspection;
    s.format = pelmora::ExportedFormatName(e.format);
    s.serviceCentre = e.serviceCentre;
    s.sender = e.sender;
    s.recipient = e.recipient;
    s.recordTimes = e.recordTimes;
    s.timesWithoutZone = !e.timesHaveZone;
    return s;
}

void PrintProblem(const Shown& s, const pelmora::LayoutProblem& p) {
    // An exported message has no offsets of its own: the field names the part.
    const std::string problem = s.format
                                    ? pelmora::Format(pelmora::Tr("{1}: expected {2}, found {3}"),
                                                      p.field, p.expected, p.found)
                                    : pelmora::ProblemText(p);
    std::printf("%s\n", pelmora::Format(pelmora::Tr("problem {1}"), problem).c_str());
}

// What the file was found to hold, as the report's first line names it.
std::string WhatItHolds(const Shown& s) {
    if (!s.format) {
        return pelmora::Tr("a stored picture message");
    }
    // These names must match what ExportedFormatName returns; anything other than "pdu" and "at"
    // is reported as a gammu backup.
    if (*s.format == "pdu") {
        return pelmora::Tr("a picture message in PDU lines");
    }
    return *s.format == "at" ? pelmora::Tr("a picture message in AT commands")
                             : pelmora::Tr("a picture message in a gammu SMS backup");
}

void PrintText(const std::string& path, const Shown& s) {
    using pelmora::Format;
    using pelmora::Tr;
    const pelmora::Inspection& m = s.m;
    // The first line has four forms: stored or exported, valid or with problems. The number of
    // problems is passed twice, once to choose singular or plural and once to be printed.
    if (!s.format) {
        if (m.valid()) {
            std::printf(
                "%s\n",
                Format(Tr("{1}: a stored picture message, layout valid"), ShownPath(path)).c_str());
        } else {
            std::printf("%s\n",
                        Format(pelmora::TrN("{1}: {2} problem with the layout",
                                            "{1}: {2} problems with the layout", m.problems.size()),
                               ShownPath(path), m.problems.size())
                            .c_str());
        }
    } else if (m.valid()) {
        std::printf("%s\n",
                    Format(Tr("{1}: {2}, layout valid"), ShownPath(path), WhatItHolds(s)).c_str());
    } else {
        std::printf("%s\n", Format(pelmora::TrN("{1}: {2}, {3} problem with the layout",
                                                "{1}: {2}, {3} problems with the layout",
                                                m.problems.size()),
                                   ShownPath(path), WhatItHolds(s), m.problems.size())
                                .c_str());
    }
    // Stands in for an absent service centre, sender or set of times. An absent recipient gets no
    // line at all.
    const std::string none = Tr("none: not in this format");
    PrintField(pelmora::N_("service centre"), s.serviceCentre.value_or(none));
    PrintField(pelmora::N_("sender"), s.sender.value_or(none));
    if (s.recipient) {
        PrintField(pelmora::N_("recipient"), *s.recipient);
    }
    // The header's time is shown only together with the records' times; with the records alone,
    // the wording depends on whether the format keeps a time zone.
    if (s.headerTime && s.recordTimes) {
        PrintField(pelmora::N_("time stamps"),
                   Format(Tr("header {1}; records {2}, {3}, {4}"), *s.headerTime,
                          (*s.recordTimes)[0], (*s.recordTimes)[1], (*s.recordTimes)[2]));
    } else if (s.recordTimes) {
        PrintField(pelmora::N_("time stamps"),
                   Format(s.timesWithoutZone ? Tr("records {1}, {2}, {3} (no time zone in this "
                                                  "format)")
                                             : Tr("records {1}, {2}, {3}"),
                          (*s.recordTimes)[0], (*s.recordTimes)[1], (*s.recordTimes)[2]));
    } else {
        PrintField(pelmora::N_("time stamps"), none);
    }
    PrintField(pelmora::N_("concatenation"),
               Format(Tr("reference {1}, {2} parts, numbered {3}, {4}, {5}"), m.reference, m.parts,
                      m.partNumbers[0], m.partNumbers[1], m.partNumbers[2]));
    // The quotation marks show where the text begins and ends, so an empty text is still visible
    // as such.
    PrintField(pelmora::N_("text"),
               "\"" + ShownText(m) + "\"" + (m.ucs2 ? " " + Tr("(Unicode)") : std::string()));
    if (m.image.empty()) {
        PrintField(pelmora::N_("picture"), Tr("none: the file ends before it"));
    } else {
        std::puts(Tr("picture").c_str());
        for (const std::string& row : PreviewRows(m.image)) {
            std::printf("  %s\n", row.c_str());
        }
    }
    for (const pelmora::LayoutProblem& p : m.problems) {
        PrintProblem(s, p);
    }
}

// The ordered JSON type keeps keys in the order they are assigned, so moving an assignment below
// changes the output.
void PrintJson(const Shown& s) {
    using Json = nlohmann::ordered_json;
    const pelmora::Inspection& m = s.m;
    // An absent value is written as null, so these keys are present whatever kind of message was
    // read.
    auto orNull = [](const std::optional<std::string>& value) {
        return value ? Json(*value) : Json(nullptr);
    };
    Json problems = Json::array();
    for (const pelmora::LayoutProblem& p : m.problems) {
        // An exported message has no file offsets, so null is given in place of a number that
        // would mean nothing.
        problems.push_back({{"offset", s.format ? Json(nullptr) : Json(p.offset)},
                            {"field", p.field},
                            {"expected", p.expected},
                            {"found", p.found}});
    }
    Json out;
    out["valid"] = m.valid();
    out["length"] = s.format ? Json(nullptr) : Json(m.length);  // no 544-byte file
    out["problems"] = problems;
    out["service_centre"] = orNull(s.serviceCentre);
    out["sender"] = orNull(s.sender);
    out["time_stamps"] = {{"header", orNull(s.headerTime)},
                          {"records", s.recordTimes ? Json(*s.recordTimes) : Json(nullptr)}};
    // The inner list becomes an array because its elements are plain numbers; the outer ones are
    // pairs that start with a string, which the library turns into an object.
    out["concatenation"] = {
        {"reference", m.reference},
        {"parts", m.parts},
        {"part_numbers", {m.partNumbers[0], m.partNumbers[1], m.partNumbers[2]}}};
    // The text as stored, padding trimmed, in plain UTF-8; JSON escapes its control bytes.
    out["text"] = pelmora::Utf8FromUcs2(TextUnits(m));
    // Tells a reader which of the two text items was used, as the text itself is UTF-8 in both
    // cases.
    out["encoding"] = m.ucs2 ? "ucs2" : "latin1";
    // A message without a picture gives an empty array, not null; otherwise there is a string for
    // each row of the preview.
    out["picture"] = m.image.empty() ? Json::array() : Json(PreviewRows(m.image));
    // These two keys appear only for an exported message, so whether "format" is there tells the
    // two kinds apart.
    if (s.format) {
        out["format"] = *s.format;
        out["recipient"] = orNull(s.recipient);
    }
    // Every field is valid UTF-8 as built; replacing keeps the output JSON whatever a field holds.
    std::puts(out.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
}

// A file that does not begin as a stored message is not decoded field by field: what its
// bytes would give is noise.
void PrintNotAMessage(const std::string& path, const pelmora::Inspection& m, bool verbose) {
    std::printf("%s\n", pelmora::Format(pelmora::TrN("{1}: not a stored picture message: {2} of "
                                                     "the layout's checks fails",
                                                     "{1}: not a stored picture message: {2} of "
                                                     "the layout's checks fail",
                                                     m.problems.size()),
                                        ShownPath(path), m.problems.size())
                            .c_str());
    // Taking the first problem of an empty list would be undefined, so it stops here.
    if (m.problems.empty()) {
        return;
    }
    if (!verbose) {
        std::printf("%s\n", pelmora::Format(pelmora::Tr("first problem {1}; --verbose lists all"),
                                            pelmora::ProblemText(m.problems.front()))
                                .c_str());
        return;
    }
    // ShownOf leaves `format` empty, so PrintProblem uses the same ProblemText wording as the
    // short form above.
    const Shown shown = ShownOf(m);
    for (const pelmora::LayoutProblem& p : m.problems) {
        PrintProblem(shown, p);
    }
}

}  // namespace

int Show(const Arguments& a) {
    // There must be at least one input, as the first is taken without a check.
    const std::string& path = a.inputs.front();
    const pelmora::Result<std::string> bytes = ReadInput(path);
    if (!bytes) {
        std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(bytes.failure()).c_str());
        return 1;
    }
    // Told by its content: a stored message, or the text export wrote.
    if (!pelmora::StartsAsStoredMessage(bytes.value()) &&
        pelmora::DetectExportedFormat(bytes.value())) {
        const pelmora::Result<pelmora::ExportedMessage> exported =
            pelmora::ReadExportedMessage(bytes.value(), path);
        // An export that was recognised but cannot be read is an error, reported even when quiet.
        // One that is read but has problems is shown, and also ends with 1.
        if (!exported) {
            std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(exported.failure()).c_str());
            return 1;
        }
        const Shown shown = ShownOf(exported.value());
        // When quiet, the exit status is the whole answer.
        if (!a.quiet) {
            a.json ? PrintJson(shown) : PrintText(path, shown);
        }
        return shown.m.valid() ? 0 : 1;
    }
    // Whatever was not taken as an export comes here, including input that is neither kind, so
    // that the layout's checks can say what is wrong with it.
    const pelmora::Inspection m = pelmora::InspectStoredMessage(bytes.value());
    if (a.quiet) {
        return m.valid() ? 0 : 1;
    }
    if (a.json) {
        // JSON keeps the same fields even when the input does not begin as a stored message; only
        // the text report switches to the shorter form below.
        PrintJson(ShownOf(m));
    } else if (!pelmora::StartsAsStoredMessage(bytes.value())) {
        PrintNotAMessage(path, m, a.verbose);
    } else {
        PrintText(path, ShownOf(m));
    }
    // The status depends on the layout alone: the same input ends the same way with quiet, JSON or
    // text.
    return m.valid() ? 0 : 1;
}

}  // namespace cli
