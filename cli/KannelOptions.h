// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/Arguments.h"
#include "core/Result.h"
#include "core/phone/Gateway.h"

// send --via kannel: the options checked with the others, the gateway made only when the
// message is built, as the credentials file is an input read then.
namespace cli {

struct KannelRequest {
    std::string url;
    std::optional<std::string> credentialsFile;  // else the environment's, checked already
    std::optional<std::string> sender;
    int timeoutSeconds = 0;
};

// Nothing without --via kannel; a usage failure for what is missing or cannot be used.
[[nodiscard]] pelmora::Result<std::optional<KannelRequest>> KannelRequestOf(const Arguments& a);

// The gateway, with the user name and password read from the file or the environment.
[[nodiscard]] pelmora::Result<std::unique_ptr<pelmora::phone::Gateway>> KannelGatewayOf(
    const KannelRequest& request);

}  // namespace cli
