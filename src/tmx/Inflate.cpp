#include "tmx/Inflate.h"

#include <zlib.h>

#include <limits>

namespace tmx {

namespace {

// Owns an initialised z_stream until the end of the scope.
class Stream {
  public:
    explicit Stream(Inflate::Format format) {
        // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
        const int windowBits = format == Inflate::Format::Gzip ? 16 + MAX_WBITS : MAX_WBITS;
        ready = inflateInit2(&z, windowBits) == Z_OK;
    }
    ~Stream() {
        if (ready) inflateEnd(&z);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    z_stream z{};
    bool ready = false;
};

const char* nameOf(Inflate::Format format) {
    return format == Inflate::Format::Gzip ? "gzip" : "zlib";
}

}  // namespace

bool Inflate::into(Format format, const std::vector<std::uint8_t>& in, std::uint8_t* out,
                   std::size_t size, std::string& why) {
    constexpr std::size_t LIMIT = std::numeric_limits<uInt>::max();
    if (in.size() > LIMIT || size > LIMIT) {
        why = "compressed layer data is too large";
        return false;
    }
    Stream stream(format);
    if (!stream.ready) {
        why = "zlib could not start";
        return false;
    }
    stream.z.next_in = const_cast<Bytef*>(in.data());  // zlib's API is not const; it only reads
    stream.z.avail_in = static_cast<uInt>(in.size());
    stream.z.next_out = out;
    stream.z.avail_out = static_cast<uInt>(size);
    const int status = inflate(&stream.z, Z_FINISH);
    const std::string kind = nameOf(format);
    // Bytes after the stream's end are refused as a plain layer of the wrong size is:
    // the file was cut or pasted together wrongly, and the cells may not be its own.
    if (status == Z_STREAM_END && stream.z.avail_out == 0 && stream.z.avail_in == 0) return true;
    if (status == Z_STREAM_END && stream.z.avail_out == 0) {
        why = kind + " data has " + std::to_string(stream.z.avail_in) +
              " bytes after the end of its stream";
    } else if (status == Z_STREAM_END) {
        why = kind + " data inflates to " + std::to_string(size - stream.z.avail_out) +
              " bytes, expected " + std::to_string(size);
    } else if ((status == Z_BUF_ERROR || status == Z_OK) && stream.z.avail_out == 0) {
        why = kind + " data inflates to more than the expected " + std::to_string(size) + " bytes";
    } else if (status == Z_BUF_ERROR || status == Z_OK) {
        why = kind + " data ends early, after " + std::to_string(size - stream.z.avail_out) +
              " of the expected " + std::to_string(size) + " bytes";
    } else {
        why = "broken " + kind + " data" + (stream.z.msg ? std::string(": ") + stream.z.msg : "");
    }
    return false;
}

}  // namespace tmx
