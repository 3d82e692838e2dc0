// SPDX-License-Identifier: GPL-3.0-or-later
// The loader, both transforms and the stored-message write, on any bytes: the bytes are
// written to a file that is loaded and converted as the window would.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/module1/Module1.h"

namespace {

class QuietPlatform : public Module1::Platform {
public:
    void MsgBox(const std::string&) override {}
    std::string InputBox(const std::string&) override { return answer; }
    std::string Date() override { return "24/04/2003"; }
    std::string Time() override { return "14:33:24"; }
    void PSet(Module1::PictureBox, int x, int y, std::uint32_t) override {
        if (x < 1 || x > 72 || y < 1 || y > 28) {
            __builtin_trap();  // the previews are never drawn outside the picture
        }
    }
    void SetText1(const std::string& text) override {
        text1 = text.substr(0, pelmora::kTextMaxLength);
    }
    std::string Text1() override { return text1; }

    std::string answer;
    std::string text1;
};

QuietPlatform platform;
std::filesystem::path folder;

}  // namespace

// The conversion writes into the current directory: a folder of the fuzzer's own. (Give
// the fuzzer absolute corpus paths.)
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = std::filesystem::temp_directory_path() / "pelmora-fuzz-loader";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    static const Module1::PlatformInUse inUse(platform);  // for the fuzzer's whole run
    Module1::BuildTemplate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto path = folder / "in.bmp";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The first bytes also pick the text and the order of the commands.
    platform.answer = bytes.substr(0, std::min<std::size_t>(size, 130));
    Module1::ConvertFromCommandLine(path.string());
    if (!Module1::ImageData.empty() && Module1::ImageData.size() != 252) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 8); ++i) {
        switch (data[i] % 4) {
            case 0:
                Module1::SwapColor();
                break;
            case 1:
                Module1::SwapVert();
                break;
            case 2:
                Module1::SetSmsText(bytes.substr(i, 40));
                break;
            default:
                Module1::ConvertToSmo();
        }
    }
    const auto written = folder / "24.04.2003-14.33.24-out.smi";
    std::error_code ec;
    if (std::filesystem::exists(written, ec) && std::filesystem::file_size(written, ec) != 544) {
        __builtin_trap();
    }
    return 0;
}
