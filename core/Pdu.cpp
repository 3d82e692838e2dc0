// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Pdu.h"

#include <algorithm>

namespace pelmora {
namespace {

constexpr char kSubmitWithHeader = 0x41;  // SMS-SUBMIT, no validity period, user-data header
constexpr char kUnknownType = '\x81';     // a number as dialled, ISDN plan
constexpr char kInternationalType = '\x91';
constexpr char kCtrlZ = 0x1A;

// An address as a service-centre field: its octet count (type included), type, digits.
std::string ServiceCentreField(const std::optional<Address>& centre) {
    if (!centre) {
        return std::string(1, '\0');
    }
    const std::string digits = SwappedBcd(centre->digits);
    return std::string(1, static_cast<char>(digits.size() + 1)) +
           (centre->international ? kInternationalType : kUnknownType) + digits;
}

// An address as TP-DA: its digit count, type, digits.
std::string DestinationField(const Address& recipient) {
    return std::string(1, static_cast<char>(recipient.digits.size())) +
           (recipient.international ? kInternationalType : kUnknownType) +
           SwappedBcd(recipient.digits);
}

}  // namespace

std::size_t PayloadSizeOf(const StoredFile& file, std::size_t k) {
    const auto length = static_cast<unsigned char>(file[RecordOffset(k) + kRecordUserDataLength]);
    return std::clamp<std::size_t>(length, kUserDataHeaderSize,
                                   kUserDataHeaderSize + kPayloadSize) -
           kUserDataHeaderSize;
}

std::string DeliverPdu(const StoredFile& file, std::size_t k) {
    const std::size_t r = RecordOffset(k);
    const std::size_t end = kRecordPayload + PayloadSizeOf(file, k);
    return std::string(View(file).substr(r + kRecordServiceCentre, end - kRecordServiceCentre));
}

PartPdus SubmitPdus(const StoredFile& file, const Address& recipient,
                    const std::optional<Address>& serviceCentre) {
    PartPdus pdus;
    const std::string head =
        ServiceCentreField(serviceCentre) + kSubmitWithHeader + '\0' + DestinationField(recipient);
    for (std::size_t k = 1; k <= kRecordCount; ++k) {
        const std::size_t r = RecordOffset(k);
        // PID and DCS, then UDL, header and payload, exactly as the record holds them.
        pdus[k - 1] = head + std::string(View(file).substr(r + kRecordProtocol, 2)) +
                      std::string(View(file).substr(
                          r + kRecordUserDataLength,
                          kRecordPayload + PayloadSizeOf(file, k) - kRecordUserDataLength));
    }
    return pdus;
}

std::size_t TpduLength(std::string_view pdu) {
    return pdu.empty() ? 0 : pdu.size() - 1 - static_cast<unsigned char>(pdu[0]);
}

std::string HexOf(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out.push_back(kDigits[u >> 4U]);
        out.push_back(kDigits[u & 0x0FU]);
    }
    return out;
}

std::string PduLines(const PartPdus& pdus) {
    std::string out;
    for (const std::string& pdu : pdus) {
        out += HexOf(pdu) + "\n";
    }
    return out;
}

std::string AtCommandLines(const PartPdus& pdus) {
    // A modem ends a command line at the carriage return (S3), not at a line feed.
    std::string out = "AT+CMGF=0\r";
    for (const std::string& pdu : pdus) {
        out += "AT+CMGS=" + std::to_string(TpduLength(pdu)) + "\r";
        out += HexOf(pdu) + kCtrlZ + "\r";
    }
    return out;
}

}  // namespace pelmora
