// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/phone/Phone.h"

// Between the phone library and its half on libgammu: on Linux the module pelmora-gammu.so,
// loaded on first use, whose one exported function gives this table of its calls. Both sides
// come from one build, as the version check makes sure, so they may pass C++ types.
//
// Before loading it, the library reads the module's bytes: loading a file that is cut short
// or not a module can kill the program (SIGBUS) where reading it only fails. The module
// carries its mark, the build's version and this table's number, in a section of its own,
// which the library finds through the section headers and compares with its own.
#ifndef PELMORA_PHONE_VERSION
#error "PELMORA_PHONE_VERSION: the project version, the same in the library and the module"
#endif
#define PELMORA_BACKEND_ABI 4  // raise when this table changes
#define PELMORA_STRING_OF(x) #x
#define PELMORA_STRING(x) PELMORA_STRING_OF(x)
#define PELMORA_PHONE_MARK_SECTION ".pelmora_phone"
#define PELMORA_PHONE_MARK \
    "pelmora-gammu " PELMORA_PHONE_VERSION " abi " PELMORA_STRING(PELMORA_BACKEND_ABI)

namespace pelmora::phone {

inline constexpr int kBackendAbi = PELMORA_BACKEND_ABI;
inline constexpr const char* kBackendEntry = "pelmora_phone_backend";
inline constexpr char kModuleMarkSection[] = PELMORA_PHONE_MARK_SECTION;
inline constexpr char kModuleMark[] = PELMORA_PHONE_MARK;  // with its ending zero

struct Backend {
    int abi;
    const char* version;  // the build's kVersionText
    Result<void> (*checkConfiguration)(const Setup& setup);
    Result<Stored> (*store)(const Setup& setup, const StoredFile& file, std::optional<int> folder,
                            const PartDone& done, Cancel* cancel);
    Result<std::vector<int>> (*send)(const Setup& setup, const StoredFile& file,
                                     const Address& recipient,
                                     const std::optional<Address>& serviceCentre,
                                     const PartDone& done, Cancel* cancel);
    Result<void> (*storeMany)(const Setup& setup, const std::vector<StoredFile>& files,
                              std::optional<int> folder, const PartDone& done,
                              const FileDone& fileDone, Cancel* cancel);
    Result<Fetched> (*fetch)(const Setup& setup, std::optional<int> folder, Cancel* cancel);
    Result<void> (*sendToMany)(const Setup& setup, const StoredFile& file,
                               const std::vector<Recipient>& recipients,
                               const std::optional<Address>& serviceCentre,
                               const BeforeRecipient& before, const RecipientDone& after,
                               const PartDone& done, Cancel* cancel);
    Result<std::unique_ptr<Gateway>> (*openSmsdQueue)(const std::string& smsdrc);
};

using BackendEntry = const Backend* (*)();

// The name gammu opens a file by, for a path as the program holds it (UTF-8): the same on
// Linux; on Windows in the system's ANSI code page, which gammu's fopen takes.
[[nodiscard]] Result<std::string> GammuFileName(const std::string& pathUtf8);

// The calls on libgammu (PhoneGammu.cpp): what the Linux module's entry gives, and what the
// Windows programs, which link them in, call straight.
[[nodiscard]] const Backend& GammuBackend();

}  // namespace pelmora::phone
