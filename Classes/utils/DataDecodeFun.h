#pragma once

#include <cstdint>
#include <string>

// The picture key the game registers for "png" and "jpg"; the asset tool tags pictures with the
// same one. Only its low byte matters.
constexpr int kDataCryptoKey = 0x5A;

// The tag a scrambled picture ends with.
constexpr const char* kDataCryptoTag = "dataencrypto";
constexpr uint32_t kDataCryptoTagSize = 12;

// The file layer's decode hook for pictures: a buffer ending in the 12 bytes "dataencrypto" loses
// the tag and has every other byte XORed with the key's low byte; anything else is left as read.
void wkp_DataDecodeFun(const std::string& fileName, unsigned char* bytes, uint32_t& size, int key);
