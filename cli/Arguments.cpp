// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Arguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "cli/Options.h"
#include "core/StoredMessage.h"

namespace cli {
namespace {

constexpr std::size_t kHelpColumn = 20;

std::string Padded(std::string_view text, std::size_t width) {
    std::string out(text);
    out.resize(std::max(width, out.size() + 2), ' ');
    return out;
}

// CLI11's refusal in the tool's words: the option that lacks its value, or CLI11's own text.
std::string ParseFailure(const std::vector<std::string>& args, const CommandSpec& command,
                         const CLI::ParseError& e) {
    if (e.get_name() == "ArgumentMismatch") {
        for (std::size_t i = 1; i < args.size(); ++i) {
            for (const OptionSpec& option : Options()) {
                if ((option.commands & command.bit) != 0 && !option.value.empty() &&
                    args[i] == option.name &&
                    (i + 1 == args.size() || (args[i + 1].size() > 1 && args[i + 1][0] == '-'))) {
                    return std::string(option.name) + " needs a value";
                }
            }
        }
    }
    if (e.get_name() == "ConversionError") {
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i].rfind("--", 0) == 0 && args[i].find('=') != std::string::npos) {
                return "unknown option '" + args[i] + "' for " + std::string(command.name);
            }
        }
    }
    std::string message = e.what();
    while (!message.empty() && (message.back() == '.' || message.back() == '\n')) {
        message.pop_back();
    }
    return message;
}

bool IsPhoneCommand(const std::string& command) {
    return command == "store" || command == "send" || command == "export";
}

// The first option that only a picture takes, or null.
const char* PictureOption(const Arguments& a) {
    const std::pair<bool, const char*> options[] = {
        {a.text.has_value(), "--text"},
        {a.textFile.has_value(), "--text-file"},
        {a.autoDecode, "--auto"},
        {a.fit, "--fit"},
        {a.noInvert, "--no-invert"},
        {a.noFlip, "--no-flip"},
        {a.signature.has_value(), "--signature"},
        {a.noSignature, "--no-signature"},
    };
    for (const auto& [given, name] : options) {
        if (given) {
            return name;
        }
    }
    return nullptr;
}

// What store, send and export need, and what each format of export takes.
std::string CheckPhoneCombination(const Arguments& a) {
    if (a.command == "send" && !a.to) {
        return "name the recipient: --to NUMBER";
    }
    if (a.command != "export") {
        return {};
    }
    if (!a.format) {
        return "choose what to write: --format pdu, at or gammu";
    }
    if (*a.format != "pdu" && *a.format != "at" && *a.format != "gammu") {
        return "unknown format '" + *a.format + "' (pdu, at or gammu)";
    }
    if (*a.format == "gammu") {
        return a.to ? "--to is for --format pdu or at: gammu's backup holds the message as "
                      "received, from its sender"
                    : std::string();
    }
    if (!a.to) {
        return "--format " + *a.format + " sends the message, so name the recipient: --to NUMBER";
    }
    if (a.sender || a.time || a.folder) {
        return std::string(a.sender ? "--sender"
                           : a.time ? "--time"
                                    : "--folder") +
               " is for --format gammu: the network gives a sent message its sender and time "
               "stamps";
    }
    return {};
}

std::string CheckCombination(const Arguments& a) {
    if (a.help || a.version) {
        return {};
    }
    if (a.text && a.textFile) {
        return "give the text with --text or with --text-file, not both";
    }
    if (a.fit && !a.autoDecode) {
        return "--fit works with --auto only";
    }
    if (a.autoDecode && (a.noInvert || a.noFlip)) {
        return "--auto reads the picture as it looks; --no-invert and --no-flip are for the "
               "raw reading";
    }
    if (a.output && a.outputDir) {
        return "give -o or -O, not both";
    }
    if (a.signature && a.noSignature) {
        return "give --signature or --no-signature, not both";
    }
    if (std::string phone = CheckPhoneCombination(a); !phone.empty()) {
        return phone;
    }
    if (a.inputs.empty()) {
        if (a.command == "show") {
            return "name the .smi file to show";
        }
        return IsPhoneCommand(a.command) ? "name the picture or the .smi file to " + a.command
                                         : "name the bitmap to read";
    }
    if (a.command != "convert" && a.inputs.size() > 1) {
        return a.command + " takes one file";
    }
    if (std::count(a.inputs.begin(), a.inputs.end(), "-") > 1) {
        return "standard input can be read once: give - once";
    }
    if (a.outputDir && std::find(a.inputs.begin(), a.inputs.end(), "-") != a.inputs.end()) {
        return "standard input has no name to give its output in -O DIR; use -o OUT";
    }
    if (IsPhoneCommand(a.command) && pelmora::IsStoredMessageName(a.inputs.front())) {
        if (const char* option = PictureOption(a)) {
            return std::string(option) + " is for a picture; \"" + a.inputs.front() +
                   "\" already holds its text, signature and picture";
        }
    }
    if (a.inputs.size() > 1 && !a.outputDir) {
        return a.output ? "-o names one output file; use -O DIR for several inputs"
                        : "several inputs need an output folder: -O DIR";
    }
    return {};
}

}  // namespace

ParseResult Parse(const std::vector<std::string>& args) {
    ParseResult result;
    Arguments& a = result.arguments;
    if (args.empty()) {
        result.error = "name a command: " + CommandNames();
        return result;
    }
    if (args.front() == "--help" || args.front() == "-h") {
        a.help = true;
        return result;
    }
    if (args.front() == "--version") {
        a.version = true;
        return result;
    }
    const CommandSpec* command = FindCommand(args.front());
    if (command == nullptr) {
        result.error = "unknown command '" + args.front() + "' (" + CommandNames() + ")";
        return result;
    }
    a.command = args.front();

    CLI::App app{std::string(command->intro), a.command};
    app.set_help_flag();  // the help text comes from the option table, as Usage() prints it
    app.add_flag("-h,--help", a.help);
    app.allow_extras();  // reported below in the tool's own words
    for (const OptionSpec& option : Options()) {
        if ((option.commands & command->bit) == 0) {
            continue;
        }
        if (option.flag != nullptr) {
            app.add_flag(std::string(option.name), a.*option.flag);
        } else {
            std::optional<std::string>& target = a.*option.text;
            app.add_option_function<std::string>(
                   std::string(option.name),
                   [&target](const std::string& value) { target = value; })
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        }
    }
    app.add_option("inputs", a.inputs);

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend() - 1);
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        result.error = ParseFailure(args, *command, e);
        return result;
    }
    if (!app.remaining().empty() && !a.help) {
        const std::string option = app.remaining().front();
        if (a.command == "send" && (option == "--sender" || option == "--time")) {
            result.error = option +
                           " is for a stored message: the network gives a sent message "
                           "its sender and time stamps";
            return result;
        }
        result.error = "unknown option '" + option + "' for " + a.command;
        return result;
    }
    result.error = CheckCombination(a);
    return result;
}

PictureOptions PictureOptionsOf(const Arguments& a) {
    return {a.autoDecode, a.fit, !a.noInvert, !a.noFlip};
}

std::string Usage(const std::string& name) {
    const CommandSpec* command = FindCommand(name);
    if (command == nullptr) {
        std::string text =
            "Usage: pelmora-cli COMMAND [OPTIONS] FILE...\n"
            "\n"
            "Turns a 72x28 one-bit bitmap and a short text into a stored picture message.\n"
            "\n"
            "Commands:\n";
        for (const CommandSpec& c : CommandList()) {
            text += "  " + Padded(c.name, 10) + std::string(c.summary) + "\n";
        }
        text +=
            "\n"
            "  --help     this text; pelmora-cli COMMAND --help for a command\n"
            "  --version  the version\n";
        return text;
    }
    std::string text =
        "Usage: " + std::string(command->synopsis) + "\n\n" + std::string(command->intro) + "\n\n";
    for (const OptionSpec& option : Options()) {
        if ((option.commands & command->bit) == 0) {
            continue;
        }
        std::string head = std::string(option.name);
        if (const auto comma = head.find(','); comma != std::string::npos) {
            head.replace(comma, 1, ", ");
        }
        if (!option.value.empty()) {
            head += " " + std::string(option.value);
        }
        std::string_view help = option.help;
        std::string first = "  " + Padded(head, kHelpColumn - 2);
        while (!help.empty()) {
            const std::size_t cut = help.find('\n');
            text += first + std::string(help.substr(0, cut)) + "\n";
            first = std::string(kHelpColumn, ' ');
            help = cut == std::string_view::npos ? std::string_view() : help.substr(cut + 1);
        }
    }
    return text + "\n" + std::string(command->outro) + "\n";
}

}  // namespace cli
