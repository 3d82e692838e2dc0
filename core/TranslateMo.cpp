// SPDX-License-Identifier: GPL-3.0-or-later
// Where the system has no gettext: the catalogue read by MoCatalogue, the language from
// LANGUAGE, LC_ALL, LC_MESSAGES or LANG, else from the system's settings.
#include <clocale>
#include <cstdlib>
#include <optional>

#include "core/MoCatalogue.h"
#include "core/Translate.h"
#include "core/UserLanguage.h"

namespace pelmora {
namespace {

std::optional<MoCatalogue>& Catalogue() {
    static std::optional<MoCatalogue> catalogue;
    return catalogue;
}

}  // namespace

void OpenCatalogue() {
    const char* language = std::getenv("LANGUAGE");  // NOLINT(concurrency-mt-unsafe): at start-up
    std::string locale = MessagesLocaleFromEnvironment();
    if (locale.empty()) {
        locale = UserLanguage();
    }
    Catalogue() =
        LoadCatalogue(LocaleFolder(), WantedLanguages(language != nullptr ? language : "", locale));
}

std::string Tr(std::string_view text) {
    const std::string* found = Catalogue() ? Catalogue()->Find(text) : nullptr;
    return found != nullptr ? *found : std::string(text);
}

std::string TrN(std::string_view singular, std::string_view plural, std::uint64_t n) {
    const std::string* found =
        Catalogue() ? Catalogue()->FindPlural(singular, PluralNumber(n)) : nullptr;
    return found != nullptr ? *found : std::string(n == 1 ? singular : plural);
}

}  // namespace pelmora
