#pragma once

#include <cstddef>
#include <string>

namespace eng {

// Appends the inflated bytes of one zlib stream (or, with `acceptGzip`, of a gzip one) to `out`.
// 0 when the stream ended properly; -3 (zlib's data error) for null data, a data error, a
// dictionary request or input that ends before the stream does; -4 (zlib's memory error) when
// memory runs out or the inflated bytes would pass `maxOut`; a set-up failure is zlib's own code.
int inflateStream(const char* data, size_t length, std::string& out, size_t maxOut = std::string::npos,
                  bool acceptGzip = false);

}  // namespace eng
