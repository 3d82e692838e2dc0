// SPDX-License-Identifier: GPL-3.0-or-later
// The phone library in a build with gammu: the calls load the module on libgammu the first
// time a phone is used. Linking libGammu into the programs themselves would load it, with
// glib, libusb, libudev and BlueZ, at every start, which costs a conversion more than the
// conversion itself.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "core/Product.h"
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
    f.detail = "the phone support is missing: " + reason;
    return f;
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
                     const PartDone& done) {
    const Result<const Backend*> backend = Load();
    if (!backend) {
        return backend.failure();
    }
    return backend.value()->store(setup, file, folder, done);
}

Result<std::vector<int>> Send(const Setup& setup, const StoredFile& file, const Address& recipient,
                              const std::optional<Address>& serviceCentre, const PartDone& done) {
    const Result<const Backend*> backend = Load();
    if (!backend) {
        return backend.failure();
    }
    return backend.value()->send(setup, file, recipient, serviceCentre, done);
}

}  // namespace pelmora::phone
