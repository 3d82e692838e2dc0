// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Arguments.h"

namespace cli {
namespace {

bool Takes(const std::string& command, const std::string& option) {
    if (command == "convert") {
        return option == "--text" || option == "--text-file" || option == "-o" || option == "-O";
    }
    return false;
}

bool IsFlag(const std::string& command, const std::string& option) {
    if (option == "--help" || option == "-h") {
        return true;
    }
    if (command == "convert" || command == "preview") {
        return option == "--auto" || option == "--fit" || option == "--no-invert" ||
               option == "--no-flip";
    }
    return command == "show" && option == "--json";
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
    if (a.inputs.empty()) {
        return a.command == "show" ? "name the .smi file to show" : "name the bitmap to read";
    }
    if (a.command != "convert" && a.inputs.size() > 1) {
        return a.command + " takes one file";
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
    std::size_t i = 0;
    if (i < args.size() && (args[i] == "--help" || args[i] == "-h")) {
        a.help = true;
        return result;
    }
    if (i < args.size() && args[i] == "--version") {
        a.version = true;
        return result;
    }
    if (i >= args.size()) {
        result.error = "name a command: convert, preview or show";
        return result;
    }
    a.command = args[i++];
    if (a.command != "convert" && a.command != "preview" && a.command != "show") {
        result.error = "unknown command '" + a.command + "' (convert, preview or show)";
        return result;
    }
    bool optionsEnd = false;
    for (; i < args.size(); ++i) {
        std::string arg = args[i];
        if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
            a.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        std::optional<std::string> value;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        if (Takes(a.command, arg)) {
            if (!value) {
                if (i + 1 >= args.size()) {
                    result.error = arg + " needs a value";
                    return result;
                }
                value = args[++i];
            }
            if (arg == "--text") {
                a.text = *value;
            } else if (arg == "--text-file") {
                a.textFile = *value;
            } else if (arg == "-o") {
                a.output = *value;
            } else {
                a.outputDir = *value;
            }
            continue;
        }
        if (IsFlag(a.command, arg) && !value) {
            if (arg == "--help" || arg == "-h") {
                a.help = true;
            } else if (arg == "--auto") {
                a.autoDecode = true;
            } else if (arg == "--fit") {
                a.fit = true;
            } else if (arg == "--no-invert") {
                a.noInvert = true;
            } else if (arg == "--no-flip") {
                a.noFlip = true;
            } else if (arg == "--json") {
                a.json = true;
            }
            continue;
        }
        result.error = "unknown option '" + args[i] + "' for " + a.command;
        return result;
    }
    result.error = CheckCombination(a);
    return result;
}

PictureOptions PictureOptionsOf(const Arguments& a) {
    return {a.autoDecode, a.fit, !a.noInvert, !a.noFlip};
}

const char* Usage(const std::string& command) {
    if (command == "convert") {
        return "Usage: pelmora-cli convert [--text TEXT | --text-file FILE]\n"
               "                           [--auto [--fit] | --no-invert | --no-flip]\n"
               "                           [-o OUT | -O DIR] BMP...\n"
               "\n"
               "Writes one 544-byte stored-message file for each picture.\n"
               "\n"
               "  --text TEXT       the message text (UTF-8; ISO-8859-1 letters only, at most 99\n"
               "                    characters, a line break counting two)\n"
               "  --text-file FILE  the message text from a file (one final line break dropped)\n"
               "                    Without either, the message carries only the signature.\n"
               "  --no-invert       keep the bits as stored (by default every pixel is inverted)\n"
               "  --no-flip         keep the rows in file order (by default they are reversed)\n"
               "  --auto            read the picture as an image viewer shows it (BMP of any\n"
               "                    kind, PNG, GIF, JPEG): dark pixels become set pixels\n"
               "  --fit             with --auto: scale any size to fit 72x28, centred on white,\n"
               "                    dithered\n"
               "  -o OUT            the output file (one input)\n"
               "  -O DIR            the output folder: each input's name with .smi\n"
               "\n"
               "Without -o or -O the file is named after the date and time, such as\n"
               "24.04.2003-14.33.24-out.smi, in the current folder. Each written path is\n"
               "printed. Exit status: 0 all written, 1 an input failed, 2 usage error.\n";
    }
    if (command == "preview") {
        return "Usage: pelmora-cli preview [--auto [--fit] | --no-invert | --no-flip] BMP\n"
               "\n"
               "Prints the picture as the phone will show it, 28 lines of 72 characters:\n"
               "'#' dark, '.' clear. The options are those of convert; nothing is written.\n";
    }
    if (command == "show") {
        return "Usage: pelmora-cli show [--json] FILE.smi\n"
               "\n"
               "Checks a stored-message file against the layout and prints what it carries:\n"
               "service centre, sender, time stamps, concatenation, text and picture.\n"
               "  --json  print it as one JSON object\n"
               "Exit status: 0 the layout holds, 1 it does not (every difference is listed),\n"
               "2 the file cannot be read.\n";
    }
    return "Usage: pelmora-cli COMMAND [OPTIONS] FILE...\n"
           "\n"
           "Turns a 72x28 one-bit bitmap and a short text into a stored picture message.\n"
           "\n"
           "Commands:\n"
           "  convert   write stored-message files from pictures\n"
           "  preview   print the picture as the phone will show it\n"
           "  show      check a stored-message file and print what it carries\n"
           "\n"
           "  --help     this text; pelmora-cli COMMAND --help for a command\n"
           "  --version  the version\n";
}

}  // namespace cli
