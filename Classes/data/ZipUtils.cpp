/*
 * Packs and unpacks zlib streams in memory. Deflating feeds the input in slices through one stack
 * buffer; inflating passes the data and the size cap on to the engine.
 */
#include "data/ZipUtils.h"

#include <zlib.h>

#include <algorithm>

#include "engine/base/Inflate.h"

namespace {
constexpr size_t kChunk = 16384;
}

int CompressString(const char* data, size_t length, std::string& out, int level) {
    if (!data) return Z_DATA_ERROR;
    z_stream strm{};
    int ret = deflateInit(&strm, level);
    if (ret != Z_OK) return ret;

    unsigned char buffer[kChunk];
    size_t offset = 0;
    int flush = Z_NO_FLUSH;
    do {
        // The last slice is what remains: 40000 bytes go in as 16384, 16384 and 7232, and only the
        // third carries Z_FINISH.
        size_t take = std::min(kChunk, length - offset);
        strm.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + offset));
        strm.avail_in = static_cast<uInt>(take);
        offset += take;
        flush = offset >= length ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer may mean more is pending, so deflate runs again until it leaves
        // room.
        do {
            strm.next_out = buffer;
            strm.avail_out = kChunk;
            ret = deflate(&strm, flush);
            if (ret == Z_STREAM_ERROR) {
                deflateEnd(&strm);
                return Z_STREAM_ERROR;
            }
            out.append(reinterpret_cast<char*>(buffer), kChunk - strm.avail_out);
        } while (strm.avail_out == 0);
    } while (flush != Z_FINISH);

    deflateEnd(&strm);
    return ret == Z_STREAM_END ? Z_OK : Z_STREAM_ERROR;
}

int DecompressString(const char* data, size_t length, std::string& out, size_t maxOut) {
    return eng::inflateStream(data, length, out, maxOut);
}
