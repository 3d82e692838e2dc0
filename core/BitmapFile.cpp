#include "BitmapFile.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "FilePath.h"
#include "Layout.h"

namespace pelmora {
namespace {

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

BitmapTail Failure(const std::string& path, const std::string& reason) {
    return {{}, "Cannot load " + Quoted(path) + ": " + reason + "."};
}

std::string SystemReason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

}  // namespace

BitmapTail ReadBitmapTail(const std::string& pathUtf8) {
    if (pathUtf8.empty()) {
        return Failure(pathUtf8, "no file name was given");
    }
    const std::filesystem::path path = PathFromUtf8(pathUtf8);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) {
        return Failure(pathUtf8, ec.message());
    }
    if (std::filesystem::is_directory(status)) {
        return Failure(pathUtf8, "it is a folder, not a bitmap file");
    }
    // A FIFO or a device would block or never end; only a plain file has a last 336 bytes.
    if (!std::filesystem::is_regular_file(status)) {
        return Failure(pathUtf8, "it is not a regular file");
    }

    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Failure(pathUtf8, errno != 0 ? SystemReason(errno) : "it cannot be opened");
    }
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0) {
        return Failure(pathUtf8, "its length cannot be read");
    }
    if (length < static_cast<std::streamoff>(kBitmapBlockSize)) {
        return Failure(pathUtf8, "the file is " + std::to_string(length) +
                                     " bytes long, and a 72×28 one-bit bitmap needs at least " +
                                     std::to_string(kBitmapBlockSize) + " bytes");
    }
    BitmapTail tail;
    tail.block.resize(kBitmapBlockSize);
    in.seekg(length - static_cast<std::streamoff>(kBitmapBlockSize), std::ios::beg);
    in.read(tail.block.data(), static_cast<std::streamsize>(kBitmapBlockSize));
    if (in.gcount() != static_cast<std::streamsize>(kBitmapBlockSize)) {
        return Failure(pathUtf8, "the file changed while it was being read");
    }
    return tail;
}

}  // namespace pelmora
