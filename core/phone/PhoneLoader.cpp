// SPDX-License-Identifier: GPL-3.0-or-later
// The phone library in a build with gammu: the calls load the module on libgammu the first
// time a phone is used. Linking libGammu into the programs themselves would load it, with
// glib, libusb, libudev and BlueZ, at every start, which costs a conversion more than the
// conversion itself.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/MessageReference.h"
#include "core/Product.h"
#include "core/Translate.h"
#include "core/phone/PhoneBackend.h"

#ifndef PELMORA_PHONE_MODULE
#error "PELMORA_PHONE_MODULE: the module's path relative to the programs' folder"
#endif

namespace pelmora::phone {
namespace {

Failure CannotLoad(const std::string& reason) {
    Failure f;
    f.kind = Failure::Kind::Phone;
    f.step = Failure::Step::Use;
    f.detail = Format(Tr("the phone support is missing: {1}"), reason);
    return f;
}

// A module that is there but cannot be used: named, with what is wrong with it.
Failure Unusable(const std::string& path, const std::string& reason) {
    Failure f;
    f.kind = Failure::Kind::Phone;
    f.step = Failure::Step::Use;
    f.path = path;
    f.detail = Format(Tr("the phone support cannot be loaded from it: {1}"), reason);
    return f;
}

// The ELF types of this program's own word size; the module must be of the same.
constexpr bool kWide = sizeof(void*) == 8;
using Ehdr = std::conditional_t<kWide, Elf64_Ehdr, Elf32_Ehdr>;
using Phdr = std::conditional_t<kWide, Elf64_Phdr, Elf32_Phdr>;
using Shdr = std::conditional_t<kWide, Elf64_Shdr, Elf32_Shdr>;

// A whole read at an offset, or false.
bool ReadAt(int fd, void* into, std::size_t size, std::uint64_t at) {
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t n = ::pread(fd, bytes, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
        at += static_cast<std::uint64_t>(n);
    }
    return true;
}

// The running program's own ELF identity and machine, which the module must share.
bool OwnHeader(Ehdr& own) {
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool read = ReadAt(fd, &own, sizeof own, 0);
    ::close(fd);
    return read;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

// Far more than a module's section names or its mark take.
constexpr std::uint64_t kMaxSectionNames = 1U << 16U;
constexpr std::uint64_t kMaxMark = 4096;

// offset + length, or the largest value where that would not fit.
std::uint64_t End(std::uint64_t offset, std::uint64_t length) {
    return offset > UINT64_MAX - length ? UINT64_MAX : offset + length;
}

// What an ELF file's headers say of it: how far into the file they place bytes, and the
// content of the mark section, empty if it has none.
struct Placed {
    std::uint64_t end = 0;
    std::string mark;
};

// Walks the program and section headers, which the caller has found to lie in the file;
// each table, and the section names, in one read.
bool ReadPlaces(int fd, const Ehdr& header, std::uint64_t size, Placed& placed) {
    std::vector<Phdr> segments(header.e_phnum);
    std::vector<Shdr> sections(header.e_shnum);
    if (!ReadAt(fd, segments.data(), segments.size() * sizeof(Phdr), header.e_phoff) ||
        !ReadAt(fd, sections.data(), sections.size() * sizeof(Shdr), header.e_shoff)) {
        return false;
    }
    for (const Phdr& segment : segments) {
        placed.end = std::max(placed.end, End(segment.p_offset, segment.p_filesz));
    }
    const Shdr& names = sections[header.e_shstrndx];
    std::string nameBytes;
    if (End(names.sh_offset, names.sh_size) <= size && names.sh_size <= kMaxSectionNames) {
        nameBytes.resize(names.sh_size);
        if (!ReadAt(fd, nameBytes.data(), nameBytes.size(), names.sh_offset)) {
            return false;
        }
    }
    for (const Shdr& section : sections) {
        if (section.sh_type == SHT_NOBITS) {
            continue;  // takes no room in the file
        }
        placed.end = std::max(placed.end, End(section.sh_offset, section.sh_size));
        if (section.sh_name < nameBytes.size() &&
            std::strcmp(nameBytes.c_str() + section.sh_name, kModuleMarkSection) == 0 &&
            End(section.sh_offset, section.sh_size) <= size && section.sh_size <= kMaxMark) {
            placed.mark.resize(section.sh_size);
            if (!ReadAt(fd, placed.mark.data(), placed.mark.size(), section.sh_offset)) {
                return false;
            }
        }
    }
    return true;
}

// The ELF header says a shared object for this program's word size and processor.
Result<void> CheckIdentity(const std::string& path, const Ehdr& header) {
    Ehdr own{};
    if (OwnHeader(own)) {
        if (header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS]) {
            return Unusable(path, Format(Tr("it is a {1}-bit module, and this program is {2}-bit"),
                                         header.e_ident[EI_CLASS] == ELFCLASS32 ? "32" : "64",
                                         kWide ? "64" : "32"));
        }
        if (header.e_ident[EI_DATA] != own.e_ident[EI_DATA] || header.e_machine != own.e_machine) {
            return Unusable(path, Format(Tr("it is made for another kind of processor (ELF "
                                            "machine {1}, this program's is {2})"),
                                         header.e_machine, own.e_machine));
        }
    }
    if (header.e_type != ET_DYN || header.e_phentsize != sizeof(Phdr) ||
        header.e_shentsize != sizeof(Shdr) || header.e_shstrndx >= header.e_shnum) {
        return Unusable(path, Tr("it is not a shared object of this program's kind"));
    }
    return {};
}

// Reads the module as the loader would map it, so that a file that is not whole, not a
// module for this program, or from another build is refused here: mapped, such a file can
// kill the program with SIGBUS, and a FIFO would block the loader for ever.
Result<void> CheckModule(const std::string& path) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        const int error = errno;
        return error == ENOENT ? CannotLoad(path + ": " + std::strerror(error))
                               : Unusable(path, std::strerror(error));
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) {
        return Unusable(path, std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) {
        return Unusable(path, Tr("it is a folder"));
    }
    if (S_ISFIFO(st.st_mode)) {
        return Unusable(path, Tr("it is a FIFO"));
    }
    if (!S_ISREG(st.st_mode)) {
        return Unusable(path, Tr("it is a device or socket, not a file"));
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    auto cutShort = [&path, size](std::uint64_t needed) {
        return Unusable(path, Format(Tr("it is cut short: {1} bytes, where its own headers need "
                                        "{2}"),
                                     size, needed));
    };
    Ehdr header{};
    if (size < EI_NIDENT ||
        !ReadAt(file.get(), &header, std::min<std::uint64_t>(size, sizeof header), 0) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        return Unusable(path, Tr("it is not a shared object (no ELF header)"));
    }
    if (size < sizeof header) {
        return cutShort(sizeof header);
    }
    if (Result<void> identity = CheckIdentity(path, header); !identity) {
        return identity;
    }
    const std::uint64_t headersEnd =
        std::max(End(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(Phdr)),
                 End(header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(Shdr)));
    Placed placed;
    if (headersEnd > size || !ReadPlaces(file.get(), header, size, placed)) {
        return cutShort(headersEnd);
    }
    if (placed.end > size) {
        return cutShort(placed.end);
    }
    if (placed.mark.empty()) {
        return Unusable(path, Format(Tr("it is not Pelmora's phone support (it has no {1} "
                                        "section)"),
                                     kModuleMarkSection));
    }
    if (placed.mark != std::string(kModuleMark, sizeof kModuleMark)) {
        std::string mark = placed.mark;
        mark.erase(std::find(mark.begin(), mark.end(), '\0'), mark.end());
        return Unusable(path, Format(Tr("it is marked \"{1}\", and this program needs \"{2}\""),
                                     mark, kModuleMark));
    }
    return {};
}

// Where the build and the installation both put it, from the running program's folder;
// never a search, so no other folder can put code in its place.
Result<std::string> ModulePath() {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return CannotLoad("the running program cannot be found: " +
                          std::string(std::strerror(errno)));
    }
    std::string path(self, static_cast<std::size_t>(n));
    path.erase(path.find_last_of('/') + 1);
    return path + PELMORA_PHONE_MODULE;
}

// Loaded once and kept for the life of the process; a failure is kept too, so that each
// call says the same.
Result<const Backend*> Load() {
    static const Result<const Backend*> loaded = []() -> Result<const Backend*> {
        const Result<std::string> found = ModulePath();
        if (!found) {
            return found.failure();
        }
        const std::string& path = found.value();
        if (Result<void> checked = CheckModule(path); !checked) {
            return checked.failure();
        }
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* why = ::dlerror();
            return CannotLoad(why != nullptr ? why : "cannot load " + path);
        }
        const auto entry = reinterpret_cast<BackendEntry>(::dlsym(module, kBackendEntry));
        const Backend* backend = entry != nullptr ? entry() : nullptr;
        if (backend == nullptr || backend->abi != kBackendAbi ||
            std::strcmp(backend->version, kVersionText) != 0) {
            ::dlclose(module);
            return CannotLoad(path + " is not the one this build of Pelmora (" +
                              std::string(kVersionText) + ") made");
        }
        return backend;
    }();
    return loaded;
}

}  // namespace

Result<void> CheckConfiguration(const Setup& setup) {
    const Result<const Backend*> backend = Load();
    if (!backend) {
        return backend.failure();
    }
    return backend.value()->checkConfiguration(setup);
}

Result<Stored> Store(const Setup& setup, const StoredFile& file, std::optional<int> folder,
                     const PartDone& done, Cancel* cancel) {
    const Result<const Backend*> backend = Load();
    if (!backend) {
        return backend.failure();
    }
    return backend.value()->store(setup, file, folder, done, cancel);
}

Result<std::vector<int>> Send(const Setup& setup, const StoredFile& file, const Address& recipient,
                              const std::optional<Address>& serviceCentre, const PartDone& done,
                              Cancel* cancel) {
    const Result<const Backend*> backend = Load();
    if (!backend) {
        return backend.failure();
    }
    // A message sent takes a fresh reference, as SendToMany's callers give each one.
    const Result<int> reference = TakeReferences(ReferenceStateFile(), 1);
    if (!reference) {
        return reference.failure();
    }
    StoredFile sent = file;
    SetReference(sent, reference.value());
    return backend.value()->send(setup, sent, recipient, serviceCentre, done, cancel);
}

Result<void> StoreMany(const Setup& setup, const std::vector<StoredFile>& files,
                       std::optional<int> folder, const PartDone& done, const FileDone& fileDone,
                       Cancel* cancel) {
    const Result<const Backend*> backend = Load();
    if (!backend) {
        return backend.failure();
    }
    return backend.value()->storeMany(setup, files, folder, done, fileDone, cancel);
}

Result<Fetched> Fetch(const Setup& setup, std::optional<int> folder, Cancel* cancel) {
    const Result<const Backend*> backend = Load();
    if (!backend) {
        return backend.failure();
    }
    return backend.value()->fetch(setup, folder, cancel);
}

Result<void> SendToMany(const Setup& setup, const StoredFile& file,
                        const std::vector<Recipient>& recipients,
                        const std::optional<Address>& serviceCentre, const BeforeRecipient& before,
                        const RecipientDone& after, const PartDone& done, Cancel* cancel) {
    const Result<const Backend*> backend = Load();
    if (!backend) {
        return backend.failure();
    }
    return backend.value()->sendToMany(setup, file, recipients, serviceCentre, before, after, done,
                                       cancel);
}

Result<std::unique_ptr<Gateway>> OpenSmsdQueue(const std::string& smsdrc) {
    const Result<const Backend*> backend = Load();
    if (!backend) {
        return backend.failure();
    }
    return backend.value()->openSmsdQueue(smsdrc);
}

}  // namespace pelmora::phone
