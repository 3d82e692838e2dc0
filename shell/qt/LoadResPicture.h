// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// A bitmap from the program's resources, as VB's LoadResPicture gives it. An uncompressed
// BMP of 8 bits per pixel with a palette, or of 24 or 32 bits, is read here directly, so
// start-up loads none of Qt's image-format plugins; any other picture goes to Qt's readers.
[[nodiscard]] QImage LoadResPicture(const QString& resource);
