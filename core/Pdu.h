// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/Bytes.h"
#include "core/Layout.h"
#include "core/MessageFields.h"

// The stored message's three parts as PDUs: the received ones the records hold, and the
// SMS-SUBMIT ones that send the same user data (header and payload) to a recipient.
namespace pelmora {

using PartPdus = std::array<std::string, kRecordCount>;

// Record k's service-centre address and SMS-DELIVER TPDU, without its status and fill.
// How many payload bytes record k carries, as its user-data length says (the last part of a
// Unicode text's message carries fewer than 128).
[[nodiscard]] std::size_t PayloadSizeOf(const StoredFile& file, std::size_t k);

[[nodiscard]] std::string DeliverPdu(const StoredFile& file, std::size_t k);

// The three SMS-SUBMIT PDUs, each led by the service-centre address (a lone 00, "the
// phone's own", without one): TP-MR 0 for the phone to set, no validity period, no status
// report, the records' PID, DCS (8-bit data, class 1), user-data length, header and payload.
[[nodiscard]] PartPdus SubmitPdus(const StoredFile& file, const Address& recipient,
                                  const std::optional<Address>& serviceCentre);

// The TPDU's length in octets without the service-centre address: AT+CMGS's argument.
[[nodiscard]] std::size_t TpduLength(std::string_view pdu);

// Upper-case hexadecimal, two digits an octet.
[[nodiscard]] std::string HexOf(std::string_view bytes);

// One PDU a line, in hexadecimal.
[[nodiscard]] std::string PduLines(const PartPdus& pdus);

// The commands for a modem in PDU mode: AT+CMGF=0, then for each part AT+CMGS=<length>
// and the PDU in hexadecimal ended by Ctrl+Z, each line ended by a carriage return.
[[nodiscard]] std::string AtCommandLines(const PartPdus& pdus);

}  // namespace pelmora
