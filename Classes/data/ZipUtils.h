#pragma once

#include <cstddef>
#include <string>

// zlib streams (zlib header, deflate data, Adler-32 trailer) for the save archive.

// Appends the zlib stream of `length` bytes at `data` to `out`, compressed at `level`.
// 0 on success, -2 on a stream error, -3 for null data; a set-up failure is zlib's own code.
int CompressString(const char* data, size_t length, std::string& out, int level);

// Appends the inflated bytes of one zlib stream to `out`. 0 when the stream ended properly; -3 for
// null data, a data error, a dictionary request or input that ends before the stream does; -4 when
// memory runs out or the inflated bytes would pass `maxOut`; a set-up failure is zlib's own code.
int DecompressString(const char* data, size_t length, std::string& out, size_t maxOut = std::string::npos);
