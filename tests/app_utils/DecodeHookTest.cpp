/*
 * Checks the picture decoding hook twice: directly on buffers, then through the file layer that
 * calls it. An encoded buffer is its payload XORed with one key byte, followed by a plain tag; the
 * hook is expected to undo the XOR and cut the tag, and to leave a buffer without the full tag as
 * it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "tests/support/EngineFixture.h"
#include "utils/DataDecodeFun.h"

namespace {

// The inverse of the hook. Only the payload is XORed and the tag is added afterwards in clear:
// with key 0x5A, 'P' (0x50) is stored as 0x0A.
std::string tagged(const std::string& payload, int key) {
    std::string out = payload;
    for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ (key & 0xFF));
    return out + kDataCryptoTag;
}

// Takes the bytes by value because the hook rewrites them in place. The hook also lowers size when
// it cuts the tag, and the result is trimmed to that size.
std::string decoded(std::string bytes, int key) {
    uint32_t size = static_cast<uint32_t>(bytes.size());
    wkp_DataDecodeFun("x.png", reinterpret_cast<unsigned char*>(bytes.data()), size, key);
    return bytes.substr(0, size);
}

struct DecodeCase {
    const char* name;
    std::string input;
    std::string expected;
};

class PictureTag : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PictureTag, RestoresOnlyTaggedBuffers) {
    EXPECT_EQ(decoded(GetParam().input, 0x5A), GetParam().expected);
}

// The tag is 12 characters long, so the first case is one short and the second decodes to nothing.
// The zero byte case gives its length, 16, because a string built from the bare literal would end
// at the zero.
INSTANTIATE_TEST_SUITE_P(
    Buffers, PictureTag,
    ::testing::Values(DecodeCase{"ShorterThanTheTag", "dataencrypt", "dataencrypt"},
                      DecodeCase{"ExactlyTheTag", "dataencrypto", ""},
                      DecodeCase{"OneCharacterOff", "PNGdataencryptO", "PNGdataencryptO"},
                      DecodeCase{"ZeroInTheTail", std::string("PNGdataen\0crypto", 16),
                                 std::string("PNGdataen\0crypto", 16)},
                      DecodeCase{"Untagged", "plain picture bytes", "plain picture bytes"},
                      DecodeCase{"Tagged", tagged("\x89PNG body", 0x5A), "\x89PNG body"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PictureTagKey, OnlyTheLowByteOfTheKeyMatters) {
    for (int key : {0x01, 0x5A, 0xFF}) {
        const std::string payload = "some \x01\x02\xff bytes";
        EXPECT_EQ(decoded(tagged(payload, key), key), payload) << key;
        // Adding 0x1200 leaves the low byte alone: 0x5A becomes 0x125A, which still masks to 0x5A.
        EXPECT_EQ(decoded(tagged(payload, key), key + 0x1200), payload) << key;
    }
    // The two keys differ in the lowest bit, so each letter comes back with that bit flipped: 'a'
    // (0x61) turns into 0x60.
    EXPECT_NE(decoded(tagged("abc", 0x34), 0x35), "abc");
}

// The file layer runs the hook after every whole-file read, by exact extension.
class FileLayerHook : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* files = eng::FileUtils::getInstance();
        // Each extension is registered with its key, and the function is set once for them all;
        // the tests need both.
        files->setEnableDataCrypto("png", kDataCryptoKey);
        files->setEnableDataCrypto("jpg", kDataCryptoKey);
        files->setDataDecodeFun(wkp_DataDecodeFun);
    }
    // Writes the bytes as given and reads them back whole, so any difference comes from the read
    // side.
    std::string readBack(const std::string& name, const std::string& bytes) {
        const std::string path = writablePath() + name;
        eng::FileUtils::getInstance()->writeStringToFile(bytes, path);
        return eng::FileUtils::getInstance()->getDataFromFile(path).asString();
    }
};

TEST_F(FileLayerHook, DecodesRegisteredExtensionsOnly) {
    const std::string payload = "picture";
    const std::string stored = tagged(payload, kDataCryptoKey);
    EXPECT_EQ(readBack("a.png", stored), payload);
    EXPECT_EQ(readBack("b.jpg", stored), payload);
    EXPECT_EQ(readBack("c.PNG", stored), stored);  // the match is case-sensitive
    EXPECT_EQ(readBack("d.csb", stored), stored);
    EXPECT_EQ(readBack("nodot", stored), stored);
}

}  // namespace
