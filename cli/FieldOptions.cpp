// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FieldOptions.h"

#include "core/Failure.h"
#include "core/Latin1.h"
#include "core/LocalClock.h"
#include "core/Translate.h"

namespace cli {

// A value takes one of three ways: "now" is worked out from the moment passed in, a text with a
// zone is used as parsed, and a text without one gets the local zone and is then checked again.
pelmora::Result<pelmora::TimeStamp> TimeOf(const std::string& option, std::time_t now) {
    if (option == "now") {
        return pelmora::LocalTimeStamp(now);
    }
    pelmora::Result<pelmora::ParsedTime> parsed = pelmora::ParseTimeText(option);
    if (!parsed) {
        return parsed.failure();
    }
    if (parsed.value().zoneGiven) {
        return parsed.value().stamp;
    }
    pelmora::Result<pelmora::TimeStamp> local = pelmora::WithLocalZone(
        parsed.value().stamp,
        pelmora::Format(pelmora::Tr("the time {1}"), pelmora::QuotedName(option)));
    if (!local) {
        return local.failure();
    }
    // Adding the zone made a new stamp that the parser has not seen, so it is checked before it is
    // handed on.
    return pelmora::CheckTimeStamp(
        local.value(), pelmora::Format(pelmora::Tr("the time {1}"), pelmora::QuotedName(option)));
}

// Stops at the first value that fails, in the order service centre, sender, time, signature, so a
// half-filled set of fields is not returned.
pelmora::Result<pelmora::MessageFields> FieldsOf(const Arguments& a, bool smscIsStored,
                                                 std::time_t now) {
    pelmora::MessageFields choices;
    // When the service centre is not the stored message's, --smsc is passed over here without
    // being parsed.
    if (a.smsc && smscIsStored) {
        pelmora::Result<std::string> centre = pelmora::ParseStoredServiceCentre(*a.smsc);
        if (!centre) {
            return centre.failure();
        }
        choices.serviceCentre = centre.value();
    }
    if (a.sender) {
        pelmora::Result<pelmora::Address> sender = pelmora::ParseStoredSender(*a.sender);
        if (!sender) {
            return sender.failure();
        }
        choices.sender = sender.value();
    }
    if (a.time) {
        pelmora::Result<pelmora::TimeStamp> time = TimeOf(*a.time, now);
        if (!time) {
            return time.failure();
        }
        choices.firstTime = time.value();
    }
    // An empty suffix is a choice, no signature, and differs from an unset one, which says nothing
    // was chosen. This test comes first, so --no-signature wins over --signature.
    if (a.noSignature) {
        choices.signatureSuffix = std::string();
    } else if (a.signature) {
        const pelmora::Latin1Text latin1 = pelmora::Latin1FromUtf8(*a.signature);
        // Names just the first character that does not fit, even if there are several.
        if (!latin1.unmappable.empty()) {
            return pelmora::InvalidContent(
                {},
                pelmora::Format(pelmora::Tr("the signature has \"{1}\", which the message's "
                                            "ISO-8859-1 text cannot carry"),
                                pelmora::Utf8FromCodePoint(latin1.unmappable.front())),
                pelmora::Failure::Step::Use);
        }
        // Gets the converted bytes, one per character, not the UTF-8 text from the command line.
        pelmora::Result<std::string> suffix = pelmora::SignatureSuffixFor(latin1.bytes);
        if (!suffix) {
            return suffix.failure();
        }
        choices.signatureSuffix = suffix.value();
    }
    return choices;
}

}  // namespace cli
