// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/KannelOptions.h"

#include <utility>

#include "cli/Options.h"
#include "core/Failure.h"
#include "core/MessageFields.h"
#include "core/Translate.h"
#include "core/phone/Kannel.h"

namespace cli {
namespace {

// The path is left empty because the fault lies in the options, not in a file.
pelmora::Failure Refused(std::string detail) {
    return pelmora::InvalidContent({}, std::move(detail), pelmora::Failure::Step::Use);
}

}  // namespace

// Has three outcomes: an empty optional when another way of sending is used, a filled request, or
// a failure. The credentials file is not opened here; KannelGatewayOf does that.
pelmora::Result<std::optional<KannelRequest>> KannelRequestOf(const Arguments& a) {
    if (!a.via || *a.via != "kannel") {
        if (a.kannel) {
            return Refused(pelmora::Tr("--kannel is for --via kannel: give --via kannel"));
        }
        if (a.sender) {
            return Refused(pelmora::Tr(
                "--sender is for --via kannel: the network gives a message sent through the phone "
                "its sender"));
        }
        // This is a success that holds nothing, not a failure, so callers must test both the
        // Result and the optional inside it.
        return std::optional<KannelRequest>();
    }
    if (!a.kannel) {
        return Refused(
            pelmora::Tr("--via kannel hands the message to smsbox's sendsms: give --kannel URL"));
    }
    // The returned text is the problem itself; an empty optional means the URL can be used.
    if (const std::optional<std::string> problem = pelmora::phone::KannelUrlProblem(*a.kannel)) {
        return Refused(*problem);
    }
    KannelRequest request;
    request.url = *a.kannel;
    request.credentialsFile = a.kannelCredentials;
    request.timeoutSeconds =
        a.kannelTimeout ? WholeNumber(*a.kannelTimeout, 1, pelmora::phone::kKannelTimeoutMax)
                              .value_or(pelmora::phone::kKannelTimeoutDefault)
                        : pelmora::phone::kKannelTimeoutDefault;  // checked when parsed
    // Parsed to refuse a bad sender early, then kept as the text the parsed address gives, not as
    // typed.
    if (a.sender) {
        const pelmora::Result<pelmora::Address> sender = pelmora::ParseStoredSender(*a.sender);
        if (!sender) {
            return sender.failure();
        }
        request.sender = sender.value().Text();
    }
    // Looks at the environment now so that missing credentials are reported with the other option
    // errors. What it finds is not kept in the request; KannelGatewayOf reads it again. With a
    // credentials file given, the environment is not consulted.
    if (!request.credentialsFile) {
        const pelmora::Result<std::optional<pelmora::phone::KannelCredentials>> from =
            pelmora::phone::KannelCredentialsFromEnvironment();
        if (!from) {
            return from.failure();
        }
        if (!from.value()) {
            return Refused(
                pelmora::Tr("--via kannel needs the sendsms-user's name and password: give "
                            "--kannel-credentials FILE, or set PELMORA_KANNEL_USER and "
                            "PELMORA_KANNEL_PASSWORD"));
        }
    }
    return std::optional<KannelRequest>(std::move(request));
}

// Expects a request that KannelRequestOf has passed, as the URL, sender and timeout are copied
// without another check.
pelmora::Result<std::unique_ptr<pelmora::phone::Gateway>> KannelGatewayOf(
    const KannelRequest& request) {
    pelmora::phone::KannelSetup setup;
    setup.url = request.url;
    setup.sender = request.sender;
    setup.timeoutSeconds = request.timeoutSeconds;
    // The file comes before the environment, and a file that fails to read is an error, not a
    // reason to fall back.
    if (request.credentialsFile) {
        pelmora::Result<pelmora::phone::KannelCredentials> read =
            pelmora::phone::ReadKannelCredentials(*request.credentialsFile);
        if (!read) {
            return read.failure();
        }
        setup.credentials = std::move(read.value());
    } else {
        pelmora::Result<std::optional<pelmora::phone::KannelCredentials>> from =
            pelmora::phone::KannelCredentialsFromEnvironment();
        // The order matters: value() is reached only when the read succeeded. The return then
        // tells a failed read from one that found nothing.
        if (!from || !from.value()) {
            return from ? Refused(pelmora::Tr("PELMORA_KANNEL_PASSWORD is not set"))
                        : from.failure();
        }
        setup.credentials = std::move(*from.value());
    }
    return pelmora::phone::MakeKannelGateway(std::move(setup));
}

}  // namespace cli
