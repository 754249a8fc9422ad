/*
 * Unpacks one zstd frame into the caller's buffer and succeeds only when the frame takes up the
 * whole input and fills the buffer exactly. The frame is measured first, then unpacked in a single
 * call, then its output size is compared. After a failure the buffer may be partly written.
 */
#include "tmx/ZstdFrame.h"

#include <zstd.h>
#include <zstd_errors.h>

#include <memory>

namespace tmx {

namespace {

struct FreeContext {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

}  // namespace

bool ZstdFrame::into(const std::vector<std::uint8_t>& in, std::uint8_t* out, std::size_t size,
                     std::string& why) {
    // Finds where the first frame ends without unpacking it: 100 bytes holding a 90-byte frame are
    // refused with 10 left over.
    const std::size_t frame = ZSTD_findFrameCompressedSize(in.data(), in.size());
    if (ZSTD_isError(frame)) {
        why = std::string("broken zstd data: ") + ZSTD_getErrorName(frame);
        return false;
    }
    if (frame < in.size()) {
        why = "zstd data has " + std::to_string(in.size() - frame) +
              " bytes after the end of its frame";
        return false;
    }
    // One call into the layer's own cells: zstd decodes straight into them and
    // keeps no window of its own, however large a window the frame asks for.
    const std::unique_ptr<ZSTD_DCtx, FreeContext> context(ZSTD_createDCtx());
    if (!context) {
        why = "zstd could not start";
        return false;
    }
    const std::size_t unpacked = ZSTD_decompressDCtx(context.get(), out, size, in.data(), frame);
    if (ZSTD_isError(unpacked)) {
        why = ZSTD_getErrorCode(unpacked) == ZSTD_error_dstSize_tooSmall
                  ? "zstd data unpacks to more than the expected " + std::to_string(size) + " bytes"
                  : std::string("broken zstd data: ") + ZSTD_getErrorName(unpacked);
        return false;
    }
    // Too much output was already an error above, so what remains here is a short result.
    if (unpacked != size) {
        why = "zstd data unpacks to " + std::to_string(unpacked) + " bytes, expected " +
              std::to_string(size);
        return false;
    }
    return true;
}

}  // namespace tmx
