// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// The picture and stored-message layouts, as byte counts and 0-based offsets.
namespace pelmora {

inline constexpr int kPictureWidth = 72;
inline constexpr int kPictureHeight = 28;
inline constexpr std::size_t kRowBytes = 9;           // 72 pixels, most significant bit leftmost
inline constexpr std::size_t kStoredRowBytes = 12;    // a BMP row padded to 4 bytes
inline constexpr std::size_t kBitmapBlockSize = 336;  // 28 stored rows end every input file
inline constexpr std::size_t kImageSize = 252;        // 28 rows of 9 bytes

inline constexpr std::size_t kFileSize = 544;
inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kRecordSize = 176;
inline constexpr std::size_t kRecordCount = 3;
inline constexpr std::size_t kTextSize = 121;
inline constexpr std::size_t kTextMaxLength = 99;  // what the user may type; a line break is 2
inline constexpr std::size_t kSignatureSize = 22;  // " /" and the 20-character domain

// Where the variable stretches sit in the file; everything else comes from the template.
inline constexpr std::size_t kTextOffset = 57;
inline constexpr std::size_t kPictureFirstOffset = 233;
inline constexpr std::size_t kPictureFirstSize = 124;
inline constexpr std::size_t kPictureSecondOffset = 405;
inline constexpr std::size_t kPictureSecondSize = 128;

// Fields inside each 176-byte record.
inline constexpr std::size_t kRecordServiceCentre = 1;  // 8 bytes: 07 91 + 6 BCD octets
inline constexpr std::size_t kRecordFirstOctet = 9;
inline constexpr std::size_t kRecordSender = 10;     // 5 bytes
inline constexpr std::size_t kRecordProtocol = 15;   // PID and DCS
inline constexpr std::size_t kRecordTimeStamp = 17;  // 7 bytes
inline constexpr std::size_t kRecordUserDataLength = 24;
inline constexpr std::size_t kRecordUserDataHeader = 25;  // 12 bytes
inline constexpr std::size_t kRecordPayload = 37;         // 128 bytes
inline constexpr std::size_t kRecordFill = 165;           // 11 bytes of FF
inline constexpr std::size_t kUserDataHeaderSize = 12;    // 0B and the 11 bytes it counts
inline constexpr std::size_t kPayloadSize = 128;

// The picture message's items, read across the three payloads in order: the version byte, the
// text item, then the bitmap item (its head, then the OTA header and the picture).
inline constexpr unsigned char kItemTextLatin1 = 0x00;  // ISO-8859-1, padded to kTextSize
inline constexpr unsigned char kItemTextUcs2 = 0x01;    // UTF-16BE, as long as the text
inline constexpr std::size_t kItemHeadSize = 3;         // type, then the length high byte first
inline constexpr std::size_t kBitmapItemSize = 256;     // OTA header and the picture
inline constexpr std::size_t kOtaHeaderSize = 4;
inline constexpr std::size_t kUcs2TextMaxLength = 60;  // characters with the signature; CR LF is 2
inline constexpr std::size_t kPayloadsSize = kPayloadSize * kRecordCount;

[[nodiscard]] constexpr std::size_t RecordOffset(std::size_t k) {  // k = 1, 2, 3
    return kHeaderSize + kRecordSize * (k - 1);
}

static_assert(kHeaderSize + kRecordSize * kRecordCount == kFileSize);
static_assert(kPictureFirstSize + kPictureSecondSize == kImageSize);
static_assert(kTextMaxLength + kSignatureSize == kTextSize);
static_assert(kStoredRowBytes * kPictureHeight == kBitmapBlockSize);
static_assert(kRowBytes * kPictureHeight == kImageSize);
static_assert(kTextOffset == RecordOffset(1) + kRecordPayload + 4);
static_assert(kPictureFirstOffset == RecordOffset(2) + kRecordPayload + 4);
static_assert(kPictureSecondOffset == RecordOffset(3) + kRecordPayload);
static_assert(kRecordUserDataHeader + kUserDataHeaderSize == kRecordPayload);
static_assert(kRecordPayload + kPayloadSize == kRecordFill);
static_assert(1 + kItemHeadSize + kTextSize + kItemHeadSize + kBitmapItemSize == kPayloadsSize);
static_assert(kOtaHeaderSize + kImageSize == kBitmapItemSize);
// The Unicode item stays under one payload (gammu's decoder wants that), and a text too short
// to fill the first still leaves a third part.
static_assert(2 * kUcs2TextMaxLength < kPayloadSize);
static_assert(1 + kItemHeadSize + 2 * kUcs2TextMaxLength + kItemHeadSize + kBitmapItemSize <=
              kPayloadsSize);
static_assert(1 + kItemHeadSize + kItemHeadSize + kBitmapItemSize > 2 * kPayloadSize);
static_assert(kSignatureSize < kUcs2TextMaxLength);

}  // namespace pelmora
