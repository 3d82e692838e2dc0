// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MoCatalogue.h"

#include <cstdint>
#include <cstdlib>

#include "core/FileIo.h"
#include "core/FilePath.h"
#include "core/ReadFile.h"
#include "core/Translate.h"

namespace pelmora {
namespace {

// Word reads the low byte first, so a file that begins DE 12 04 95 gives kMagic, and one written
// in the opposite byte order gives kMagicSwapped.
constexpr std::uint32_t kMagic = 0x950412deU;
constexpr std::uint32_t kMagicSwapped = 0xde120495U;
constexpr std::size_t kHeaderSize = 28;
constexpr std::uint64_t kLargestCatalogue = 16U << 20U;
constexpr int kDeepestRule = 32;  // Plural-Forms nests a few levels; more is a hostile file

// Builds the number by shifts, so the result depends on neither the machine's byte order nor
// alignment. With swapped set the first byte is the highest: 00 00 00 1C gives 28. Nothing is
// checked here; the caller must know that four bytes exist at this offset.
std::uint32_t Word(std::string_view bytes, std::size_t at, bool swapped) {
    std::uint32_t w = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        // Going through unsigned char keeps bytes of 0x80 and above from being sign-extended into
        // the higher bits.
        const auto b = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k]));
        w |= swapped ? b << (8U * (3 - k)) : b << (8U * k);
    }
    return w;
}

// Plural-Forms' C expression over n, evaluated as it is read; nullopt when it is not one.
class PluralExpression {
public:
    // Only a view of the text is kept, so the text must outlive the object. Reading moves at_
    // forward and nothing resets it, so each object serves for one call of Value.
    PluralExpression(std::string_view text, unsigned long n) : text_(text), n_(n) {}

    // The whole text must be used up: "n 1" reads n and is then refused for what is left over.
    std::optional<unsigned long> Value() {
        const std::optional<unsigned long> v = Conditional(0);
        Blanks();
        if (!v || at_ != text_.size()) {
            return std::nullopt;
        }
        return v;
    }

private:
    void Blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }
    // Skips blanks, then steps past the token if it comes next. On false only the blanks have been
    // passed, so a caller can try another token at the same place.
    bool Take(std::string_view token) {
        Blanks();
        if (text_.substr(at_, token.size()) != token) {
            return false;
        }
        // "<" is not the start of "<=", nor "!" of "!=".
        if (token.size() == 1 && at_ + 1 < text_.size() && text_[at_ + 1] == '=' &&
            (token == "<" || token == ">" || token == "!" || token == "=")) {
            return false;
        }
        if ((token == "|" || token == "&") && at_ + 1 < text_.size() &&
            text_[at_ + 1] == token[0]) {
            return false;
        }
        at_ += token.size();
        return true;
    }

    using Number = std::optional<unsigned long>;

    // Each branch is itself a conditional, which makes the operator group to the right as in C:
    // "n==1 ? 0 : n==2 ? 1 : 2" with n = 2 gives 1. The depth grows with each branch, so a long
    // chain cannot exhaust the stack.
    Number Conditional(int depth) {
        if (depth > kDeepestRule) {
            return std::nullopt;
        }
        const Number test = Or(depth);
        if (!test || !Take("?")) {
            return test;
        }
        // Both branches are read whatever the test gave, because the position has to move past
        // them; the choice comes at the end.
        const Number yes = Conditional(depth + 1);
        if (!yes || !Take(":")) {
            return std::nullopt;
        }
        const Number no = Conditional(depth + 1);
        if (!no) {
            return std::nullopt;
        }
        return *test != 0 ? yes : no;
    }
    // From here down each method reads operands through the next one, which binds tighter: Or,
    // And, Equality, Relation, Sum, Product, Unary. The loops group equal operators to the left
    // and pass depth on unchanged, since they do not nest.
    Number Or(int depth) {
        Number v = And(depth);
        while (v && Take("||")) {
            // The right side is read even when the left already settles the answer, or its text
            // would be left over and the expression refused.
            const Number r = And(depth);
            v = r ? Number(*v != 0 || *r != 0 ? 1 : 0) : std::nullopt;
        }
        return v;
    }
    Number And(int depth) {
        Number v = Equality(depth);
        while (v && Take("&&")) {
            const Number r = Equality(depth);
            v = r ? Number(*v != 0 && *r != 0 ? 1 : 0) : std::nullopt;
        }
        return v;
    }
    Number Equality(int depth) {
        Number v = Relation(depth);
        while (v) {
            const bool equal = Take("==");
            if (!equal && !Take("!=")) {
                break;
            }
            const Number r = Relation(depth);
            // equal is false when "!=" was taken, so the comparison is inverted: for 2 != 3, *v ==
            // *r is false, which matches equal and gives 1.
            v = r ? Number((*v == *r) == equal ? 1 : 0) : std::nullopt;
        }
        return v;
    }
    Number Relation(int depth) {
        Number v = Sum(depth);
        while (v) {
            int op = 0;
            if (Take("<=")) {
                op = 1;
            } else if (Take(">=")) {
                op = 2;
            } else if (Take("<")) {
                op = 3;
            } else if (Take(">")) {
                op = 4;
            } else {
                break;
            }
            const Number r = Sum(depth);
            if (!r) {
                return std::nullopt;
            }
            const bool holds = op == 1   ? *v <= *r
                               : op == 2 ? *v >= *r
                               : op == 3 ? *v < *r
                                         : *v > *r;
            // The result is a number that the next round may compare again, as in C: 3 > 2 > 1
            // becomes 1 > 1, which is 0.
            v = holds ? 1 : 0;
        }
        return v;
    }
    Number Sum(int depth) {
        Number v = Product(depth);
        while (v) {
            const bool plus = Take("+");
            if (!plus && !Take("-")) {
                break;
            }
            const Number r = Product(depth);
            // The arithmetic is unsigned, so n - 1 with n = 0 wraps to the largest unsigned long
            // instead of going negative.
            v = r ? Number(plus ? *v + *r : *v - *r) : std::nullopt;
        }
        return v;
    }
    Number Product(int depth) {
        Number v = Unary(depth);
        while (v) {
            char op = 0;
            if (Take("*")) {
                op = '*';
            } else if (Take("/")) {
                op = '/';
            } else if (Take("%")) {
                op = '%';
            } else {
                break;
            }
            const Number r = Unary(depth);
            if (!r) {
                return std::nullopt;
            }
            // A division by zero gives 0 rather than a crash.
            v = op == '*' ? *v * *r : *r == 0 ? 0 : op == '/' ? *v / *r : *v % *r;
        }
        return v;
    }
    // Each "!" and each "(" goes one level deeper, so the depth test bounds the recursion for
    // input such as a long run of brackets.
    Number Unary(int depth) {
        if (depth > kDeepestRule) {
            return std::nullopt;
        }
        if (Take("!")) {
            const Number v = Unary(depth + 1);
            return v ? Number(*v == 0 ? 1 : 0) : std::nullopt;
        }
        if (Take("(")) {
            const Number v = Conditional(depth + 1);
            // A bracket left open makes the whole expression invalid.
            return v && Take(")") ? v : std::nullopt;
        }
        Blanks();
        if (at_ < text_.size() && text_[at_] == 'n') {
            ++at_;
            return n_;
        }
        unsigned long number = 0;
        const std::size_t start = at_;
        // Nine digits at most, 999999999, fit even a 32-bit unsigned long. A tenth digit stays
        // unread, and the expression is then refused.
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9' && at_ - start < 9) {
            number = number * 10 + static_cast<unsigned long>(text_[at_] - '0');
            ++at_;
        }
        return at_ > start ? Number(number) : std::nullopt;
    }

    std::string_view text_;
    unsigned long n_;
    std::size_t at_ = 0;
};

// "nplurals=3; plural=(n%10==1 ? 0 : 1);" from the header's Plural-Forms line.
bool ReadPluralForms(std::string_view header, unsigned long& forms, std::string& plural) {
    const std::size_t line = header.find("Plural-Forms:");
    if (line == std::string_view::npos) {
        return true;  // the English rule stands
    }
    // 13 is the length of "Plural-Forms:". The value is cut at the line's end so that later header
    // lines cannot supply the keys looked for below.
    std::string_view value = header.substr(line + 13);
    value = value.substr(0, value.find('\n'));
    const std::size_t count = value.find("nplurals=");
    const std::size_t rule = value.find("plural=", count == std::string_view::npos ? 0 : count + 9);
    if (count == std::string_view::npos || rule == std::string_view::npos) {
        return false;
    }
    // At most three characters are read, and strtoul stops at the first non-digit: "3; " gives 3.
    // No digit gives 0, which the range check refuses. The copy supplies the terminating null that
    // a view lacks.
    const unsigned long n =
        std::strtoul(std::string(value.substr(count + 9, 3)).c_str(), nullptr, 10);
    std::string_view expression = value.substr(rule + 7);
    expression = expression.substr(0, expression.find(';'));
    // A trial with n = 1 is enough to check the syntax: both branches and both operands are read
    // whatever their values, so a rule that reads for one n reads for every n. Whether the result
    // is below nplurals is left to FindPlural.
    if (n < 1 || n > 6 || !PluralExpression(expression, 1).Value()) {
        return false;
    }
    // The outputs change only once both parts have passed, and the rule is copied because the view
    // points into the file's bytes.
    forms = n;
    plural = std::string(expression);
    return true;
}

// Gives at least one part, an empty one for empty text, so Find may call front() without a test.
// "a\0b" gives "a" and "b".
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t end = text.find('\0');
        parts.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(end + 1);
    }
}

// "ru_RU.UTF-8@latin": the name without its codeset and modifier, then the language alone.
void AddWithLanguage(std::string_view name, std::vector<std::string>& out) {
    // The cut comes before the test, so "C.UTF-8" becomes "C" and adds nothing.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || IsPlainLocale(name)) {
        return;
    }
    const std::string full(name);
    const std::string language(name.substr(0, name.find('_')));
    // The fuller name goes first and so is preferred: "ru_RU" adds "ru_RU", then "ru". A bare "ru"
    // makes both the same, and the search for duplicates keeps one.
    for (const std::string& wanted : {full, language}) {
        bool known = false;
        for (const std::string& s : out) {
            known = known || s == wanted;
        }
        if (!known) {
            out.push_back(wanted);
        }
    }
}

}  // namespace

// Checks the header, then the two tables, then each text's bounds, and each step relies on the one
// before because Word does no checking. The result owns copies, so bytes may go away afterwards.
Result<MoCatalogue> MoCatalogue::Parse(std::string_view bytes, const std::string& nameUtf8) {
    const auto refuse = [&](const std::string& why) {
        return InvalidContent(nameUtf8, "it is not a message catalogue: " + why);
    };
    if (bytes.size() < kHeaderSize) {
        return refuse("it is too short");
    }
    const std::uint32_t magic = Word(bytes, 0, false);
    if (magic != kMagic && magic != kMagicSwapped) {
        return refuse("it does not begin as one");
    }
    const bool swapped = magic == kMagicSwapped;
    // The high half of the word is the major version, where 0 and 1 are accepted; the minor
    // version in the low half is ignored.
    if ((Word(bytes, 4, swapped) >> 16U) > 1) {
        return refuse("its format is newer than this program reads");
    }
    // Held in 64 bits so that the sums below cannot wrap: the largest 32-bit count times 8 stays
    // under 2^35.
    const std::uint64_t count = Word(bytes, 8, swapped);
    const std::uint64_t originals = Word(bytes, 12, swapped);
    const std::uint64_t translations = Word(bytes, 16, swapped);
    const std::uint64_t size = bytes.size();
    // Each table entry takes 8 bytes, a length and then an offset. Once this passes, the text
    // lambda can read any entry with k below count.
    if (originals + count * 8 > size || translations + count * 8 > size) {
        return refuse("its tables lie outside it");
    }
    const auto text = [&](std::uint64_t table, std::uint64_t k) -> std::optional<std::string_view> {
        const std::uint64_t length = Word(bytes, table + k * 8, swapped);
        const std::uint64_t offset = Word(bytes, table + k * 8 + 4, swapped);
        if (offset + length > size) {
            return std::nullopt;
        }
        return bytes.substr(offset, length);
    };
    MoCatalogue catalogue;
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::optional<std::string_view> original = text(originals, k);
        const std::optional<std::string_view> translated = text(translations, k);
        if (!original || !translated) {
            return refuse("a text lies outside it");
        }
        // The empty msgid carries the catalogue's header, which is used for its plural rule and
        // not stored as a text.
        if (original->empty()) {
            if (!ReadPluralForms(*translated, catalogue.forms_, catalogue.plural_)) {
                return refuse("its Plural-Forms line is not one gettext reads");
            }
            continue;
        }
        if (original->find('\x04') != std::string_view::npos) {
            continue;  // a text in a context: the programs ask for none
        }
        // A plural's msgid is "singular\0plural"; the singular finds it.
        catalogue.texts_[std::string(original->substr(0, original->find('\0')))] =
            Split(*translated);
    }
    return catalogue;
}

// The pointer refers to a string inside the catalogue and is good only while that entry exists. An
// empty translation counts as none, so the caller gets nullptr for it just as for an unknown text.
const std::string* MoCatalogue::Find(std::string_view text) const {
    const auto found = texts_.find(std::string(text));
    if (found == texts_.end() || found->second.front().empty()) {
        return nullptr;
    }
    return &found->second.front();
}

const std::string* MoCatalogue::FindPlural(std::string_view singular, unsigned long n) const {
    const auto found = texts_.find(std::string(singular));
    if (found == texts_.end()) {
        return nullptr;
    }
    // The rule is evaluated anew for each n. With "n%10==1 ? 0 : 1", 21 picks form 0 and 5 picks
    // form 1.
    const std::optional<unsigned long> form = PluralExpression(plural_, n).Value();
    // The index must lie below both the declared number of forms and the number of strings this
    // entry really has; the size test has to come before the indexing.
    if (!form || *form >= forms_ || *form >= found->second.size() || found->second[*form].empty()) {
        return nullptr;
    }
    return &found->second[*form];
}

// Takes a colon-separated list in order of preference: "de:fr_FR.UTF-8" gives "de", "fr_FR", "fr".
// The locale counts only if the list yields no name, which is also the case for a list holding
// just "C".
std::vector<std::string> WantedLanguages(std::string_view language, std::string_view locale) {
    std::vector<std::string> wanted;
    while (!language.empty()) {
        const std::size_t colon = language.find(':');
        AddWithLanguage(language.substr(0, colon), wanted);
        language =
            colon == std::string_view::npos ? std::string_view() : language.substr(colon + 1);
    }
    if (wanted.empty()) {
        AddWithLanguage(locale, wanted);
    }
    return wanted;
}

// The first variable that is set and not empty wins, in the POSIX order of precedence. LC_ALL=C
// therefore returns "C" and hides whatever LANG says.
std::string MessagesLocaleFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);  // NOLINT(concurrency-mt-unsafe): at start-up
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

// "C" must stand alone or be followed by a codeset or modifier, so "C.UTF-8" is plain but a longer
// name that merely begins with C is not.
bool IsPlainLocale(std::string_view locale) {
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C." ||
           locale.substr(0, 2) == "C@";
}

// Goes up two levels from the program file, so /usr/bin/x leads to /usr/share/locale and an
// installation can be moved as a whole.
std::filesystem::path LocaleFolder() {
    return fileio::ProgramFile().parent_path().parent_path() / "share" / "locale";
}

std::optional<MoCatalogue> LoadCatalogue(const std::filesystem::path& folder,
                                         const std::vector<std::string>& languages) {
    // Languages are tried in the order given and the first catalogue that parses is used. A file
    // that cannot be read or is refused only moves the search on, and its failure is not reported.
    for (const std::string& language : languages) {
        const std::filesystem::path file =
            folder / PathFromUtf8(language) / "LC_MESSAGES" / (std::string(kTextDomain) + ".mo");
        Result<std::string> bytes = ReadFileBytes(Utf8FromPath(file), kLargestCatalogue);
        if (!bytes) {
            continue;
        }
        Result<MoCatalogue> catalogue = MoCatalogue::Parse(bytes.value(), Utf8FromPath(file));
        if (catalogue) {
            return std::move(catalogue).value();
        }
    }
    return std::nullopt;
}

}  // namespace pelmora
