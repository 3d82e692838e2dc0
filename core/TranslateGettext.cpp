// SPDX-License-Identifier: GPL-3.0-or-later
// glibc's gettext, with the catalogue read by MoCatalogue where glibc would not translate.
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <optional>

#include "core/FilePath.h"
#include "core/MoCatalogue.h"
#include "core/Translate.h"

namespace pelmora {
namespace {

struct Translations {
    bool gettext = false;
    std::optional<MoCatalogue> own;
};

Translations& State() {
    static Translations state;
    return state;
}

}  // namespace

void OpenCatalogue() {
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    const char* language = std::getenv("LANGUAGE");  // NOLINT(concurrency-mt-unsafe): at start-up
    const std::filesystem::path folder = LocaleFolder();
    Translations& state = State();
    // In C, POSIX and C.UTF-8 glibc ignores LANGUAGE; a container may have no other locale,
    // and the texts are UTF-8 whatever the locale, so the catalogue is read here then.
    if (messages == nullptr || IsPlainLocale(messages)) {
        state.own = LoadCatalogue(folder, WantedLanguages(language != nullptr ? language : "", ""));
        return;
    }
    const std::string where = Utf8FromPath(folder);
    state.gettext = ::bindtextdomain(kTextDomain, where.c_str()) != nullptr &&
                    ::bind_textdomain_codeset(kTextDomain, "UTF-8") != nullptr;
}

std::string Tr(std::string_view text) {
    const Translations& state = State();
    if (state.own) {
        const std::string* found = state.own->Find(text);
        return found != nullptr ? *found : std::string(text);
    }
    const std::string id(text);
    return state.gettext ? std::string(::dgettext(kTextDomain, id.c_str())) : id;
}

std::string TrN(std::string_view singular, std::string_view plural, std::uint64_t n) {
    const Translations& state = State();
    if (state.own) {
        const std::string* found = state.own->FindPlural(singular, PluralNumber(n));
        return found != nullptr ? *found : std::string(n == 1 ? singular : plural);
    }
    const std::string one(singular);
    const std::string many(plural);
    if (!state.gettext) {
        return n == 1 ? one : many;
    }
    return ::dngettext(kTextDomain, one.c_str(), many.c_str(), PluralNumber(n));
}

}  // namespace pelmora
