// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "core/phone/Gateway.h"

// Kannel's smsbox as a gateway: each part is one sendsms request over HTTP, its user-data
// header and 8-bit payload as the stored message has them, so no part is split or rebuilt.
// libcurl is opened on first use, so the programs start without it.
namespace pelmora::phone {

// A sendsms-user of smsbox. The password is never shown: not in a failure, not in a URL.
struct KannelCredentials {
    std::string user;
    std::string password;
};

inline constexpr int kKannelTimeoutDefault = 30;  // seconds for one part's whole request
inline constexpr int kKannelTimeoutMax = 3600;

struct KannelSetup {
    std::string url;  // smsbox's sendsms: http://127.0.0.1:13013/cgi-bin/sendsms
    KannelCredentials credentials;
    std::optional<std::string> sender;  // Kannel's `from`; its sendsms-user's default without
    int timeoutSeconds = kKannelTimeoutDefault;
};

// The user name and password from a file of key=value lines (username, password; # starts
// a comment). Refused, naming the file, unless it is the user's own regular file that no
// one else may read or write.
[[nodiscard]] Result<KannelCredentials> ReadKannelCredentials(const std::string& path);
// The same from the file's text, once the file has passed those checks; path is for failures.
[[nodiscard]] Result<KannelCredentials> KannelCredentialsOfText(const std::string& path,
                                                                std::string_view text);

// PELMORA_KANNEL_USER and PELMORA_KANNEL_PASSWORD; nothing when the password is not set.
[[nodiscard]] Result<std::optional<KannelCredentials>> KannelCredentialsFromEnvironment();

// Why this URL cannot be smsbox's sendsms, or nothing: http or https only, and no user,
// password or query in it, where it would be shown and logged.
[[nodiscard]] std::optional<std::string> KannelUrlProblem(const std::string& url);

// The gateway on this setup, or why there is none (libcurl missing, the URL refused).
[[nodiscard]] Result<std::unique_ptr<Gateway>> MakeKannelGateway(KannelSetup setup);

}  // namespace pelmora::phone
