// SPDX-License-Identifier: GPL-3.0-or-later
// Each reader on bytes in memory is the reader on a source over them.
#include "core/import/Decoders.h"

namespace pelmora::decoding {

Result<ImageRows> ReadBmp(std::string_view bytes, const ImportOptions& options,
                          const std::string& name) {
    return ReadBmp(MemorySource(bytes), options, name);
}

Result<ImageRows> ReadPng(std::string_view bytes, const ImportOptions& options,
                          const std::string& name) {
    return ReadPng(MemorySource(bytes), options, name);
}

Result<ImageRows> ReadJpeg(std::string_view bytes, const ImportOptions& options,
                           const std::string& name) {
    return ReadJpeg(MemorySource(bytes), options, name);
}

Result<ImageRows> ReadGif(std::string_view bytes, const ImportOptions& options,
                          const std::string& name) {
    return ReadGif(MemorySource(bytes), options, name);
}

}  // namespace pelmora::decoding
