// SPDX-License-Identifier: GPL-3.0-or-later
// The phone library on Windows: libgammu is linked into the programs, so the calls go straight
// to it. Its static build needs only system DLLs, which every program loads anyway, and with
// no module loaded from a path no other DLL can be put in its place.
#include "core/MessageReference.h"
#include "core/phone/PhoneBackend.h"

namespace pelmora::phone {

Result<void> CheckConfiguration(const Setup& setup) {
    return GammuBackend().checkConfiguration(setup);
}

Result<Stored> Store(const Setup& setup, const StoredFile& file, std::optional<int> folder,
                     const PartDone& done, Cancel* cancel) {
    return GammuBackend().store(setup, file, folder, done, cancel);
}

Result<std::vector<int>> Send(const Setup& setup, const StoredFile& file, const Address& recipient,
                              const std::optional<Address>& serviceCentre, const PartDone& done,
                              Cancel* cancel) {
    // A message sent takes a fresh reference, as SendToMany's callers give each one.
    const Result<int> reference = TakeReferences(ReferenceStateFile(), 1);
    if (!reference) {
        return reference.failure();
    }
    StoredFile sent = file;
    SetReference(sent, reference.value());
    return GammuBackend().send(setup, sent, recipient, serviceCentre, done, cancel);
}

Result<void> StoreMany(const Setup& setup, const std::vector<StoredFile>& files,
                       std::optional<int> folder, const PartDone& done, const FileDone& fileDone,
                       Cancel* cancel) {
    return GammuBackend().storeMany(setup, files, folder, done, fileDone, cancel);
}

Result<Fetched> Fetch(const Setup& setup, std::optional<int> folder, Cancel* cancel) {
    return GammuBackend().fetch(setup, folder, cancel);
}

Result<void> SendToMany(const Setup& setup, const StoredFile& file,
                        const std::vector<Recipient>& recipients,
                        const std::optional<Address>& serviceCentre, const BeforeRecipient& before,
                        const RecipientDone& after, const PartDone& done, Cancel* cancel) {
    return GammuBackend().sendToMany(setup, file, recipients, serviceCentre, before, after, done,
                                     cancel);
}

Result<std::unique_ptr<Gateway>> OpenSmsdQueue(const std::string& smsdrc) {
    return GammuBackend().openSmsdQueue(smsdrc);
}

}  // namespace pelmora::phone
