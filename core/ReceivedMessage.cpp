// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ReceivedMessage.h"

#include <algorithm>

#include "core/Layout.h"
#include "core/StoredMessage.h"
#include "core/StoredMessageReader.h"
#include "core/Translate.h"

namespace pelmora {
namespace {

// Decodes the elements of a user-data header and rebuilds a stored-message file from the parts of
// a received message. ConcatenationOf and IsPictureMessageHeader share one walk that keeps within
// the header's bounds. StoredFileOf starts from the template, refuses what a record cannot hold,
// writes the parts' fields over it and has InspectStoredMessage check the result. The parts must
// already stand in order of their numbers, since record k is filled from found[k - 1].
constexpr unsigned char kConcatenation8 = 0x00;
constexpr unsigned char kConcatenation16 = 0x08;
constexpr unsigned char kPorts16 = 0x05;
constexpr unsigned kPicturePort = 5514;
// Offset of the file header's own time stamp, which takes the last part's time.
constexpr std::size_t kHeaderTimeStamp = 9;

// The cast keeps bytes from 0x80 up from turning negative where char is signed.
unsigned Octet(std::string_view bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

// Calls `element` with each information element's identifier and data, while they lie
// within the header's declared length.
template <class Element>
void ForEachElement(std::string_view header, Element element) {
    if (header.empty()) {
        return;
    }
    // The first octet counts those after it, hence the 1; a length beyond the buffer is cut to
    // what is there. For 06 05 04 15 8A 00 00 the end is 7, and the walk gives element 05 with
    // four data octets, then stops at 7.
    const std::size_t end = std::min<std::size_t>(header.size(), 1 + Octet(header, 0));
    for (std::size_t at = 1; at + 2 <= end;) {
        const std::size_t size = Octet(header, at + 1);
        // An element that would run past the end stops the walk, but those before it have already
        // been passed on.
        if (at + 2 + size > end) {
            return;
        }
        element(Octet(header, at), header.substr(at + 2, size));
        at += 2 + size;
    }
}

}  // namespace

std::vector<int> ReceivedMessage::Missing() const {
    std::vector<int> missing;
    for (int n = 1; n <= parts; ++n) {
        // Looks only for presence, so a number that occurs twice goes unnoticed here.
        if (std::none_of(found.begin(), found.end(),
                         [n](const ReceivedPart& p) { return p.number == n; })) {
            missing.push_back(n);
        }
    }
    return missing;
}

std::optional<Concatenation> ConcatenationOf(std::string_view header) {
    // A later concatenation element replaces an earlier one.
    std::optional<Concatenation> found;
    ForEachElement(header, [&found](unsigned id, std::string_view data) {
        if (id == kConcatenation8 && data.size() == 3) {
            found =
                Concatenation{static_cast<int>(Octet(data, 0)), static_cast<int>(Octet(data, 1)),
                              static_cast<int>(Octet(data, 2))};
        } else if (id == kConcatenation16 && data.size() == 4) {
            // The reference takes two octets, high one first: 01 02 gives 258.
            found =
                Concatenation{static_cast<int>(Octet(data, 0) * 256U + Octet(data, 1)),
                              static_cast<int>(Octet(data, 2)), static_cast<int>(Octet(data, 3))};
        }
    });
    return found;
}

bool IsPictureMessageHeader(std::string_view header) {
    bool picture = false;
    ForEachElement(header, [&picture](unsigned id, std::string_view data) {
        // Only the first two octets, the destination port, count: 15 8A is 5514. The originator
        // port after them is ignored.
        picture = picture || (id == kPorts16 && data.size() == 4 &&
                              Octet(data, 0) * 256U + Octet(data, 1) == kPicturePort);
    });
    return picture;
}

Result<StoredFile> StoredFileOf(const ReceivedMessage& message, const std::string& what) {
    auto unfit = [&what](const std::string& why) -> Result<StoredFile> {
        Failure f = InvalidContent({}, Format(Tr("it does not fit a stored message: {1}"), why),
                                   Failure::Step::Use);
        f.place = what;  // a message in the phone, not a file
        return f;
    };
    // Missing() alone would let parts 1, 2, 3, 3 through; with both counts checked too, each
    // number occurs exactly once and found[k - 1] exists for every record.
    if (!message.Missing().empty() || message.found.size() != kRecordCount ||
        message.parts != static_cast<int>(kRecordCount)) {
        return unfit(Format(Tr("a stored message holds one message of {1} parts, and this one "
                               "has {2} of {3}"),
                            kRecordCount, message.found.size(), message.parts));
    }
    StoredFile file = kTemplateBytes;
    const ReceivedPart& first = message.found.front();
    const Result<std::string> centre = ParseStoredServiceCentre(first.serviceCentre);
    if (!centre) {
        return unfit(centre.failure().detail);
    }
    const Result<Address> sender = ParseStoredSender(first.sender);
    if (!sender) {
        return unfit(sender.failure().detail);
    }
    // Written once for the whole file, which is why the loop refuses a part whose centre or sender
    // text differs from the first.
    SetServiceCentre(file, centre.value());
    SetSender(file, sender.value());
    for (std::size_t k = 1; k <= kRecordCount; ++k) {
        const ReceivedPart& part = message.found[k - 1];
        if (part.serviceCentre != first.serviceCentre || part.sender != first.sender) {
            return unfit(
                Format(Tr("part {1} has another service centre or sender than part 1"), k));
        }
        if (!part.eightBit || part.messageClass != 1) {
            return unfit(Format(Tr("part {1} is not 8-bit data of class 1"), k));
        }
        if (!part.time) {
            return unfit(Format(Tr("part {1} has no time stamp"), k));
        }
        // Must come before the copies below, which check no bounds: a longer header or payload
        // would overwrite what follows its field.
        if (part.userDataHeader.size() != kUserDataHeaderSize ||
            part.payload.size() > kPayloadSize) {
            return unfit(Format(Tr("part {1} has a user-data header of {2} bytes and {3} bytes of "
                                   "payload, where a record holds a header of {4} and up to {5}"),
                                k, part.userDataHeader.size(), part.payload.size(),
                                kUserDataHeaderSize, kPayloadSize));
        }
        const std::size_t r = RecordOffset(k);
        auto at = [&file, r](std::size_t offset) {
            return file.begin() + static_cast<std::ptrdiff_t>(r + offset);
        };
        const Bytes<7> stamp = TimeStampOctets(*part.time);
        std::copy(stamp.begin(), stamp.end(), at(kRecordTimeStamp));
        if (k == kRecordCount) {
            std::copy(stamp.begin(), stamp.end(),
                      file.begin() + static_cast<std::ptrdiff_t>(kHeaderTimeStamp));
        }
        // Counts header and payload together, as PayloadSizeOf expects when it subtracts the
        // header.
        file[r + kRecordUserDataLength] =
            static_cast<char>(part.userDataHeader.size() + part.payload.size());
        std::copy(part.userDataHeader.begin(), part.userDataHeader.end(),
                  at(kRecordUserDataHeader));
        // Filled before the copy, so that a short payload is followed by 0xFF and not by the
        // template's bytes.
        std::fill(at(kRecordPayload), at(kRecordSize), '\xFF');
        std::copy(part.payload.begin(), part.payload.end(), at(kRecordPayload));
    }
    // Checks the assembled bytes as a whole; only the first problem is reported, and front()
    // relies on an invalid inspection listing at least one.
    const Inspection m = InspectStoredMessage(View(file));
    if (!m.valid()) {
        return unfit(Format(Tr("{1}: expected {2}, found {3}"), m.problems.front().field,
                            m.problems.front().expected, m.problems.front().found));
    }
    return file;
}

}  // namespace pelmora
