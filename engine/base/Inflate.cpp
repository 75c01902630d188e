#include "engine/base/Inflate.h"

#include <zlib.h>

#include <algorithm>

namespace eng {

namespace {
constexpr size_t kChunk = 16384;
constexpr int kZlibWindow = 15;
constexpr int kDetectGzip = 32;  // added to the window bits: zlib or gzip, told by the header
}  // namespace

int inflateStream(const char* data, size_t length, std::string& out, size_t maxOut, bool acceptGzip) {
    if (!data) return Z_DATA_ERROR;
    z_stream strm{};
    int ret = inflateInit2(&strm, acceptGzip ? kZlibWindow + kDetectGzip : kZlibWindow);
    if (ret != Z_OK) return ret;

    unsigned char buffer[kChunk];
    size_t offset = 0;
    size_t produced = 0;
    ret = Z_OK;
    // Always at least one chunk, so an empty input reports a stream that never ended.
    do {
        size_t take = std::min(kChunk, length - offset);
        strm.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + offset));
        strm.avail_in = static_cast<uInt>(take);
        offset += take;
        do {
            strm.next_out = buffer;
            strm.avail_out = kChunk;
            ret = inflate(&strm, Z_NO_FLUSH);
            if (ret == Z_STREAM_ERROR) break;  // nothing to do with this chunk; try the next
            if (ret == Z_NEED_DICT) ret = Z_DATA_ERROR;
            if (ret == Z_DATA_ERROR || ret == Z_MEM_ERROR) {
                inflateEnd(&strm);
                return ret;
            }
            size_t have = kChunk - strm.avail_out;
            // A few bytes can inflate to gigabytes; stop before they fill the memory.
            if (maxOut != std::string::npos && produced + have > maxOut) {
                inflateEnd(&strm);
                return Z_MEM_ERROR;
            }
            out.append(reinterpret_cast<char*>(buffer), have);
            produced += have;
        } while (strm.avail_out == 0 && ret != Z_STREAM_END);
    } while (ret != Z_STREAM_END && offset < length);

    inflateEnd(&strm);
    return ret == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

}  // namespace eng
