// SPDX-License-Identifier: GPL-3.0-or-later
// What every build shares of the Kannel gateway: the URL's check and the credentials' text.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "core/Failure.h"
#include "core/Translate.h"
#include "core/phone/Kannel.h"

namespace pelmora::phone {
namespace {

// Checks a Kannel URL and reads credentials from a file's text or from the environment, before any
// request is made. Both credential paths end in CredentialsProblem, so the same control characters
// are refused wherever the values came from. Problems come back as translated text that describes
// the fault without quoting a user name or password.
constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // A non-blank character exists here, so the second search cannot fail. For " ab " first is 1
    // and the last is 2, which gives a length of 2.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// The cast keeps UTF-8 bytes of 0x80 and above from counting as negative, and so as control
// characters, where char is signed. A tab counts as one.
bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7f'; });
}

// Why these cannot go into a request's header lines, or nothing.
std::optional<std::string> CredentialsProblem(const KannelCredentials& c) {
    if (HasControl(c.user)) {
        return Tr("the user name has a control character, which a request to Kannel cannot carry");
    }
    if (HasControl(c.password)) {
        return Tr("the password has a control character, which a request to Kannel cannot carry");
    }
    return std::nullopt;
}

}  // namespace

// Returns the first problem found, so the order of the checks decides which message the user sees.
std::optional<std::string> KannelUrlProblem(const std::string& url) {
    std::size_t authority = 0;
    if (StartsWithNoCase(url, "http://")) {
        authority = 7;
    } else if (StartsWithNoCase(url, "https://")) {
        authority = 8;
    } else {
        return Tr("the Kannel URL must start with http:// or https://");
    }
    for (const char c : url) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') {
            return Tr("the Kannel URL has a blank or a control character in it");
        }
    }
    const std::size_t end = url.find_first_of("/?#", authority);
    const std::string_view host =
        std::string_view(url).substr(authority, end == std::string::npos ? end : end - authority);
    if (host.find('@') != std::string_view::npos) {
        // Whatever stands before the @ would be shown with the URL and sent in the clear.
        return Tr(
            "the Kannel URL names a user; give the user name and password with "
            "--kannel-credentials FILE or PELMORA_KANNEL_USER and PELMORA_KANNEL_PASSWORD");
    }
    if (host.empty()) {
        return Tr("the Kannel URL names no host");
    }
    if (url.find_first_of("?#") != std::string::npos) {
        return Tr(
            "the Kannel URL has a query or a fragment; it is smsbox's sendsms alone, such as "
            "http://127.0.0.1:13013/cgi-bin/sendsms");
    }
    return std::nullopt;
}

// Goes through the text line by line and stops at the first bad line.
Result<KannelCredentials> KannelCredentialsOfText(const std::string& path, std::string_view text) {
    KannelCredentials found;
    bool user = false;
    bool password = false;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break is taken whole and leaves the text empty, which ends
        // the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank and comment lines are counted too, so the number in a failure matches the line in
        // the file.
        ++number;
        // Needed for files with Windows line ends, as Trimmed removes only spaces and tabs.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = Trimmed(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // A line is never quoted back: it may be the password.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return InvalidContent(
                path, Format(Tr("line {1} is not key=value (username=..., password=...)"), number));
        }
        const std::string_view key = Trimmed(line.substr(0, equals));
        // Only the first equals sign divides the line, so "password=a=b" gives "a=b".
        const std::string_view value = Trimmed(line.substr(equals + 1));
        // Points at the flag for this key, or is null for an unknown one. A flag rather than a
        // test of the stored value means that a repeated key is refused even when its first value
        // was empty.
        bool* seen = key == "username" ? &user : key == "password" ? &password : nullptr;
        if (seen == nullptr) {
            return InvalidContent(
                path, Format(Tr("line {1} has a key other than username and password"), number));
        }
        if (*seen) {
            return InvalidContent(path, Format(Tr("line {1} gives the {2} again"), number, key));
        }
        *seen = true;
        (key == "username" ? found.user : found.password) = std::string(value);
    }
    // An empty value, as in "username=", is reported just like an absent line.
    if (found.user.empty() || found.password.empty()) {
        return InvalidContent(path, found.user.empty() ? Tr("it has no username=... line")
                                                       : Tr("it has no password=... line"));
    }
    if (const std::optional<std::string> problem = CredentialsProblem(found)) {
        return InvalidContent(path, *problem);
    }
    return found;
}

// The password variable decides: without it the result is a success holding nothing, even if the
// user name is set. Once it is set, an incomplete pair is a failure.
Result<std::optional<KannelCredentials>> KannelCredentialsFromEnvironment() {
    const char* password = std::getenv("PELMORA_KANNEL_PASSWORD");
    if (password == nullptr) {
        return std::optional<KannelCredentials>();
    }
    const char* user = std::getenv("PELMORA_KANNEL_USER");
    // When both are empty, the message is about the password.
    if (user == nullptr || *user == '\0' || *password == '\0') {
        return InvalidContent({},
                              *password == '\0'
                                  ? Tr("PELMORA_KANNEL_PASSWORD is empty")
                                  : Tr("PELMORA_KANNEL_PASSWORD is set, but PELMORA_KANNEL_USER "
                                       "does not name the user"),
                              Failure::Step::Use);
    }
    KannelCredentials found{user, password};
    if (const std::optional<std::string> problem = CredentialsProblem(found)) {
        return InvalidContent(
            {}, Format(Tr("in PELMORA_KANNEL_USER or PELMORA_KANNEL_PASSWORD, {1}"), *problem),
            Failure::Step::Use);
    }
    return std::optional<KannelCredentials>(std::move(found));
}

}  // namespace pelmora::phone
