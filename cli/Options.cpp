// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Options.h"

#include <array>

#include "cli/Arguments.h"

namespace cli {
namespace {

constexpr unsigned kPicture = kConvert | kPreview;

const std::array kOptionTable = {
    OptionSpec{"--text", "TEXT",
               "the message text (UTF-8; ISO-8859-1 letters only, at most 99\n"
               "characters, a line break counting two)",
               kConvert, &Arguments::text},
    OptionSpec{"--text-file", "FILE",
               "the message text from a file (one final line break dropped)\n"
               "Without either, the message carries only the signature.",
               kConvert, &Arguments::textFile},
    OptionSpec{"--no-invert", "", "keep the bits as stored (by default every pixel is inverted)",
               kPicture, nullptr, &Arguments::noInvert},
    OptionSpec{"--no-flip", "", "keep the rows in file order (by default they are reversed)",
               kPicture, nullptr, &Arguments::noFlip},
    OptionSpec{"--auto", "",
               "read the picture as an image viewer shows it (BMP of any\n"
               "kind, PNG, GIF, JPEG): dark pixels become set pixels.\n"
               "Without it a PNG, GIF or JPEG is refused.",
               kPicture, nullptr, &Arguments::autoDecode},
    OptionSpec{"--fit", "", "with --auto: scale any size to fit 72x28, centred on white,\ndithered",
               kPicture, nullptr, &Arguments::fit},
    OptionSpec{"-o", "OUT", "the output file (one input); - writes to standard output", kConvert,
               &Arguments::output},
    OptionSpec{"-O", "DIR", "the output folder: each input's name with .smi", kConvert,
               &Arguments::outputDir},
    OptionSpec{"-n,--no-clobber", "",
               "keep an output file that exists (by default it is replaced,\n"
               "as the window does)",
               kConvert, nullptr, &Arguments::noClobber},
    OptionSpec{"-q,--quiet", "", "print no written paths or progress; errors still print", kConvert,
               nullptr, &Arguments::quiet},
    OptionSpec{"--json", "", "print it as one JSON object", kShow, nullptr, &Arguments::json},
};

const std::array kCommandTable = {
    CommandSpec{"convert", kConvert, "write stored-message files from pictures",
                "pelmora-cli convert [--text TEXT | --text-file FILE]\n"
                "                           [--auto [--fit] | --no-invert | --no-flip]\n"
                "                           [-o OUT | -O DIR] [-n] [-q] BMP...",
                "Writes one 544-byte stored-message file for each picture; - reads one from\n"
                "standard input.",
                "Without -o or -O the file is named after the date and time, such as\n"
                "24.04.2003-14.33.24-out.smi, in the current folder (-2, -3, ... are added\n"
                "when that name is taken). An output is never one of the inputs. Each\n"
                "written path is printed. Exit status: 0 all written, 1 an input failed,\n"
                "2 usage error."},
    CommandSpec{"preview", kPreview, "print the picture as the phone will show it",
                "pelmora-cli preview [--auto [--fit] | --no-invert | --no-flip] BMP",
                "Prints the picture as the phone will show it, 28 lines of 72 characters:\n"
                "'#' dark, '.' clear. The options are those of convert; nothing is written;\n"
                "- reads the picture from standard input.",
                "Exit status: 0 printed, 1 the picture cannot be read, 2 usage error."},
    CommandSpec{"show", kShow, "check a stored-message file and print what it carries",
                "pelmora-cli show [--json] FILE.smi",
                "Checks a stored-message file against the layout and prints what it carries:\n"
                "service centre, sender, time stamps, concatenation, text and picture;\n"
                "- reads the file from standard input.",
                "Exit status: 0 the layout holds, 1 it does not (every difference is listed)\n"
                "or the file cannot be read, 2 usage error."},
};

}  // namespace

std::span<const OptionSpec> Options() {
    return kOptionTable;
}

std::span<const CommandSpec> CommandList() {
    return kCommandTable;
}

const CommandSpec* FindCommand(std::string_view name) {
    for (const CommandSpec& c : kCommandTable) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

std::string CommandNames() {
    std::string names;
    for (std::size_t i = 0; i < kCommandTable.size(); ++i) {
        if (i > 0) {
            names += i + 1 == kCommandTable.size() ? " or " : ", ";
        }
        names += kCommandTable[i].name;
    }
    return names;
}

}  // namespace cli
