// SPDX-License-Identifier: GPL-3.0-or-later
// gammu-smsd's queue where the daemon's library is not built in: the Windows programs link
// libgammu alone, and gammu-smsd runs beside a phone on the machine that has the daemon.
#include "core/Translate.h"
#include "core/phone/SmsdGammu.h"

namespace pelmora::phone {

Result<std::unique_ptr<Gateway>> OpenSmsdWithGammu(const std::string& smsdrc) {
    Failure f;
    f.kind = Failure::Kind::Phone;
    f.step = Failure::Step::Use;
    f.place = smsdrc;
    f.detail =
        Tr("this build has no gammu-smsd queue: run send --via smsd "
           "on a system where gammu-smsd is installed");
    return f;
}

}  // namespace pelmora::phone
