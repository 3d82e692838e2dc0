// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG through libjpeg-turbo: a memory limit, a scan limit and every warning an error; when
// fitting, decoded at the smallest of its reduced scales that still covers the target.
#include <cstdio>  // jpeglib.h needs FILE

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/Translate.h"
#include "core/import/Decoders.h"
#include "core/import/ImportChecks.h"
#include "core/import/PixelSink.h"

namespace pelmora::decoding {
namespace {

// Turns a JPEG into the packed 72×28 rows by driving libjpeg through three steps that must run in
// order on one Decompressor: ReadHeader, Start and ReadRows. libjpeg pulls the file in through
// OnFill and OnSkip, and decoded rows go one by one to a PixelSink, whose Picture is the result. A
// failure inside libjpeg or a callback is noted in the shared JpegState and jumps back to the
// running step, which returns false; Why then turns what was noted into the Failure that ReadJpeg
// returns.
constexpr int kMaxScans = 100;

// What libjpeg's callbacks share with the reader: plain data, as libjpeg leaves by longjmp.
constexpr std::size_t kChunk = 16 << 10;

struct JpegState {
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    jpeg_source_mgr input;
    // Set afresh by each step, since a jump into a function that has already returned is
    // undefined.
    std::jmp_buf jump;
    int code;
    bool tooManyScans;
    char message[JMSG_LENGTH_MAX];
    const ByteSource* source;
    const std::string* name;
    std::optional<Failure>* readFailure;  // set when the file cannot be read
    std::uint64_t at;                     // of the next chunk
    JOCTET chunk[kChunk];
};

JpegState& StateOf(j_common_ptr cinfo) {
    return *static_cast<JpegState*>(cinfo->client_data);
}

JpegState& StateOf(j_decompress_ptr cinfo) {
    return *static_cast<JpegState*>(cinfo->client_data);
}

// The next chunk of the file into the state's buffer; false (the failure kept) if unreadable.
bool ReadChunk(JpegState& state, std::size_t n) {
    *state.readFailure =
        ReadExactly(*state.source, reinterpret_cast<char*>(state.chunk), n, state.at, *state.name);
    return !state.readFailure->has_value();
}

// Nothing to set up: the zeroed state has no bytes in its buffer, so libjpeg's first read goes to
// OnFill.
void OnInit(j_decompress_ptr /*cinfo*/) {}
void OnTerm(j_decompress_ptr /*cinfo*/) {}

// As libjpeg's own memory source: past the end, a warning and a made-up end marker.
boolean OnFill(j_decompress_ptr cinfo) {
    static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
    JpegState& state = StateOf(cinfo);
    if (state.at >= state.source->size()) {
        // This reaches OnMessage with a negative level and leaves by longjmp, so a file cut short
        // fails the import.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        state.input.next_input_byte = kEnd;
        state.input.bytes_in_buffer = 2;
        return TRUE;
    }
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, state.source->size() - state.at));
    if (!ReadChunk(state, n)) {
        std::longjmp(state.jump, 1);
    }
    // Moved on only after a good read, so `at` is the offset just past the chunk at hand; OnSkip
    // counts on that.
    state.at += n;
    state.input.next_input_byte = state.chunk;
    state.input.bytes_in_buffer = n;
    return TRUE;
}

// What is skipped beyond the chunk at hand is never read.
void OnSkip(j_decompress_ptr cinfo, long count) {
    JpegState& state = StateOf(cinfo);
    if (count <= 0) {
        return;
    }
    const auto skip = static_cast<std::uint64_t>(count);
    if (skip <= state.input.bytes_in_buffer) {
        state.input.next_input_byte += skip;
        state.input.bytes_in_buffer -= static_cast<std::size_t>(skip);
        return;
    }
    // With 1000 bytes left in the chunk, a skip of 5000 moves `at` on by 4000 and empties the
    // buffer, so the next OnFill reads from there. Stopping at the file's size keeps OnFill's
    // subtraction from wrapping.
    state.at = std::min(state.source->size(), state.at + (skip - state.input.bytes_in_buffer));
    state.input.bytes_in_buffer = 0;
}

// libjpeg requires that its error exit never returns. The code and the text are kept first, as Why
// chooses its answer from them.
[[noreturn]] void OnError(j_common_ptr cinfo) {
    JpegState& state = StateOf(cinfo);
    state.code = cinfo->err->msg_code;
    (*cinfo->err->format_message)(cinfo, state.message);
    std::longjmp(state.jump, 1);
}

// A warning is damage libjpeg would paper over (a cut-short or corrupt stream).
void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0) {
        OnError(cinfo);
    }
}

void OnProgress(j_common_ptr cinfo) {
    // Each scan of a progressive file may go over the whole picture again, so a small file could
    // cost much time. Scan 100 still passes; scan 101 ends the decode.
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        StateOf(cinfo).tooManyScans = true;
        std::longjmp(StateOf(cinfo).jump, 1);
    }
}

struct JpegHeader {
    JDIMENSION width;
    JDIMENSION height;
    bool cmyk;
};

// The three steps that may end in libjpeg's longjmp hold no object with a destructor.
bool ReadHeader(jpeg_decompress_struct& cinfo, JpegState& state, JpegHeader& header) {
    if (setjmp(state.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // These settings have to follow jpeg_create_decompress: it makes the memory manager and clears
    // the rest of the struct, keeping just the error handler and client_data.
    cinfo.mem->max_memory_to_use = static_cast<long>(kDecoderMemory);
    cinfo.progress = &state.progress;
    // Reported here, so that an empty file gets libjpeg's own message for it and not the one for a
    // cut-short stream.
    if (state.source->size() == 0) {
        ERREXIT(&cinfo, JERR_INPUT_EMPTY);
    }
    state.input.init_source = OnInit;
    state.input.fill_input_buffer = OnFill;
    state.input.skip_input_data = OnSkip;
    state.input.resync_to_restart = jpeg_resync_to_restart;
    state.input.term_source = OnTerm;
    cinfo.src = &state.input;
    jpeg_read_header(&cinfo, TRUE);
    header.width = cinfo.image_width;
    header.height = cinfo.image_height;
    header.cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    return true;
}

bool Start(jpeg_decompress_struct& cinfo, JpegState& state, const JpegHeader& header,
           unsigned scale) {
    if (setjmp(state.jump) != 0) {
        return false;
    }
    // libjpeg turns YCCK into CMYK but neither into RGB, so ReadRows finishes those itself. Both
    // output forms take four samples a pixel, which lets one row buffer serve either.
    cinfo.out_color_space = header.cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    cinfo.scale_num = 1;
    cinfo.scale_denom = scale;
    jpeg_start_decompress(&cinfo);
    return true;
}

// Adobe's CMYK is stored inverted: each of C, M, Y times K is the channel's light.
std::uint8_t Multiply(unsigned a, unsigned b) {
    // Divides by 255 with rounding, without a division: 200 × 100 gives t = 20128, then (20128 +
    // 78) >> 8 = 78, as 20000 / 255 is 78.4. 255 × 255 gives 255, so full light stays full.
    const unsigned t = a * b + 128;
    return static_cast<std::uint8_t>((t + (t >> 8U)) >> 8U);
}

bool ReadRows(jpeg_decompress_struct& cinfo, JpegState& state, const JpegHeader& header,
              JSAMPLE* row, PixelSink& sink) {
    if (setjmp(state.jump) != 0) {
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, which moves output_scanline on to the next row.
        const auto y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&cinfo, rows, 1);
        if (header.cmyk) {
            for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
                JSAMPLE* p = row + std::size_t{4} * x;
                const unsigned k = p[3];
                // K is used up by now, so its place becomes an opaque alpha and the sink sees
                // plain RGBA.
                p[0] = Multiply(p[0], k);
                p[1] = Multiply(p[1], k);
                p[2] = Multiply(p[2], k);
                p[3] = 255;
            }
        }
        sink.Put(y, 0, 1, row, static_cast<int>(cinfo.output_width));
    }
    // Reads on to the end marker, so damage after the last row still fails the import; the setjmp
    // above covers this call too.
    jpeg_finish_decompress(&cinfo);
    return true;
}

// The largest reduction (1/8, 1/4, 1/2) whose picture still has a pixel for every target one.
unsigned ScaleFor(const ImportOptions& options, JDIMENSION width, JDIMENSION height) {
    if (!options.fit) {
        return 1;
    }
    // The sides must be above zero here. For 300×200 the box is 42×28: at 1/8 the width is 38, too
    // few, while 1/4 gives 75×50 and is chosen. The division rounds up, as libjpeg does for its
    // reduced sizes.
    const FitBox box = FitBoxFor(static_cast<int>(width), static_cast<int>(height));
    for (const unsigned d : {8U, 4U, 2U}) {
        if ((width + d - 1) / d >= static_cast<unsigned>(box.width) &&
            (height + d - 1) / d >= static_cast<unsigned>(box.height)) {
            return d;
        }
    }
    return 1;
}

class Decompressor {
public:
    Decompressor(const ByteSource& source, const std::string& name) {
        // Zeroed first, so that the destructor's jpeg_destroy_decompress finds no memory manager
        // and does nothing if libjpeg never got as far as making one.
        std::memset(&cinfo_, 0, sizeof cinfo_);
        std::memset(&state_, 0, sizeof state_);
        state_.source = &source;
        state_.name = &name;
        state_.readFailure = &readFailure_;
        // The error handler must be in place before jpeg_create_decompress, which can fail itself.
        // jpeg_std_error fills in the default callbacks, so ours are set after it.
        cinfo_.err = jpeg_std_error(&state_.errors);
        state_.errors.error_exit = OnError;
        state_.errors.emit_message = OnMessage;
        state_.progress.progress_monitor = OnProgress;
        cinfo_.client_data = &state_;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo_); }
    // cinfo_ and state_ hold pointers into this very object, so a copy would point at the old one.
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct& cinfo() { return cinfo_; }
    JpegState& state() { return state_; }

    [[nodiscard]] Failure Why(const std::string& name) const {
        // Read failures and the scan limit come first: they jump without passing through OnError,
        // so they leave no code or message to go by.
        if (readFailure_) {
            return *readFailure_;
        }
        if (state_.tooManyScans) {
            return Damaged(
                name, "JPEG",
                Format(Tr("it has more than {1} scans, more than this tool reads"), kMaxScans));
        }
        if (state_.code == JERR_OUT_OF_MEMORY) {
            return OutOfMemory(name);
        }
        // libjpeg gives this when its picture arrays do not fit the limit set in ReadHeader and it
        // has nowhere to spill them.
        if (state_.code == JERR_NO_BACKING_STORE) {
            return NeedsTooMuchMemory(name, "JPEG");
        }
        if (const std::string kind = UnreadKind(); !kind.empty()) {
            return InvalidContent(name,
                                  Format(Tr("it is {1}, a kind this tool does not read"), kind));
        }
        return Damaged(name, "JPEG", std::string("libjpeg: ") + state_.message);
    }

private:
    // A valid JPEG of a kind libjpeg does not decode, named, or "" for damage.
    [[nodiscard]] std::string UnreadKind() const {
        // What this number means depends on the code: the bits a sample for JERR_BAD_PRECISION,
        // the marker for JERR_SOF_UNSUPPORTED.
        const int parameter = state_.errors.msg_parm.i[0];
        switch (state_.code) {
            case JERR_BAD_PRECISION:
                return Format(Tr("a {1}-bit JPEG"), parameter);
            case JERR_ARITH_NOTIMPL:
                return Tr("an arithmetic-coded JPEG");
            case JERR_SOF_UNSUPPORTED:
                break;
            default:
                return {};
        }
        // Start-of-frame markers: 0xC3 lossless, 0xC5-0xC7 hierarchical; 8 more for arithmetic.
        const bool arithmetic = parameter >= 0xC9;
        // Clearing the 8 folds each arithmetic marker onto its plain partner: 0xCB becomes 0xC3,
        // and `arithmetic` keeps the difference.
        switch (parameter & ~8) {
            case 0xC3:
                return arithmetic ? Tr("a lossless arithmetic-coded JPEG") : Tr("a lossless JPEG");
            case 0xC5:
            case 0xC6:
            case 0xC7:
                return arithmetic ? Tr("a hierarchical arithmetic-coded JPEG")
                                  : Tr("a hierarchical JPEG");
            default:
                return {};
        }
    }

    jpeg_decompress_struct cinfo_;
    JpegState state_;
    std::optional<Failure> readFailure_;
};

}  // namespace

bool HasJpegReader() {
    return true;
}

Result<ImageRows> ReadJpeg(const ByteSource& source, const ImportOptions& options,
                           const std::string& name) {
    Decompressor jpeg(source, name);
    JpegHeader header{};
    if (!ReadHeader(jpeg.cinfo(), jpeg.state(), header)) {
        return jpeg.Why(name);
    }
    // Must come before Start, where libjpeg allocates its working buffers, and before ScaleFor,
    // which divides by the sides.
    if (auto refused = CheckDimensions(header.width, header.height, options, name)) {
        return *refused;
    }
    if (!Start(jpeg.cinfo(), jpeg.state(), header,
               ScaleFor(options, header.width, header.height))) {
        return jpeg.Why(name);
    }
    const jpeg_decompress_struct& cinfo = jpeg.cinfo();
    // The row and the sink live here, outside the functions that call setjmp, so a jump does not
    // pass over their destructors. The width is the reduced one, known once Start has run.
    std::vector<JSAMPLE> row(std::size_t{cinfo.output_width} * 4);
    // The full size places the picture and the decoded size measures its pixels, so rounding in a
    // reduced scale does not shift the box.
    const std::unique_ptr<PixelSink> sink =
        MakePixelSink(options, static_cast<int>(header.width), static_cast<int>(header.height),
                      static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    if (!ReadRows(jpeg.cinfo(), jpeg.state(), header, row.data(), *sink)) {
        return jpeg.Why(name);
    }
    return sink->Picture();
}

}  // namespace pelmora::decoding
