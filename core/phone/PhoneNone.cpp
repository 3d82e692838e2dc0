// SPDX-License-Identifier: GPL-3.0-or-later
// The phone library in a build without gammu: the calls exist and say why they cannot work.
#include "core/Translate.h"
#include "core/phone/Phone.h"

namespace pelmora::phone {
namespace {

// Shared by the calls below that return a Result, so their kind, step and text stay the same. No
// path is set, since no file is at fault.
Failure NotBuiltIn() {
    Failure f;
    f.kind = Failure::Kind::Phone;
    f.step = Failure::Step::Use;
    f.detail =
        Tr("this build has no phone support: it was made without gammu "
           "(PELMORA_WITH_GAMMU=OFF)");
    return f;
}

}  // namespace

// The setup is not looked at, so a faulty one gets this same answer and not an error of its own.
Result<void> CheckConfiguration(const Setup&) {
    return NotBuiltIn();
}

// The return type is a plain vector with no room for a failure: a caller sees an empty list, not
// an error.
std::vector<std::string> ConfigurationFiles() {
    return {};
}

Result<Stored> Store(const Setup&, const StoredFile&, std::optional<int>, const PartDone&,
                     Cancel*) {
    return NotBuiltIn();
}

Result<std::vector<int>> Send(const Setup&, const StoredFile&, const Address&,
                              const std::optional<Address>&, const PartDone&, Cancel*) {
    return NotBuiltIn();
}

Result<void> StoreMany(const Setup&, const std::vector<StoredFile>&, std::optional<int>,
                       const PartDone&, const FileDone&, Cancel*) {
    return NotBuiltIn();
}

Result<Fetched> Fetch(const Setup&, std::optional<int>, Cancel*) {
    return NotBuiltIn();
}

// Neither the recipients nor the callbacks are touched: the returned failure is the only sign that
// nothing was sent.
Result<void> SendToMany(const Setup&, const StoredFile&, const std::vector<Recipient>&,
                        const std::optional<Address>&, const BeforeRecipient&, const RecipientDone&,
                        const PartDone&, Cancel*) {
    return NotBuiltIn();
}

// The failure takes the place of the pointer, so the Result must be tested before a Gateway is
// taken from it.
Result<std::unique_ptr<Gateway>> OpenSmsdQueue(const std::string&) {
    return NotBuiltIn();
}

}  // namespace pelmora::phone
