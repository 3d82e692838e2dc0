// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Arguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>

#include "cli/Input.h"
#include "cli/Options.h"
#include "core/StoredMessage.h"
#include "core/Translate.h"
#include "core/Transliteration.h"

namespace cli {
namespace {

using pelmora::Format;
using pelmora::Tr;

// Turns the command line into Arguments or a single error text, and prints the help from the same
// option table. Parse settles a leading --help or --version and the command's name itself, then
// lets CLI11 read the rest through options that DeclareOptions builds from the table. CLI11's
// exceptions are reworded by ParseFailure, and CheckCombination then applies the rules that span
// several options. The declared options write straight into the Arguments inside Parse's result,
// so that object must stay in place while CLI11 runs.
constexpr std::size_t kHelpColumn = 20;

// Leaves at least two spaces after the text, even when it overruns the width: 7 characters at
// width 10 get three spaces, 12 characters come out as 14. The width counts bytes.
std::string Padded(std::string_view text, std::size_t width) {
    std::string out(text);
    out.resize(std::max(width, out.size() + 2), ' ');
    return out;
}

// The option of a refusal that names one ("--fit requires --auto" names "--fit").
std::string_view FirstWord(std::string_view text) {
    // Without a space find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find(' '));
}

// "X excludes Y" or "X requires Y" in the words of the relation the two were declared with.
std::string RelationFailure(const std::string& message) {
    const std::string_view text = message;
    const std::string_view first = FirstWord(text);
    const std::size_t last = text.rfind(' ');
    // The other option is the last word of the message, so the caller must have stripped the
    // closing full stop first.
    const std::string_view second = last == std::string_view::npos ? "" : text.substr(last + 1);
    for (const OptionRelation& r : OptionRelations()) {
        // Compared both ways round, because an exclusion holds in both directions and CLI11 may
        // name either option first.
        if ((r.option == first && r.other == second) || (r.option == second && r.other == first)) {
            return Tr(r.why);
        }
    }
    return message;
}

// CLI11's refusal in the tool's words: the option that lacks its value, or CLI11's own text.
std::string ParseFailure(const std::vector<std::string>& args, const CommandEntry& command,
                         const CLI::ParseError& e) {
    if (e.get_name() == "ArgumentMismatch") {
        // Starts at 1, since args[0] is the command's name.
        for (std::size_t i = 1; i < args.size(); ++i) {
            for (const OptionSpec& option : Options()) {
                // The value is missing when the option stands last or is followed by something
                // that looks like an option. A lone "-" is standard input and counts as a value,
                // hence the size test.
                if ((option.commands & command.bit) != 0 && !option.value.empty() &&
                    args[i] == option.name &&
                    (i + 1 == args.size() || (args[i + 1].size() > 1 && args[i + 1][0] == '-'))) {
                    return Format(Tr("{1} needs a value"), option.name);
                }
            }
        }
    }
    if (e.get_name() == "ConversionError") {
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i].rfind("--", 0) == 0 && args[i].find('=') != std::string::npos) {
                return Format(Tr("unknown option '{1}' for {2}"), pelmora::EscapedName(args[i]),
                              command.name);
            }
        }
    }
    std::string message = e.what();
    // The callers add their own punctuation, and RelationFailure needs the message to end in the
    // option's name.
    while (!message.empty() && (message.back() == '.' || message.back() == '\n')) {
        message.pop_back();
    }
    if (e.get_name() == "ExcludesError" || e.get_name() == "RequiresError") {
        return RelationFailure(message);
    }
    if (e.get_name() == "RequiredError") {
        for (const OptionSpec& option : Options()) {
            // CLI11's message begins with the name of the option it misses, which leads back to
            // the table entry and its own wording.
            if ((option.requiredBy & command.bit) != 0 && option.name == FirstWord(message)) {
                // The formats' names come from their table.
                return Tr(option.missing) +
                       (option.text == &Arguments::format ? " " + ExportFormatNames(Tr("or")) : "");
            }
        }
    }
    return message;
}

// True when the command is one of those in the bit mask. The entry is null until Parse has
// recognised a command, and then the answer is false.
bool Is(const Arguments& a, unsigned commands) {
    return a.entry != nullptr && (a.entry->bit & commands) != 0;
}

bool IsPhoneCommand(const Arguments& a) {
    // Fetch is left out though it reads the phone: this groups the commands that take a picture or
    // a .smi file, and fetch takes no input.
    return Is(a, kStore | kSend | kExport);
}

// What store, send and export need, and what each format of export takes.
std::string CheckSendCombination(const Arguments& a) {
    if (a.to.empty() && !a.toFile) {
        return "name the recipients: --to NUMBER (any number of times) or --to-file FILE";
    }
    // FindVia's result is used without a null test, so the name given with --via must have passed
    // its check during parsing.
    const bool smsd = a.via && FindVia(*a.via)->via == Via::Smsd;
    if (smsd && !a.smsdrc) {
        return "--via smsd needs the daemon's configuration: --smsdrc FILE";
    }
    if (smsd && (a.gammurc || a.section || a.smsc)) {
        // Names just one option, the first of the three that was given, in the order --gammurc,
        // --section, --smsc.
        return std::string(a.gammurc   ? "--gammurc"
                           : a.section ? "--section"
                                       : "--smsc") +
               " is for the phone: with --via smsd the daemon's phone and its service centre "
               "send the message";
    }
    return {};
}

// Gives an empty text for the commands other than send and export, which have no rules here.
std::string CheckPhoneCombination(const Arguments& a) {
    if (Is(a, kSend)) {
        return CheckSendCombination(a);
    }
    if (!Is(a, kExport)) {
        return {};
    }
    // The pointer is used at once, so an unknown or absent format must have been refused during
    // parsing; the "" only keeps value_or from failing.
    const ExportFormatSpec* format = FindExportFormat(a.format.value_or(""));
    // A format that does not send keeps the message as received, so --reference and --to are
    // refused. One that sends needs exactly one --to and refuses the sender, time and folder.
    if (!format->sends) {
        if (a.reference) {
            return Format(Tr("--reference is for --format {1}: gammu's backup keeps the stored "
                             "message's own reference"),
                          ExportFormatNames(Tr("or"), true));
        }
        return !a.to.empty() ? Format(Tr("--to is for --format {1}: gammu's backup holds the "
                                         "message as received, from its sender"),
                                      ExportFormatNames(Tr("or"), true))
                             : std::string();
    }
    if (a.to.empty()) {
        return Format(Tr("--format {1} sends the message, so name the recipient: --to NUMBER"),
                      *a.format);
    }
    if (a.to.size() > 1) {
        return Tr("export writes the message to one recipient: give --to once");
    }
    if (a.sender || a.time || a.folder) {
        return Format(Tr("{1} is for --format gammu: the network gives a sent message its sender "
                         "and time stamps"),
                      a.sender ? "--sender"
                      : a.time ? "--time"
                               : "--folder");
    }
    return {};
}

// Returns the first problem found, or an empty text. The order matters: the later tests count on
// the input list being non-empty and, for commands that take one file, on its holding just one.
std::string CheckCombination(const Arguments& a) {
    if (a.help || a.version) {
        return {};
    }
    if (std::string phone = CheckPhoneCombination(a); !phone.empty()) {
        return phone;
    }
    // Settled before the test for an empty list, because for fetch the empty list is the correct
    // one.
    if (Is(a, kFetch)) {
        return a.inputs.empty() ? std::string()
                                : Format(Tr("fetch reads the phone and takes no file ({1})"),
                                         pelmora::QuotedName(a.inputs.front()));
    }
    if (a.inputs.empty()) {
        if (Is(a, kShow)) {
            return Tr("name the .smi file to show");
        }
        return IsPhoneCommand(a) ? Format(Tr("name the picture or the .smi file to {1}"), a.command)
                                 : Tr("name the bitmap to read");
    }
    // Only convert and store go on with several inputs.
    if (!Is(a, kConvert | kStore) && a.inputs.size() > 1) {
        return Format(Tr("{1} takes one file"), a.command);
    }
    // Counts each "-" among the inputs and one more for --text-file -, so "- --text-file -" gives
    // 2 and is refused. An absent --text-file compares unequal and adds nothing.
    if (std::count(a.inputs.begin(), a.inputs.end(), kStandardStream) +
            (a.textFile == kStandardStream ? 1 : 0) >
        1) {
        return Tr("standard input can be read once: give - once");
    }
    if (a.outputDir &&
        std::find(a.inputs.begin(), a.inputs.end(), kStandardStream) != a.inputs.end()) {
        return Tr("standard input has no name to give its output in -O DIR; use -o OUT");
    }
    for (const std::string& input : a.inputs) {
        // Judged by the name alone, so the refusal comes before any file is opened.
        if (IsPhoneCommand(a) && pelmora::IsStoredMessageName(input)) {
            if (const char* option = PictureOnlyOption(a)) {
                return Format(Tr("{1} is for a picture; {2} already holds its text, signature "
                                 "and picture"),
                              option, pelmora::QuotedName(input));
            }
        }
    }
    // The count above lets a single "-" through, but store reads the text again for each picture,
    // and the second read would find the stream used up.
    if (Is(a, kStore) && a.inputs.size() > 1 && a.textFile == kStandardStream) {
        return Tr(
            "standard input can be read once, and each picture reads its text: give the "
            "text in a file or with --text");
    }
    // Several inputs need -O; the wording depends on whether -o was tried instead.
    if (Is(a, kConvert) && a.inputs.size() > 1 && !a.outputDir) {
        return a.output ? Tr("-o names one output file; use -O DIR for several inputs")
                        : Tr("several inputs need an output folder: -O DIR");
    }
    return {};
}

// An empty value where none makes sense: "-o: the file name is empty".
std::string EmptyValueProblem(const OptionSpec& option, const std::string& value) {
    // An empty return means the value is accepted, which is also how a CLI11 validator reports
    // success.
    if (!value.empty() || option.mayBeEmpty) {
        return {};
    }
    // The placeholder shown in the help also chooses the wording, so renaming one in the option
    // table changes this message.
    if (option.value == "DIR") {
        return Tr("the folder name is empty");
    }
    return option.value == "FILE" || option.value == "OUT" ? Tr("the file name is empty")
                                                           : Tr("the value is empty");
}

// One command's options from the table, with the relations between them.
void DeclareOptions(CLI::App& command, const CommandEntry& entry, Arguments& a) {
    // Without this CLI11 keeps its own -h,--help, and declaring the flag on the next line would
    // fail as a duplicate.
    command.set_help_flag();  // the help text comes from the option table, as Usage() prints it
    command.add_flag("-h,--help", a.help);
    command.allow_extras();  // reported in the tool's own words
    // Relations are linked in a second pass, once every option of the command exists, so the
    // table's order does not matter.
    std::map<std::string_view, CLI::Option*> declared;
    for (const OptionSpec& option : Options()) {
        if ((option.commands & entry.bit) == 0) {
            continue;
        }
        CLI::Option* o = nullptr;
        if (option.flag != nullptr) {
            o = command.add_flag(std::string(option.name), a.*option.flag);
        } else if (option.values != nullptr) {
            // Bound by reference and captured by the callback, which runs during the parse: the
            // Arguments must outlive the CLI::App.
            std::vector<std::string>& target = a.*option.values;
            // The callback runs for each occurrence, so "--to A --to B" appends both. Refusing
            // extra arguments keeps "--to A cat.bmp" from taking the file as a second number.
            o = command
                    .add_option_function<std::string>(
                        std::string(option.name),
                        [&target](const std::string& value) { target.push_back(value); })
                    ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                    ->trigger_on_parse()
                    ->allow_extra_args(false);
            o->check(CLI::Validator(
                [checked = &option](std::string& value) {
                    return EmptyValueProblem(*checked, value);
                },
                std::string(option.value)));
        } else {
            std::optional<std::string>& target = a.*option.text;
            // Given twice, the last value wins: "--text a --text b" leaves b.
            o = command
                    .add_option_function<std::string>(
                        std::string(option.name),
                        [&target](const std::string& value) { target = value; })
                    ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
            // The validator keeps this address until the parse, so the entries of Options() must
            // live at least that long.
            const OptionSpec* checked = &option;
            o->check(CLI::Validator(
                [checked](std::string& value) {
                    // The option's own check runs only when the emptiness test has passed, so it
                    // sees an empty value only where the table allows one.
                    std::string problem = EmptyValueProblem(*checked, value);
                    if (problem.empty() && checked->check != nullptr) {
                        problem = checked->check(value);
                    }
                    return problem;
                },
                std::string(option.value)));
        }
        if ((option.requiredBy & entry.bit) != 0) {
            o->required();
        }
        const std::string_view name = option.name;
        // Filed under the part before the comma, so a relation must name an option by its first
        // spelling: "-x,--long" is found as "-x".
        declared[name.substr(0, name.find(','))] = o;
    }
    for (const OptionRelation& r : OptionRelations()) {
        const auto option = declared.find(r.option);
        const auto other = declared.find(r.other);
        // A relation may concern options this command does not have; it is skipped here and
        // applied where both are declared.
        if (option == declared.end() || other == declared.end()) {
            continue;
        }
        if (r.needs) {
            // This works one way: the option is refused without the other, while the other may
            // stand alone. An exclusion holds both ways.
            option->second->needs(other->second);
        } else {
            option->second->excludes(other->second);
        }
    }
    command.add_option("inputs", a.inputs);
}

// "--text=" hands CLI11 no value, and it would take the next argument: an empty value given
// with "=" is given apart instead. After "--" every argument is a file.
std::vector<std::string> WithEmptyValuesApart(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    bool options = true;
    for (const std::string& arg : args) {
        // Once "--" has been seen this stays false, so a file named "--text=" after it passes
        // unchanged.
        options = options && arg != "--";
        // The rule is given only as --transliterate=RULE: the next argument is a file.
        if (options && arg == "--transliterate") {
            // The default is written out in the "=" form so that "--transliterate cat.bmp" does
            // not take cat.bmp as its rule.
            out.push_back(arg + "=" + std::string(pelmora::kDefaultTransliteration));
            continue;
        }
        // Only a single "=" at the very end counts: "--text=a=" has an earlier one and is left
        // alone, and the length test passes over a bare "--=".
        if (options && arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.back() == '=' &&
            arg.find('=') == arg.size() - 1) {
            out.push_back(arg.substr(0, arg.size() - 1));
            // An empty argument of its own becomes the value, so "--text= cat.bmp" is read as
            // "--text", "", "cat.bmp".
            out.emplace_back();
            continue;
        }
        out.push_back(arg);
    }
    return out;
}

}  // namespace

ParseResult Parse(const std::vector<std::string>& given) {
    ParseResult result;
    Arguments& a = result.arguments;
    if (given.empty()) {
        result.error = Format(Tr("name a command: {1}"), CommandNames());
        return result;
    }
    if (given.front() == "--help" || given.front() == "-h") {
        a.help = true;
        return result;
    }
    if (given.front() == "--version") {
        a.version = true;
        return result;
    }
    const CommandEntry* command = FindCommand(given.front());
    if (command == nullptr) {
        result.error = Format(Tr("unknown command '{1}' ({2})"),
                              pelmora::EscapedName(given.front()), CommandNames());
        return result;
    }
    a.command = given.front();
    a.entry = command;

    // One App per command under the tool's own; the first argument has chosen which.
    CLI::App app{"", "pelmora-cli"};
    app.set_help_flag();
    // Keyed by address, so FindCommand and CommandList must hand out the same entries; otherwise
    // the lookup after the parse throws.
    std::map<const CommandEntry*, CLI::App*> commands;
    for (const CommandEntry& entry : CommandList()) {
        CLI::App* sub = app.add_subcommand(std::string(entry.name), std::string(entry.summary));
        // Every command's options write into the same Arguments, but only the chosen command is
        // parsed, so only its options fill it.
        DeclareOptions(*sub, entry, a);
        commands[&entry] = sub;
    }
    // Exactly one command, so a later argument that happens to be a command's name, such as a file
    // called show, stays a file.
    app.require_subcommand(1, 1);

    const std::vector<std::string> args = WithEmptyValuesApart(given);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // With --help the failure is dropped and the error stays empty, so help can be asked for
        // without the command's required options.
        if (!a.help) {
            result.error = ParseFailure(args, *command, e);
        }
        return result;
    }
    // CLI11 keeps the "--" that ended the options among the extras.
    std::vector<std::string> extras = commands.at(command)->remaining();
    extras.erase(std::remove(extras.begin(), extras.end(), "--"), extras.end());
    // What is left are arguments CLI11 could not place; only the first is reported.
    if (!extras.empty() && !a.help) {
        const std::string option = extras.front();
        // These two exist for other commands, so send explains why it refuses them instead of
        // calling them unknown.
        if (Is(a, kSend) && (option == "--sender" || option == "--time")) {
            result.error = Format(Tr("{1} is for a stored message: the network gives a sent "
                                     "message its sender and time stamps"),
                                  option);
            return result;
        }
        result.error =
            Format(Tr("unknown option '{1}' for {2}"), pelmora::EscapedName(option), a.command);
        return result;
    }
    result.error = CheckCombination(a);
    return result;
}

const char* PictureOnlyOption(const Arguments& a) {
    // The order of this list decides which option is named when several are given.
    const std::pair<bool, const char*> options[] = {
        {a.text.has_value(), "--text"},
        {a.textFile.has_value(), "--text-file"},
        {a.encoding.has_value(), "--encoding"},
        {a.transliterate.has_value(), "--transliterate"},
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

TextChoice TextChoiceOf(const Arguments& a) {
    // No --encoding means "auto", and a name EncodingNamed does not know falls back to Auto as
    // well.
    return {EncodingNamed(a.encoding.value_or("auto")).value_or(Encoding::Auto), a.transliterate};
}

PictureOptions PictureOptionsOf(const Arguments& a) {
    // Filled by position, so the order must follow the fields of PictureOptions. The two "no"
    // options are turned round: by default the picture is inverted and flipped.
    return {a.autoDecode, a.fit, !a.noInvert, !a.noFlip, a.quiet};
}

std::string Usage(const std::string& name) {
    const CommandEntry* command = FindCommand(name);
    if (command == nullptr) {
        std::string text =
            Tr("Usage: pelmora-cli COMMAND [OPTIONS] FILE...\n"
               "\n"
               "Turns a 72x28 one-bit bitmap and a short text into a stored picture message.\n"
               "\n"
               "Commands:\n");
        for (const CommandEntry& c : CommandList()) {
            text += "  " + Padded(c.name, 10) + Tr(c.summary) + "\n";
        }
        text +=
            Tr("\n"
               "  --help     this text; pelmora-cli COMMAND --help for a command\n"
               "  --version  the version\n");
        return text;
    }
    std::string text =
        Format(Tr("Usage: {1}"), Tr(command->synopsis)) + "\n\n" + Tr(command->intro) + "\n\n";
    for (const OptionSpec& option : Options()) {
        if ((option.commands & command->bit) == 0) {
            continue;
        }
        std::string head = std::string(option.name);
        if (const auto comma = head.find(','); comma != std::string::npos) {
            head.replace(comma, 1, ", ");
        }
        if (!option.value.empty()) {
            // A value that starts with "[" is optional and carries its own "=", so it joins the
            // name without a space.
            head += (option.value.front() == '[' ? "" : " ") + std::string(option.value);
        }
        const std::string translated = Tr(option.help);
        // A view into the string above, which must therefore stay alive until the loop ends.
        std::string_view help = translated;
        // A head too long for its column stands on a line of its own.
        std::string first = head.size() + 4 > kHelpColumn
                                ? "  " + head + "\n" + std::string(kHelpColumn, ' ')
                                : "  " + Padded(head, kHelpColumn - 2);
        // One output line for each line of the help: the first carries the option's head, the rest
        // only the indent. A head of up to 16 characters shares the line (2 before it, 2 after it,
        // 20 in all). An option with an empty help text is not listed at all.
        while (!help.empty()) {
            const std::size_t cut = help.find('\n');
            text += first + std::string(help.substr(0, cut)) + "\n";
            first = std::string(kHelpColumn, ' ');
            help = cut == std::string_view::npos ? std::string_view() : help.substr(cut + 1);
        }
    }
    return text + "\n" + Tr(command->outro) + "\n";
}

}  // namespace cli
