// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProgramArguments.h"

namespace pelmora {

// Copies all but argv[0], so argc must be at least 1.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

}  // namespace pelmora
