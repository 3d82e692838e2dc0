// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "core/Result.h"
#include "core/phone/Gateway.h"

// Inside the module on libgammu: gammu-smsd's queue through libgsmsd.
namespace pelmora::phone {

[[nodiscard]] Result<std::unique_ptr<Gateway>> OpenSmsdWithGammu(const std::string& smsdrc);

}  // namespace pelmora::phone
