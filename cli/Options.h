// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Arguments;

// The commands an option belongs to, as a set of bits.
enum CommandSet : unsigned {
    kConvert = 1U << 0U,
    kPreview = 1U << 1U,
    kShow = 1U << 2U,
    kStore = 1U << 3U,
    kSend = 1U << 4U,
    kExport = 1U << 5U,
    kFetch = 1U << 6U,
};

// One option, spelt once: the parser, --help and the checks on the man page all read it here.
struct OptionSpec {
    std::string_view name;   // "--text", "-o"
    std::string_view value;  // the value's name in help ("TEXT"), empty for a flag
    std::string_view help;   // one or more lines, each without indentation
    unsigned commands;       // CommandSet bits
    std::optional<std::string> Arguments::*text = nullptr;     // where a value goes
    bool Arguments::*flag = nullptr;                           // where a flag goes
    std::string (*check)(const std::string& value) = nullptr;  // "" or why it is refused
    bool mayBeEmpty = false;        // an empty value means something (the empty text)
    unsigned requiredBy = 0;        // the CommandSet bits of the commands that need it
    std::string_view missing = {};  // what the user reads when it is missing
    std::vector<std::string> Arguments::*values = nullptr;  // an option given any number of times
};

// Two options that go together only one way: with `needs` the first needs the second, else
// they exclude each other; `why` is what the user reads when they are given otherwise.
struct OptionRelation {
    std::string_view option;
    std::string_view other;
    bool needs;
    std::string_view why;
};

struct CommandEntry {
    std::string_view name;
    CommandSet bit;
    int (*run)(const Arguments& arguments);  // the exit status: 0 done, 1 failed, 2 usage
    std::string_view summary;                // one line for the list of commands
    std::string_view synopsis;               // the usage line(s) after "Usage: "
    std::string_view intro;                  // what the command does, before its options
    std::string_view outro;                  // after its options
};

// The largest --scale: a PNG of 4608×1792.
inline constexpr int kMaxScale = 64;

// How send takes the message away, each way named once.
enum class Via { Phone, Smsd, Kannel };
struct ViaSpec {
    std::string_view name;
    Via via;
};
[[nodiscard]] const ViaSpec* FindVia(std::string_view name);
// "phone or smsd"
[[nodiscard]] std::string ViaNames();

// What export writes, each format named once.
enum class ExportFormat { Pdu, At, Gammu };
struct ExportFormatSpec {
    std::string_view name;
    ExportFormat format;
    bool sends;  // SMS-SUBMIT PDUs to a recipient, not the message as received
};
[[nodiscard]] std::span<const ExportFormatSpec> ExportFormats();
[[nodiscard]] const ExportFormatSpec* FindExportFormat(std::string_view name);
// "pdu, at or gammu", or with sendingOnly those that send it: "pdu or at".
[[nodiscard]] std::string ExportFormatNames(std::string_view last, bool sendingOnly = false);

// A whole number from min to max, leading zeros allowed; nullopt for anything else.
[[nodiscard]] std::optional<int> WholeNumber(std::string_view text, int min, int max);

[[nodiscard]] std::span<const OptionSpec> Options();
[[nodiscard]] std::span<const OptionRelation> OptionRelations();
[[nodiscard]] std::span<const CommandEntry> CommandList();
[[nodiscard]] const CommandEntry* FindCommand(std::string_view name);

// "convert, preview, show, store, send or export"
[[nodiscard]] std::string CommandNames();

}  // namespace cli
