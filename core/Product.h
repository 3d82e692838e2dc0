// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Facts about the product that the build sets, defined in the generated BuildSettings.cpp,
// so that changing one rebuilds that file alone.
namespace pelmora {

// The version both programs print with --version: the CMake project version.
extern const char kVersionText[];

// The service centre's number written into every record, digits only.
extern const char kServiceCentre[];

// The lines after the version in --version, as GNU programs print them.
inline constexpr char kLicenceNotice[] =
    "Copyright (C) 2026 Pelmora developers\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace pelmora
