// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "core/Bytes.h"
#include "core/Result.h"

// The concatenation reference a sent message's parts carry. As gammu does, every message sent
// gets one that differs from the last one used, so that a phone never joins the parts of two
// messages; the last one is kept per user, shared safely by programs running at once. A stored
// file keeps its own reference: only what is sent takes a fresh one.
namespace pelmora {

inline constexpr int kReferenceMax = 255;

// Where the last reference used is kept: $XDG_STATE_HOME/pelmora/reference, by default
// ~/.local/state/pelmora/reference; empty when there is no home folder to keep it in.
[[nodiscard]] std::filesystem::path ReferenceStateFile();

// `count` references for `count` messages, one after another (after 255 comes 0): the first
// follows the last one recorded in `state`, or is chosen at random when there is none (or
// `pinned` gives it); the last of them is recorded, under a lock, before they are used. With
// no state file, nothing is recorded.
[[nodiscard]] Result<int> TakeReferences(const std::filesystem::path& state, int count,
                                         std::optional<int> pinned = std::nullopt);

// The reference of the message's k-th, from `first` (k counts from 0).
[[nodiscard]] constexpr int NthReference(int first, std::size_t k) {
    return static_cast<int>((static_cast<std::size_t>(first) + k) % (kReferenceMax + 1));
}

// The reference in every record's user-data header.
[[nodiscard]] int ReferenceOf(const StoredFile& file);
void SetReference(StoredFile& file, int reference);

}  // namespace pelmora
