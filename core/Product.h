// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Facts about the product that the build sets, defined in the generated BuildSettings.cpp,
// so that changing one rebuilds that file alone.
namespace pelmora {

// The version both programs print with --version.
extern const char kVersionText[];

// The service centre's number written into every record, digits only.
extern const char kServiceCentre[];

}  // namespace pelmora
