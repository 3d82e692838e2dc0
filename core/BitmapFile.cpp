// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BitmapFile.h"

#include <optional>
#include <string_view>
#include <utility>

#include "core/FileIo.h"
#include "core/FilePath.h"
#include "core/Translate.h"

namespace pelmora {

namespace {

// Only marked for translation here; the lookup is the Tr(kNeeds) at the point of use.
constexpr const char* kNeeds = N_("a 72×28 one-bit bitmap");

Failure AsSpelt(Failure f, const std::string& pathUtf8) {
    f.path = pathUtf8;  // as the user spelt it
    return f;
}

}  // namespace

Result<BitmapFileEnds> ReadBitmapFileEnds(const std::string& pathUtf8, std::size_t headCount) {
    if (pathUtf8.empty()) {
        Failure f;
        f.kind = Failure::Kind::NoName;
        return f;
    }
    const std::filesystem::path path = PathFromUtf8(pathUtf8);
    Result<fileio::FileEnds> ends = fileio::ReadEnds(path, headCount, kBitmapBlockSize);
    if (!ends) {
        return AsSpelt(ends.failure(), pathUtf8);
    }
    fileio::FileEnds& read = ends.value();
    // Must come before FirstBytes, which fills a short text up with zero bytes and would turn a
    // file that is too small into a bitmap. The head is still returned, with the failure in the
    // tail's place.
    if (std::optional<Failure> missing =
            fileio::MissingTail(path, read.length, kBitmapBlockSize, Tr(kNeeds))) {
        return BitmapFileEnds{std::move(read.head), AsSpelt(*std::move(missing), pathUtf8)};
    }
    return BitmapFileEnds{std::move(read.head), FirstBytes<kBitmapBlockSize>(read.tail)};
}

// Asks for no head bytes and folds both levels of failure into one: a file that cannot be read and
// a file that is too short both come back as a failed Result.
Result<BitmapBlock> ReadBitmapTail(const std::string& pathUtf8) {
    Result<BitmapFileEnds> ends = ReadBitmapFileEnds(pathUtf8, 0);
    if (!ends) {
        return ends.failure();
    }
    return std::move(ends.value().tail);
}

}  // namespace pelmora
