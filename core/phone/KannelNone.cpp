// SPDX-License-Identifier: GPL-3.0-or-later
// The Kannel gateway in a build without libcurl's headers: the calls exist and say so.
#include "core/Translate.h"
#include "core/phone/Kannel.h"

namespace pelmora::phone {
namespace {

Failure NotBuiltIn() {
    Failure f;
    f.kind = Failure::Kind::Phone;
    f.step = Failure::Step::Use;
    f.detail = Tr("this build has no Kannel support: it was made without libcurl's headers");
    return f;
}

}  // namespace

Result<KannelCredentials> ReadKannelCredentials(const std::string&) {
    return NotBuiltIn();
}

Result<std::unique_ptr<Gateway>> MakeKannelGateway(KannelSetup) {
    return NotBuiltIn();
}

}  // namespace pelmora::phone
