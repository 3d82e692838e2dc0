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

void PrintText(const std::string& path, const pelmora::Inspection& m) {
    if (m.valid()) {
        std::printf("%s: a stored picture message, layout valid\n", ShownPath(path).c_str());
    } else {
        std::printf("%s: %zu problem%s with the layout\n", ShownPath(path).c_str(),
                    m.problems.size(), m.problems.size() == 1 ? "" : "s");
    }
    std::printf("service centre  %s\n", m.serviceCentre.c_str());
    std::printf("sender          %s\n", m.sender.c_str());
    std::printf("time stamps     header %s; records %s, %s, %s\n", m.headerTime.c_str(),
                m.recordTimes[0].c_str(), m.recordTimes[1].c_str(), m.recordTimes[2].c_str());
    std::printf("concatenation   reference %d, %d parts, numbered %d, %d, %d\n", m.reference,
                m.parts, m.partNumbers[0], m.partNumbers[1], m.partNumbers[2]);
    std::printf("text            \"%s\"%s\n", ShownText(m).c_str(), m.ucs2 ? " (Unicode)" : "");
    if (m.image.empty()) {
        std::puts("picture         none: the file ends before it");
    } else {
        std::puts("picture");
        for (const std::string& row : PreviewRows(m.image)) {
            std::printf("  %s\n", row.c_str());
        }
    }
    for (const pelmora::LayoutProblem& p : m.problems) {
        std::printf("problem %s\n", pelmora::ProblemText(p).c_str());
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
    std::printf("%s: not a stored picture message: %zu of the layout's checks fail\n",
                ShownPath(path).c_str(), m.problems.size());
    if (m.problems.empty()) {
        return;
    }
    if (!verbose) {
        std::printf("first problem %s; --verbose lists all\n",
                    pelmora::ProblemText(m.problems.front()).c_str());
        return;
    }
    for (const pelmora::LayoutProblem& p : m.problems) {
        std::printf("problem %s\n", pelmora::ProblemText(p).c_str());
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
