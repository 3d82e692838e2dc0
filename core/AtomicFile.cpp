#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "FilePath.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

std::string Failure(const std::string& path, const std::string& reason) {
    return "Could not write \"" + path + "\": " + reason + ".";
}

std::string SystemReason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Creates the file only if no file of that name exists (never follows or reuses one).
std::FILE* CreateNewFile(const fs::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

fs::path TemporaryPathBeside(const fs::path& target, std::mt19937_64& random) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix;
    auto value = random();
    for (int i = 0; i < 12; ++i, value >>= 4U) {
        suffix.push_back(kHex[value & 0xFU]);
    }
    fs::path temp = target;
    temp.replace_filename("." + Utf8FromPath(target.filename()) + "." + suffix + ".tmp");
    return temp;
}

}  // namespace

std::string WriteFileAtomically(const std::string& pathUtf8, std::string_view bytes) {
    const fs::path target = PathFromUtf8(pathUtf8);
    static std::mt19937_64 random{std::random_device{}()};

    fs::path temp;
    std::FILE* file = nullptr;
    for (int attempt = 0; attempt < 16 && file == nullptr; ++attempt) {
        temp = TemporaryPathBeside(target, random);
        errno = 0;
        file = CreateNewFile(temp);
        if (file == nullptr && errno != EEXIST) {
            break;
        }
    }
    if (file == nullptr) {
        return Failure(pathUtf8, SystemReason(errno != 0 ? errno : EIO));
    }

    int error = 0;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fflush(file) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    errno = 0;
    if (std::fclose(file) != 0 && error == 0) {
        error = errno != 0 ? errno : EIO;
    }
    std::error_code renamed;
    if (error == 0) {
        fs::rename(temp, target, renamed);
        if (!renamed) {
            return {};
        }
    }
    std::error_code ignored;
    fs::remove(temp, ignored);
    if (error != 0) {
        return Failure(pathUtf8, SystemReason(error));
    }
    if (fs::is_directory(target, ignored)) {
        return Failure(pathUtf8, "a folder of that name is in the way");
    }
    return Failure(pathUtf8, renamed.message());
}

}  // namespace pelmora
