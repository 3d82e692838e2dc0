// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Options.h"

#include <algorithm>
#include <array>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/MessageText.h"
#include "core/Failure.h"
#include "core/Translate.h"
#include "core/phone/Kannel.h"

namespace cli {
namespace {

using pelmora::N_;

// The commands that make a message from a picture, and those that talk to the phone.
constexpr unsigned kMessage = kConvert | kStore | kSend | kExport;
// preview reads a picture but makes no message, so it takes the options that say how to read a
// picture and none of those that set the text, the signature or the service centre.
constexpr unsigned kPicture = kMessage | kPreview;
constexpr unsigned kPhone = kStore | kSend | kFetch;
// send is left out because --time belongs to a message as received. --sender does have a meaning
// for send through Kannel, so its row adds kSend to this set by hand.
constexpr unsigned kStoredFields = kConvert | kStore | kExport;
// Comes to all seven bits of CommandSet, 127: kMessage gives convert, store, send and export,
// kPicture adds preview, and show and fetch are named here. A new command that is in none of these
// sets has to be added, or --quiet will not belong to it.
constexpr unsigned kAll = kPicture | kShow | kFetch;

// Written out once because two rows of kRelationTable use it, --auto against --no-invert and
// --auto against --no-flip; the user reads the same sentence for either.
constexpr std::string_view kAutoIsNotRaw = pelmora::N_(
    "--auto reads the picture as it looks; --no-invert and --no-flip are for the raw reading");

// Why a value cannot be used, or "".
std::string NumberProblem(const std::string& text, int min, int max) {
    // The test is WholeNumber itself, so a text accepted here also converts when it is read later
    // with the same bounds. With 0 to 255, "255" gives the empty string and "256", "-1" or "" give
    // the sentence below.
    if (WholeNumber(text, min, max)) {
        return {};
    }
    // The placeholders are numbered so that a translation can put them in another order. This
    // pattern has no quotation marks around {1} and is given QuotedName; the patterns of the
    // checks below write the marks themselves and are given EscapedName.
    return pelmora::Format(pelmora::Tr("{1} is not a number from {2} to {3}"),
                           pelmora::QuotedName(text), min, max);
}

// OptionSpec::check is a plain function pointer that receives only the value, so each range needs
// a small function of its own with the bounds inside. Folders count from 1, so "0" is refused
// here, though CheckSection accepts it.
std::string CheckFolder(const std::string& text) {
    return NumberProblem(text, 1, 999);
}

std::string CheckSection(const std::string& text) {
    return NumberProblem(text, 0, 999);
}

// The upper bound is the header's kMaxScale, which also fixes the largest PNG: 64 pixels for each
// of 72 columns and 28 rows. "64" passes, "65" and "0" do not.
std::string CheckScale(const std::string& text) {
    return NumberProblem(text, 1, kMaxScale);
}

// The reference travels in a single byte of the concatenation header, hence 255 as the highest.
// The help text of --reference states the same range in words and has to change along with these
// numbers.
std::string CheckReference(const std::string& text) {
    return NumberProblem(text, 0, 255);
}

// Accepts exactly the names of kViaTable, and the refusal lists them from the same table, so a new
// row there is accepted and named without a change here. The help text of --via, however, spells
// the names out itself.
std::string CheckVia(const std::string& text) {
    if (FindVia(text) != nullptr) {
        return {};
    }
    return pelmora::Format(pelmora::Tr("unknown way to send '{1}' ({2})"),
                           pelmora::EscapedName(text), ViaNames());
}

// The match is exact, so "PDU" is refused while "pdu" passes. Whether the format goes with the
// other options given, such as --to, is not decided here: the check sees one value alone.
std::string CheckFormat(const std::string& text) {
    if (FindExportFormat(text) != nullptr) {
        return {};
    }
    // Only the joining word is passed, so sendingOnly stays false and the list holds every format:
    // "pdu, at or gammu".
    return pelmora::Format(pelmora::Tr("unknown format '{1}' ({2})"), pelmora::EscapedName(text),
                           ExportFormatNames(pelmora::Tr("or")));
}

// EncodingNamed decides which names count, but the refusal below and the help of --encoding list
// them literally. A new encoding needs all three changed, unlike a new row in the via or format
// table.
std::string CheckEncoding(const std::string& text) {
    if (EncodingNamed(text)) {
        return {};
    }
    return pelmora::Format(pelmora::Tr("unknown encoding '{1}' (auto, latin1 or ucs2)"),
                           pelmora::EscapedName(text));
}

// Zero is refused, so a part is given at least one second. The upper limit comes from the Kannel
// code's own header, which keeps the option and the code that uses the time from drifting apart.
std::string CheckKannelTimeout(const std::string& text) {
    return NumberProblem(text, 1, pelmora::phone::kKannelTimeoutMax);
}

// The order of the rows is the order in which ViaNames lists them. FindVia hands out pointers to
// these elements, which stay valid because the array is constant and lives as long as the program.
const std::array kViaTable = {
    ViaSpec{"phone", Via::Phone},
    ViaSpec{"smsd", Via::Smsd},
    ViaSpec{"kannel", Via::Kannel},
};

// The third value is `sends`: true for pdu and at, which write PDUs addressed to a recipient,
// false for gammu, which writes the message as received. ExportFormatNames filters on it, and the
// row order is the order of its list.
const std::array kFormatTable = {
    ExportFormatSpec{"pdu", ExportFormat::Pdu, true},
    ExportFormatSpec{"at", ExportFormat::At, true},
    ExportFormatSpec{"gammu", ExportFormat::Gammu, false},
};

// Rows are filled by position, so a new field in OptionSpec belongs at its end or every row
// shifts. A value goes to `text`, a flag to `flag`, a repeatable option to `values`; the others
// stay null. -O has two rows with separate command sets, as only fetch requires it, so a name
// alone does not identify a row. "-n,--no-clobber" holds two spellings in one name. --to is not
// marked as required: send also takes --to-file, and a gammu export has no recipient. Texts are
// only marked by N_ and are translated when shown.
const std::array kOptionTable = {
    OptionSpec{"--text", "TEXT",
               N_("the message text (UTF-8): in ISO-8859-1 at most 99 characters,\n"
                  "a line break counting two (121 without a signature); any other\n"
                  "text in Unicode, at most 38 (60 without a signature)"),
               kMessage, &Arguments::text, nullptr, nullptr, true},
    OptionSpec{"--text-file", "FILE",
               N_("the message text from a file (one final line break dropped;\n"
                  "- reads standard input)\n"
                  "Without either, the message carries only the signature."),
               kMessage, &Arguments::textFile},
    OptionSpec{"--encoding", "NAME",
               N_("the text item: auto (ISO-8859-1 when the text fits it, else\n"
                  "Unicode; the default), latin1 (refuse what does not fit) or\n"
                  "ucs2 (always Unicode)"),
               kMessage, &Arguments::encoding, nullptr, &CheckEncoding},
    OptionSpec{"--transliterate", "[=RULE]",
               N_("write the text in Latin letters first, with ICU's\n"
                  "transliterator (default rule Russian-Latin/BGN), into the\n"
                  "ISO-8859-1 text"),
               kMessage, &Arguments::transliterate},
    OptionSpec{"--no-invert", "",
               N_("keep the bits as stored (by default every pixel is inverted)"), kPicture,
               nullptr, &Arguments::noInvert},
    OptionSpec{"--no-flip", "", N_("keep the rows in file order (by default they are reversed)"),
               kPicture, nullptr, &Arguments::noFlip},
    OptionSpec{"--auto", "",
               N_("read the picture as an image viewer shows it (BMP of any\n"
                  "kind, PNG, GIF, JPEG): dark pixels become set pixels.\n"
                  "Without it a PNG, GIF or JPEG is refused."),
               kPicture, nullptr, &Arguments::autoDecode},
    OptionSpec{"--fit", "",
               N_("with --auto: scale any size to fit 72x28, centred on white,\ndithered"),
               kPicture, nullptr, &Arguments::fit},
    OptionSpec{"--signature", "TEXT",
               N_("the signature after the text and a space (default: the\n"
                  "build's web address after a slash)"),
               kMessage, &Arguments::signature, nullptr, nullptr, true},
    OptionSpec{"--no-signature", "",
               N_("no signature: the text may take all 121 characters (60 in\n"
                  "Unicode)"),
               kMessage, nullptr, &Arguments::noSignature},
    OptionSpec{"--smsc", "NUMBER",
               N_("the service centre: for convert, store and a gammu export the\n"
                  "one the stored message names (11 or 12 digits, international;\n"
                  "default the build's); for send and a pdu or at export the one\n"
                  "to send through (default the phone's own)"),
               kMessage, &Arguments::smsc},
    OptionSpec{"--sender", "NUMBER",
               N_("the stored message's sender, 5 or 6 digits, + in front for an\n"
                  "international number (default 000555); for send through\n"
                  "Kannel, the number it sends from (default its sendsms-user's)"),
               kStoredFields | kSend, &Arguments::sender},
    OptionSpec{"--time", "TIME",
               N_("the records' time stamps: now, or YYYY-MM-DDTHH:MM:SS in the\n"
                  "computer's time zone or followed by Z or a zone such as +04:00\n"
                  "or -05:30; the records are a second apart (default\n"
                  "2003-04-24T14:33:22+04:00)"),
               kStoredFields, &Arguments::time},
    OptionSpec{"--to",
               "NUMBER",
               N_("the recipient's number, + in front for an international one;\n"
                  "send takes it any number of times"),
               kSend | kExport,
               nullptr,
               nullptr,
               nullptr,
               false,
               0,
               {},
               &Arguments::to},
    OptionSpec{"--to-file", "FILE",
               N_("more recipients, one number a line (# starts a comment);\n"
                  "every number is checked before anything is sent, and one\n"
                  "listed twice is sent to once"),
               kSend, &Arguments::toFile},
    OptionSpec{"--reference", "N",
               N_("the concatenation reference the parts carry, 0 to 255\n"
                  "(default: the one after the last used, kept in\n"
                  "$XDG_STATE_HOME/pelmora)"),
               kSend | kExport, &Arguments::reference, nullptr, &CheckReference},
    OptionSpec{"--via", "NAME",
               N_("phone: through the phone gammu is set up for (the default);\n"
                  "smsd: into gammu-smsd's queue, which its daemon sends;\n"
                  "kannel: to Kannel's smsbox"),
               kSend, &Arguments::via, nullptr, &CheckVia},
    OptionSpec{"--smsdrc", "FILE", N_("with --via smsd: the daemon's configuration file"), kSend,
               &Arguments::smsdrc},
    OptionSpec{"--journal", "FILE",
               N_("note each recipient in FILE as it is handed over; the same\n"
                  "command again skips those already done"),
               kSend, &Arguments::journal},
    OptionSpec{"--resend-uncertain", "",
               N_("with --journal: send again to a recipient whose hand-over\n"
                  "was cut off (by default it is reported, not sent twice)"),
               kSend, nullptr, &Arguments::resendUncertain},
    OptionSpec{"--kannel", "URL",
               N_("with --via kannel: smsbox's sendsms, such as\n"
                  "http://127.0.0.1:13013/cgi-bin/sendsms (http or https)"),
               kSend, &Arguments::kannel},
    OptionSpec{"--kannel-credentials", "FILE",
               N_("the sendsms-user's username=... and password=... lines, in a\n"
                  "file only you may read (chmod 600); without it\n"
                  "PELMORA_KANNEL_USER and PELMORA_KANNEL_PASSWORD"),
               kSend, &Arguments::kannelCredentials},
    OptionSpec{"--kannel-timeout", "SECONDS",
               N_("how long one part may take, its connection included, before\n"
                  "the recipient is reported failed (default 30)"),
               kSend, &Arguments::kannelTimeout, nullptr, &CheckKannelTimeout},
    OptionSpec{"--format", "FORMAT",
               N_("pdu: the three SMS-SUBMIT PDUs in hexadecimal, one a line;\n"
                  "at: the same as AT+CMGF=0 and AT+CMGS commands for a modem;\n"
                  "gammu: gammu's SMS backup, for gammu restoresms or addsms"),
               kExport, &Arguments::format, nullptr, &CheckFormat, false, kExport,
               N_("choose what to write: --format")},
    OptionSpec{"--folder", "N",
               N_("the phone's SMS folder as gammu numbers them (gammu\n"
                  "getsmsfolders); default the first inbox, for export 1,\n"
                  "for fetch every folder"),
               kStore | kExport | kFetch, &Arguments::folder, nullptr, &CheckFolder},
    OptionSpec{"--gammurc", "FILE",
               N_("the gammu configuration (default: where gammu looks,\n"
                  "~/.gammurc, /etc/gammurc)"),
               kPhone, &Arguments::gammurc},
    OptionSpec{"--section", "N", N_("the configuration's section [gammuN] (default [gammu])"),
               kPhone, &Arguments::section, nullptr, &CheckSection},
    OptionSpec{"-o", "OUT",
               N_("the output file (convert: one input; export: else printed);\n"
                  "- writes to standard output"),
               kConvert | kExport, &Arguments::output},
    OptionSpec{"-O", "DIR", N_("the output folder: each input's name with .smi"), kConvert,
               &Arguments::outputDir},
    OptionSpec{"-O", "DIR", N_("the folder the messages go into, each as a .smi file"), kFetch,
               &Arguments::outputDir, nullptr, nullptr, false, kFetch,
               N_("name the folder to write the messages into: -O DIR")},
    OptionSpec{"-n,--no-clobber", "",
               N_("keep an output file that exists (by default it is replaced,\n"
                  "as the window does)"),
               kConvert, nullptr, &Arguments::noClobber},
    OptionSpec{"--png", "FILE",
               N_("draw the phone's screen into a PNG instead: the screen's\n"
                  "orange, set pixels dark; - writes to standard output"),
               kPreview, &Arguments::png},
    OptionSpec{"--scale", "N",
               N_("with --png: N by N pixels for each of the picture's (default 4)"), kPreview,
               &Arguments::scale, nullptr, &CheckScale},
    OptionSpec{"--json", "", N_("print it as one JSON object"), kShow, nullptr, &Arguments::json},
    OptionSpec{"--verbose", "", N_("for a file that is not a stored message: every failed check"),
               kShow, nullptr, &Arguments::verbose},
    OptionSpec{"-q,--quiet", "",
               N_("print only errors: no written paths, progress, notes or report\n"
                  "(show: only the exit status)"),
               kAll, nullptr, &Arguments::quiet},
};

// A row with true works one way: --scale needs --png, but --png stands alone. A row with false
// holds both ways, so each pair appears once. Rows combine: --kannel-timeout needs --kannel, which
// needs --via; and --fit can never go with --no-flip, since it needs --auto, which excludes that
// flag. A row names options, not values, so it can ask for --via but cannot say which way was
// chosen; the sentence shown to the user says that.
const std::array kRelationTable = {
    OptionRelation{"--text", "--text-file", false,
                   N_("give the text with --text or with --text-file, not both")},
    OptionRelation{
        "--transliterate", "--encoding", false,
        N_("--transliterate writes the ISO-8859-1 text: give it or --encoding, not both")},
    OptionRelation{"--fit", "--auto", true, N_("--fit works with --auto only")},
    OptionRelation{"--auto", "--no-invert", false, kAutoIsNotRaw},
    OptionRelation{"--auto", "--no-flip", false, kAutoIsNotRaw},
    OptionRelation{"-o", "-O", false, N_("give -o or -O, not both")},
    OptionRelation{"--signature", "--no-signature", false,
                   N_("give --signature or --no-signature, not both")},
    OptionRelation{"--scale", "--png", true,
                   N_("--scale is the size of --png's pixels: give --png")},
    OptionRelation{"--smsdrc", "--via", true, N_("--smsdrc is gammu-smsd's: give --via smsd")},
    OptionRelation{"--resend-uncertain", "--journal", true,
                   N_("--resend-uncertain reads what the journal says: give --journal FILE")},
    OptionRelation{"--kannel", "--via", true,
                   N_("--kannel is for --via kannel: give --via kannel")},
    OptionRelation{"--kannel-credentials", "--kannel", true,
                   N_("--kannel-credentials is for Kannel: give --via kannel --kannel URL")},
    OptionRelation{"--kannel-timeout", "--kannel", true,
                   N_("--kannel-timeout is for Kannel: give --via kannel --kannel URL")},
};

// Each row ties a name to its bit in CommandSet, and that bit is what the `commands` and
// `requiredBy` sets of kOptionTable are compared with, so no two rows may share one. The row order
// is the order of CommandNames. The synopsis and the exit statuses in the closing text are written
// by hand: a new option in kOptionTable does not appear in the synopsis by itself, and the
// statuses must agree with what the `run` function returns.
const std::array kCommandTable = {
    CommandEntry{"convert", kConvert, &Convert, N_("write stored-message files from pictures"),
                 N_("pelmora-cli convert [--text TEXT | --text-file FILE]\n"
                    "                           [--encoding NAME | --transliterate[=RULE]]\n"
                    "                           [--auto [--fit] | --no-invert | --no-flip]\n"
                    "                           [FIELDS] [-o OUT | -O DIR] [-n] [-q] BMP..."),
                 N_("Writes one 544-byte stored-message file for each picture; - reads one from\n"
                    "standard input."),
                 N_("FIELDS are --smsc, --sender, --time and --signature or --no-signature;\n"
                    "without them the file is byte for byte the same as the window writes.\n"
                    "Without -o or -O the file is named after the date and time, such as\n"
                    "24.04.2003-14.33.24-out.smi, in the current folder (-2, -3, ... are added\n"
                    "when that name is taken). An output is never one of the inputs. Each\n"
                    "written path is printed. Exit status: 0 all written, 1 an input failed,\n"
                    "2 usage error.")},
    CommandEntry{"preview", kPreview, &Preview, N_("print the picture as the phone will show it"),
                 N_("pelmora-cli preview [--auto [--fit] | --no-invert | --no-flip]\n"
                    "                           [--png FILE [--scale N]] [-q] BMP"),
                 N_("Prints the picture as the phone will show it, 28 lines of 72 characters:\n"
                    "'#' dark, '.' clear; with --png it draws the phone's screen into a PNG file\n"
                    "instead. The options are those of convert; - reads the picture from\n"
                    "standard input."),
                 N_("Exit status: 0 printed, 1 the picture cannot be read or the PNG written,\n"
                    "2 usage error.")},
    CommandEntry{"show", kShow, &Show, N_("check a stored-message file and print what it carries"),
                 N_("pelmora-cli show [--json] [--verbose] [-q] FILE.smi"),
                 N_("Checks a stored-message file against the layout and prints what it carries:\n"
                    "service centre, sender, time stamps, concatenation, text and picture;\n"
                    "- reads the file from standard input."),
                 N_("What export writes (PDU lines, AT commands, a gammu backup, also\n"
                    "gammu-smsd's .smsbackup files) is read back the same way, told by its\n"
                    "content; a field that format does not hold is none (null in the JSON).\n"
                    "A file that is not a stored message at all is said to be so in two lines,\n"
                    "with the number of checks it fails; --verbose lists them.\n"
                    "Exit status: 0 the layout holds, 1 it does not (every difference is listed)\n"
                    "or the file cannot be read, 2 usage error.")},
    CommandEntry{"store", kStore, &Store, N_("put messages into the phone's memory, as received"),
                 N_("pelmora-cli store [convert's options] [FIELDS]\n"
                    "                         [--gammurc FILE] [--section N] [--folder N]\n"
                    "                         BMP... | FILE.smi..."),
                 N_("Puts each picture message into the phone as the three parts of one received\n"
                    "message, through gammu, so that the phone lists it and it can be forwarded\n"
                    "from there. A picture is converted first; a .smi file goes as it is, after\n"
                    "the checks of show. Several files go in one connection to the phone."),
                 N_("One line per part on standard error, the folder and locations at the end;\n"
                    "with several files one line a file and a summary instead, and a file that\n"
                    "fails is reported while the others go on.\n"
                    "Exit status: 0 stored, 1 an input or the phone failed, 2 usage error.")},
    CommandEntry{
        "send", kSend, &Send, N_("send the message through the phone or a gateway"),
        N_("pelmora-cli send --to NUMBER... | --to-file FILE\n"
           "                        [convert's options] [--smsc NUMBER]\n"
           "                        [--signature TEXT | --no-signature]\n"
           "                        [--reference N] [--journal FILE [--resend-uncertain]]\n"
           "                        [--gammurc FILE] [--section N]\n"
           "                        [--via smsd --smsdrc FILE] BMP | FILE.smi\n"
           "       pelmora-cli send --to NUMBER... | --to-file FILE --via kannel\n"
           "                        --kannel URL [--kannel-credentials FILE]\n"
           "                        [--kannel-timeout SECONDS] [--sender NUMBER]\n"
           "                        [convert's options] BMP | FILE.smi"),
        N_("Sends the picture message through gammu as one concatenated message of three\n"
           "parts (8-bit data, port 5514), through the phone's own service centre unless\n"
           "--smsc names one, to each recipient in turn over one connection; or hands it\n"
           "to gammu-smsd's queue, or to Kannel's smsbox, which takes each part as it is.\n"
           "Each message carries a fresh concatenation reference. A part that fails is\n"
           "never sent again."),
        N_("For one recipient a line per part on standard error; for more a bar on a\n"
           "terminal. A line per recipient with its message references or queue id, and\n"
           "a summary. Exit status: 0 all sent, 1 an input, the phone or any recipient\n"
           "failed, 2 usage error.")},
    CommandEntry{"export", kExport, &Export,
                 N_("write the message as PDUs, modem commands or a gammu backup"),
                 N_("pelmora-cli export --format pdu|at|gammu [--to NUMBER]\n"
                    "                          [--reference N] [convert's options] [FIELDS]\n"
                    "                          [--folder N] [-o OUT] BMP | FILE.smi"),
                 N_("Writes the message for other tools: the SMS-SUBMIT PDUs that send it (pdu,\n"
                    "at; these need --to), or gammu's SMS backup of the received message (gammu),\n"
                    "which gammu restoresms and gammu addsms put into a phone."),
                 N_("Without -o it is printed. Exit status: 0 written, 1 an input failed, 2 usage\n"
                    "error.")},
    CommandEntry{
        "fetch", kFetch, &Fetch, N_("read the phone's picture messages into .smi files"),
        N_("pelmora-cli fetch [--gammurc FILE] [--section N] [--folder N] [-q]\n"
           "                         -O DIR"),
        N_("Reads every picture message the phone holds (every folder, or the one given),\n"
           "with its parts linked as gammu links them, and writes each as a stored-message\n"
           "file into DIR, under a name of its own that no file there has yet. The phone\n"
           "keeps its messages."),
        N_("One line a message on standard error, a summary at the end. A message of\n"
           "which parts are missing is named with them and not written: a stored\n"
           "message holds all three. One that does not fit a stored message (another\n"
           "sender's length, other coding) is named with the reason.\n"
           "Exit status: 0 read (and every complete message written), 1 the phone or a\n"
           "write failed, 2 usage error.")},
};

}  // namespace

// Takes ASCII digits and nothing else: "+5", "-1", " 5" and "0x5" all give nullopt, while "007"
// gives 7. As no sign is read, a result is never negative, whatever `min` is.
std::optional<int> WholeNumber(std::string_view text, int min, int max) {
    // Without this test the loop would not run, the value would stay 0, and an empty text would
    // pass as zero wherever `min` is 0, as it is for --reference and --section.
    if (text.empty()) {
        return std::nullopt;
    }
    // Wider than int on purpose: the value is held at max + 1 at most, and ten times that plus a
    // digit still fits even when `max` is the largest int.
    long long value = 0;
    for (const char c : text) {
        // A direct comparison depends on no locale and is well defined for bytes above 127, which
        // may be negative as char and must not be handed to isdigit as they are.
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Once past the limit the value sticks at max + 1, however many digits follow. With max
        // 255, "2569" runs 2, 25, 256, then 2569 cut back to 256, which the range test refuses.
        // The 1LL makes the addition itself happen in long long, so the largest int as `max` does
        // not overflow either.
        value = std::min<long long>(value * 10 + (c - '0'), max + 1LL);  // no overflow
    }
    // The range is tested only after the last digit, because a number may still be below `min`
    // halfway: with min 10, "12" passes through 1.
    if (value < min || value > max) {
        return std::nullopt;
    }
    // The cast loses nothing, since the value now lies between two ints.
    return static_cast<int>(value);
}

// The result is null for an unknown name, which CheckVia turns into its refusal; a caller with an
// unchecked name has to test for it. The pointer refers to the table and is not the caller's to
// free.
const ViaSpec* FindVia(std::string_view name) {
    // The loop variable has to stay a reference: its address is returned, and the address of a
    // copy would dangle as soon as the function ends.
    for (const ViaSpec& v : kViaTable) {
        if (v.name == name) {
            return &v;
        }
    }
    return nullptr;
}

// Gives "phone, smsd or kannel" with the present table. The word "or" is translated at each call,
// so the list follows the language in force at that moment.
std::string ViaNames() {
    std::string names;
    for (std::size_t i = 0; i < kViaTable.size(); ++i) {
        // The separator is chosen by position and put before the name: nothing for the first, " or
        // " for the last, a comma otherwise. The first position is tested first, so a table of one
        // row would give its bare name. The parentheses are needed because + binds tighter than
        // ?:, and without them only the comma branch would get a name after it.
        names += (i == 0                      ? ""
                  : i + 1 == kViaTable.size() ? " " + pelmora::Tr("or") + " "
                                              : ", ") +
                 std::string(kViaTable[i].name);
    }
    return names;
}

// The span is a view of the constant table, not a copy, so it can be kept for as long as the
// program runs.
std::span<const ExportFormatSpec> ExportFormats() {
    return kFormatTable;
}

// Works like FindVia, with null for an unknown name. The entry found gives both the enum value and
// `sends`, so a caller need not work out from the name whether a recipient is needed.
const ExportFormatSpec* FindExportFormat(std::string_view name) {
    for (const ExportFormatSpec& f : kFormatTable) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

// The caller supplies the joining word, already translated, so the same list can end in another
// word than "or". The spaces around it are added here and must not be part of `last`.
std::string ExportFormatNames(std::string_view last, bool sendingOnly) {
    // The names are gathered before they are joined, because the joining word goes before the last
    // name that is actually listed. Counting rows of the whole table would be wrong with
    // sendingOnly: "at" is second of three there, but last of the two chosen.
    std::vector<std::string_view> chosen;
    for (const ExportFormatSpec& f : kFormatTable) {
        // Without sendingOnly every row passes; with it only pdu and at do, which gives "pdu or
        // at".
        if (f.sends || !sendingOnly) {
            chosen.push_back(f.name);
        }
    }
    std::string names;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (i > 0) {
            // `last` becomes a std::string first, since a string_view cannot be joined to a string
            // with + in the standards up to C++23. Both outcomes of the choice are then one string
            // type.
            names += i + 1 == chosen.size() ? " " + std::string(last) + " " : ", ";
        }
        names += chosen[i];
    }
    return names;
}

// The rows come in table order, so a reader that stops at the first broken relation reports the
// earliest one in the table.
std::span<const OptionRelation> OptionRelations() {
    return kRelationTable;
}

// Both rows of -O are in this span. To find the option a command means, a reader has to compare
// the `commands` bits as well as the name.
std::span<const OptionSpec> Options() {
    return kOptionTable;
}

std::span<const CommandEntry> CommandList() {
    return kCommandTable;
}

// Only the full name matches, so "conv" gives null just as an unknown word does. The entry found
// carries the function to run and the bit that selects the command's options.
const CommandEntry* FindCommand(std::string_view name) {
    for (const CommandEntry& c : kCommandTable) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

// Gives "convert, preview, show, store, send, export or fetch", built from the table so that a new
// command appears without a change here.
std::string CommandNames() {
    std::string names;
    for (std::size_t i = 0; i < kCommandTable.size(); ++i) {
        if (i > 0) {
            // Reached only from the second name on. For the seventh of seven, i is 6 and i + 1
            // equals the table's size, so "or" takes the place of the comma.
            names += i + 1 == kCommandTable.size() ? " " + pelmora::Tr("or") + " " : ", ";
        }
        names += kCommandTable[i].name;
    }
    return names;
}

}  // namespace cli
