// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/phone/Phone.h"

// Between the phone library and its module on libgammu (pelmora-gammu.so, loaded on first
// use): the module's one exported function gives this table of its calls. Both sides come
// from one build, as the version check makes sure, so they may pass C++ types.
namespace pelmora::phone {

inline constexpr int kBackendAbi = 1;  // raise when this table changes
inline constexpr const char* kBackendEntry = "pelmora_phone_backend";

struct Backend {
    int abi;
    const char* version;  // the build's kVersionText
    Result<void> (*checkConfiguration)(const Setup& setup);
    Result<Stored> (*store)(const Setup& setup, const StoredFile& file, std::optional<int> folder,
                            const PartDone& done);
    Result<std::vector<int>> (*send)(const Setup& setup, const StoredFile& file,
                                     const Address& recipient,
                                     const std::optional<Address>& serviceCentre,
                                     const PartDone& done);
};

using BackendEntry = const Backend* (*)();

}  // namespace pelmora::phone
