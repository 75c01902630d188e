#include "utils/DataDecodeFun.h"

#include <cstring>

void wkp_DataDecodeFun(const std::string&, unsigned char* bytes, uint32_t& size, int key) {
    if (!bytes || size < kDataCryptoTagSize) return;
    // The tail is read as a C string: a zero byte anywhere in it means the picture carries no tag.
    const char* tail = reinterpret_cast<const char*>(bytes + size - kDataCryptoTagSize);
    if (strnlen(tail, kDataCryptoTagSize) != kDataCryptoTagSize ||
        std::memcmp(tail, kDataCryptoTag, kDataCryptoTagSize) != 0)
        return;
    size -= kDataCryptoTagSize;
    const unsigned char mask = static_cast<unsigned char>(key & 0xFF);
    for (uint32_t i = 0; i < size; ++i) bytes[i] ^= mask;
}
