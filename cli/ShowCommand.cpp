// SPDX-License-Identifier: GPL-3.0-or-later
#include <nlohmann/json.hpp>

#include <cstdio>

#include "cli/Commands.h"
#include "cli/Input.h"
#include "cli/PreviewText.h"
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
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
        text.pop_back();
    }
    return text;
}

// The text's characters: the Latin-1 item without its padding, or the Unicode one.
std::u16string TextUnits(const pelmora::Inspection& m) {
    if (m.ucs2) {
        return m.ucs2Text;
    }
    std::u16string units;
    for (const char c : WithoutPadding(m.text)) {
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return units;
}

// The text as UTF-8, with control characters escaped.
std::string ShownText(const pelmora::Inspection& m) {
    const std::u16string units = TextUnits(m);
    std::string shown;
    for (const char16_t c : units) {
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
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
    std::string line = pelmora::Tr(label);
    std::size_t characters = 0;
    for (const char c : line) {
        characters += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    }
    line.append(characters < 16 ? 16 - characters : 1, ' ');
    std::printf("%s%s\n", line.c_str(), value.c_str());
}

void PrintProblem(const pelmora::LayoutProblem& p) {
    std::printf("%s\n",
                pelmora::Format(pelmora::Tr("problem {1}"), pelmora::ProblemText(p)).c_str());
}

void PrintText(const std::string& path, const pelmora::Inspection& m) {
    using pelmora::Format;
    using pelmora::Tr;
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
    PrintField(pelmora::N_("service centre"), m.serviceCentre);
    PrintField(pelmora::N_("sender"), m.sender);
    PrintField(pelmora::N_("time stamps"),
               Format(Tr("header {1}; records {2}, {3}, {4}"), m.headerTime, m.recordTimes[0],
                      m.recordTimes[1], m.recordTimes[2]));
    PrintField(pelmora::N_("concatenation"),
               Format(Tr("reference {1}, {2} parts, numbered {3}, {4}, {5}"), m.reference, m.parts,
                      m.partNumbers[0], m.partNumbers[1], m.partNumbers[2]));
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
        PrintProblem(p);
    }
}

void PrintJson(const pelmora::Inspection& m) {
    using Json = nlohmann::ordered_json;
    Json problems = Json::array();
    for (const pelmora::LayoutProblem& p : m.problems) {
        problems.push_back({{"offset", p.offset},
                            {"field", p.field},
                            {"expected", p.expected},
                            {"found", p.found}});
    }
    Json out;
    out["valid"] = m.valid();
    out["length"] = m.length;
    out["problems"] = problems;
    out["service_centre"] = m.serviceCentre;
    out["sender"] = m.sender;
    out["time_stamps"] = {{"header", m.headerTime},
                          {"records", {m.recordTimes[0], m.recordTimes[1], m.recordTimes[2]}}};
    out["concatenation"] = {
        {"reference", m.reference},
        {"parts", m.parts},
        {"part_numbers", {m.partNumbers[0], m.partNumbers[1], m.partNumbers[2]}}};
    // The text as stored, padding trimmed, in plain UTF-8; JSON escapes its control bytes.
    out["text"] = pelmora::Utf8FromUcs2(TextUnits(m));
    out["encoding"] = m.ucs2 ? "ucs2" : "latin1";
    out["picture"] = m.image.empty() ? Json::array() : Json(PreviewRows(m.image));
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
    if (m.problems.empty()) {
        return;
    }
    if (!verbose) {
        std::printf("%s\n", pelmora::Format(pelmora::Tr("first problem {1}; --verbose lists all"),
                                            pelmora::ProblemText(m.problems.front()))
                                .c_str());
        return;
    }
    for (const pelmora::LayoutProblem& p : m.problems) {
        PrintProblem(p);
    }
}

}  // namespace

int Show(const Arguments& a) {
    const std::string& path = a.inputs.front();
    const pelmora::Result<std::string> bytes = ReadInput(path);
    if (!bytes) {
        std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(bytes.failure()).c_str());
        return 1;
    }
    const pelmora::Inspection m = pelmora::InspectStoredMessage(bytes.value());
    if (a.quiet) {
        return m.valid() ? 0 : 1;
    }
    if (a.json) {
        PrintJson(m);
    } else if (!pelmora::StartsAsStoredMessage(bytes.value())) {
        PrintNotAMessage(path, m, a.verbose);
    } else {
        PrintText(path, m);
    }
    return m.valid() ? 0 : 1;
}

}  // namespace cli
