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
};

// One option, spelt once: the parser, --help and the checks on the man page all read it here.
struct OptionSpec {
    std::string_view name;   // "--text", "-o"
    std::string_view value;  // the value's name in help ("TEXT"), empty for a flag
    std::string_view help;   // one or more lines, each without indentation
    unsigned commands;       // CommandSet bits
    std::optional<std::string> Arguments::*text = nullptr;  // where a value goes
    bool Arguments::*flag = nullptr;                        // where a flag goes
};

struct CommandSpec {
    std::string_view name;
    CommandSet bit;
    std::string_view summary;   // one line for the list of commands
    std::string_view synopsis;  // the usage line(s) after "Usage: "
    std::string_view intro;     // what the command does, before its options
    std::string_view outro;     // after its options
};

[[nodiscard]] std::span<const OptionSpec> Options();
[[nodiscard]] std::span<const CommandSpec> CommandList();
[[nodiscard]] const CommandSpec* FindCommand(std::string_view name);

// "convert, preview, show, store, send or export"
[[nodiscard]] std::string CommandNames();

}  // namespace cli
