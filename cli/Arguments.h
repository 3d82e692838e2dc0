// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/MessageText.h"
#include "cli/Picture.h"

namespace cli {

struct CommandEntry;

// What the command line asked for. Parse() fills it or says what is wrong.
struct Arguments {
    std::string command;  // convert, preview, show, ...; empty with --help/--version alone
    const CommandEntry* entry = nullptr;  // the command's entry in the table
    bool help = false;
    bool version = false;

    std::optional<std::string> text;
    std::optional<std::string> textFile;
    std::optional<std::string> encoding;       // auto, latin1 or ucs2
    std::optional<std::string> transliterate;  // the ICU rule; a bare option gives the default
    bool autoDecode = false;
    bool fit = false;
    bool noInvert = false;
    bool noFlip = false;
    bool json = false;
    bool noClobber = false;                // -n: keep an existing output
    bool quiet = false;                    // -q: no report lines, only errors
    std::optional<std::string> output;     // -o; "-" is standard output
    std::optional<std::string> outputDir;  // -O
    std::vector<std::string> inputs;       // "-" is standard input

    // The message's fields.
    std::optional<std::string> smsc;
    std::optional<std::string> sender;
    std::optional<std::string> time;
    std::optional<std::string> signature;
    bool noSignature = false;
    // The phone, and what goes to it.
    std::optional<std::string> gammurc;
    std::optional<std::string> section;
    std::optional<std::string> folder;
    std::vector<std::string> to;           // send: any number of them; export: one
    std::optional<std::string> toFile;     // send: one number a line
    std::optional<std::string> reference;  // send, a pdu or at export: pinned, 0 to 255
    std::optional<std::string> via;        // send: phone, smsd or kannel
    std::optional<std::string> smsdrc;     // --via smsd: the daemon's configuration
    std::optional<std::string> journal;    // send: what was handed over, to resume from
    bool resendUncertain = false;
    std::optional<std::string> kannel;
    std::optional<std::string> kannelCredentials;
    std::optional<std::string> kannelTimeout;
    std::optional<std::string> format;  // export: pdu, at or gammu
    // preview's PNG, show's list of failed checks.
    std::optional<std::string> png;
    std::optional<std::string> scale;
    bool verbose = false;
};

struct ParseResult {
    Arguments arguments;
    std::string error;  // a usage error, naming what is wrong
};

[[nodiscard]] ParseResult Parse(const std::vector<std::string>& args);

// The help text of a command, or of the tool for an empty or unknown name.
[[nodiscard]] std::string Usage(const std::string& command);

// The first option given that only a picture takes ("--text"), or null.
[[nodiscard]] const char* PictureOnlyOption(const Arguments& arguments);

// Which text item the options choose (the values have passed their checks).
[[nodiscard]] TextChoice TextChoiceOf(const Arguments& arguments);

// How convert and preview read a picture for these options.
[[nodiscard]] PictureOptions PictureOptionsOf(const Arguments& arguments);

}  // namespace cli
