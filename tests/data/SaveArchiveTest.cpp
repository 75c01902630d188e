// The save archive: the settings caches packed as usr_data, deflated at level 1 and base64'd, and
// restored into the store only when the whole archive is good.
#include <random>

#include "DataFixture.h"
#include "data/Base64.h"
#include "data/ZipUtils.h"
#include "data/proto/usr_data.pb.h"

namespace {

class SaveArchive : public DataFixture {
protected:
    // The store as the archive sees it: a fresh store object with nothing cached yet.
    void emptyCaches() { settings()->clearCaches(); }

    // Packs a message made by hand in the same steps as the store does, so a test can restore
    // contents that the setters would not produce, such as repeated keys or 64-bit values.
    static std::string archiveOf(const bubble::usr_data& message) {
        std::string bytes = message.SerializeAsString(), zipped;
        // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and so
        // compiles only in a function that returns void. The same goes for unpack.
        EXPECT_EQ(CompressString(bytes.data(), bytes.size(), zipped, 1), 0);
        return base64_encode(zipped, false);
    }

    // Undoes the steps in reverse order, base64, then inflate, then parse, to show which entries
    // an archive holds.
    static bubble::usr_data unpack(const std::string& archive) {
        bool ok = false;
        std::string zipped = base64_decode(archive, false, &ok), bytes;
        EXPECT_TRUE(ok);
        EXPECT_EQ(DecompressString(zipped.data(), zipped.size(), bytes), 0);
        bubble::usr_data message;
        EXPECT_TRUE(message.ParseFromString(bytes));
        return message;
    }
};

TEST_F(SaveArchive, EmptyCachesGiveTheFixedEmptyArchive) {
    emptyCaches();
    // An empty message serializes to no bytes at all, so the archive is just a zlib stream without
    // content and is the same text each time.
    EXPECT_EQ(settings()->getChangedBase64String(), "eAEDAAAAAAE=");
    EXPECT_FALSE(settings()->localChanged);

    // Restoring it empties the caches and writes nothing.
    settings()->getIntegerForKey("t_cached", 1);
    engineStore()->setIntegerForKey("t_cached", 2);
    ASSERT_TRUE(settings()->loadConfigByBase64String("eAEDAAAAAAE="));
    // The one write is the direct one above; neither the read with a default nor the restore added
    // another. The 2 that follows comes from the engine store, which shows that the cached 1 is
    // gone.
    EXPECT_EQ(writes("t_cached"), 1);
    EXPECT_EQ(settings()->getIntegerForKey("t_cached", 1), 2);
}

TEST_F(SaveArchive, LayoutIsBase64OfALevelOneZlibStreamOfTheMessage) {
    emptyCaches();
    settings()->setIntegerForKey("a", 1);
    std::string archive = settings()->getChangedBase64String();
    // Only the standard alphabet and its padding may occur, so this also rules out line breaks and
    // the URL characters.
    EXPECT_EQ(archive.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    std::string zipped = base64_decode(archive);
    ASSERT_GE(zipped.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(zipped[0]), 0x78);  // deflate, 32K window
    EXPECT_EQ(static_cast<uint8_t>(zipped[1]), 0x01);  // level 1
    std::string bytes;
    ASSERT_EQ(DecompressString(zipped.data(), zipped.size(), bytes), 0);
    // kint32_vec (field 1) holding {key "a", value 1}.
    EXPECT_EQ(bytes, std::string("\x0a\x05\x0a\x01"
                                 "a\x10\x01",
                                 7));
}

TEST_F(SaveArchive, RoundTripRestoresEveryTypeThroughTheSetters) {
    emptyCaches();
    // Not valid UTF-8: c3 needs a continuation byte after it and 28 is none, and ff and fe do not
    // occur in UTF-8 at all. Settings must come back byte for byte, keys included, so the archive
    // may not insist on text.
    const std::string notUtf8 = "\xc3\x28 \xff\xfe\x00 end";
    const std::string badKey = "k\xe9y";
    settings()->setBoolForKey("t_bool", true);
    settings()->setIntegerForKey("t_int", -70000);
    settings()->setFloatForKey("t_float", 0.125f);
    // Far too small for a float, so a double that passed through one on the way would come back as
    // zero.
    settings()->setDoubleForKey("t_double", -2.5e-300);
    settings()->setStringForKey("t_string", notUtf8);
    settings()->setStringForKey(badKey.c_str(), "v");
    settings()->getIntegerForKey("t_read_only", 42);  // only read: archived with its default
    std::string archive = settings()->getChangedBase64String();

    // A fresh run on an empty data folder restores the archive.
    freshDataFolder();
    emptyCaches();
    // Set by hand so that the next check shows that a successful restore clears it.
    settings()->localChanged = true;
    ASSERT_TRUE(settings()->loadConfigByBase64String(archive));
    EXPECT_FALSE(settings()->localChanged);
    // Each key is written exactly once, including t_read_only, which was never set in the first
    // run: restoring makes its archived default a stored value.
    for (const char* key : {"t_bool", "t_int", "t_float", "t_double", "t_string", "t_read_only"})
        EXPECT_EQ(writes(key), 1) << key;

    // The engine store got every value, not only the caches.
    QZUserDefault::destroyInstance();
    EXPECT_TRUE(settings()->getBoolForKey("t_bool", false));
    EXPECT_EQ(settings()->getIntegerForKey("t_int", 0), -70000);
    EXPECT_EQ(settings()->getFloatForKey("t_float", 0.f), 0.125f);
    EXPECT_EQ(settings()->getDoubleForKey("t_double", 0.0), -2.5e-300);
    EXPECT_EQ(settings()->getStringForKey("t_string", ""), notUtf8);
    EXPECT_EQ(settings()->getStringForKey(badKey.c_str(), ""), "v");
    EXPECT_EQ(settings()->getIntegerForKey("t_read_only", 0), 42);
}

TEST_F(SaveArchive, KeysOutsideTheArchiveAreReadFromTheEngineStoreAgain) {
    emptyCaches();
    settings()->setIntegerForKey("t_in", 5);
    // The archive has to be made before t_out is read, because that read caches the key and would
    // put it into the archive with its default.
    std::string archive = settings()->getChangedBase64String();
    EXPECT_EQ(settings()->getIntegerForKey("t_out", 1), 1);
    engineStore()->setIntegerForKey("t_out", 9);
    ASSERT_TRUE(settings()->loadConfigByBase64String(archive));
    // The 9 was written straight into the engine store while 1 was cached. Getting 9 shows that a
    // restore drops the whole cache and not just the keys the archive names.
    EXPECT_EQ(settings()->getIntegerForKey("t_out", 1), 9);
    EXPECT_EQ(settings()->getIntegerForKey("t_in", 0), 5);
}

TEST_F(SaveArchive, SixtyFourBitEntryRestoresAsItsLow32Bits) {
    bubble::usr_data message;
    auto* e = message.add_kint64_vec();
    e->set_key("t_big");
    // This is 2 to the 32nd plus 1, so the low 32 bits are 1.
    e->set_value(4294967297LL);
    auto* d = message.add_kdouble_vec();
    d->set_key("t_dbl");
    d->set_value(3.75);
    ASSERT_TRUE(settings()->loadConfigByBase64String(archiveOf(message)));
    EXPECT_EQ(settings()->getIntegerForKey("t_big", 0), 1);
    EXPECT_EQ(settings()->getDoubleForKey("t_dbl", 0.0), 3.75);
}

// A planted cloud copy can repeat one key many times: each key is written once, with its last
// value (in the order the settings were always applied), and the restore logs one line.
TEST_F(SaveArchive, RepeatedKeysAreWrittenOnceWithTheirLastValue) {
    bubble::usr_data message;
    for (int i = 0; i < 5000; ++i) {
        auto* e = message.add_kint32_vec();
        e->set_key("t_rep");
        e->set_value(i);
    }
    // The same key now appears under two types. The string list is applied after the bool list, so
    // "last" must win.
    auto* b = message.add_kbool_vec();
    b->set_key("t_mixed");
    b->set_value(true);
    auto* s = message.add_kstring_vec();
    s->set_key("t_mixed");
    s->set_value("last");
    // Counted from here, so that only the writes of the restore are measured.
    const int before = engineStore()->getWriteCount("t_rep");
    ASSERT_TRUE(settings()->loadConfigByBase64String(archiveOf(message)));
    EXPECT_EQ(settings()->getIntegerForKey("t_rep", 0), 4999);
    EXPECT_EQ(engineStore()->getWriteCount("t_rep") - before, 1);
    EXPECT_EQ(settings()->getStringForKey("t_mixed", ""), "last");
    // 5000 entries for t_rep and two for t_mixed make 5002, which come down to two keys.
    EXPECT_NE(log_.find("restored 2 settings from 5002 entries"), std::string::npos) << log_;
    EXPECT_EQ(log_.find("t_rep:"), std::string::npos) << "no line per value";
}

TEST_F(SaveArchive, ArchiveOfAnOlderBuildStillReads) {
    // What an archive with `string` fields looks like on the wire: the same bytes.
    bubble::usr_data message;
    auto* s = message.add_kstring_vec();
    s->set_key("LoginId");
    s->set_value("player-7");
    auto* b = message.add_kbool_vec();
    b->set_key("color_blind_mode");
    b->set_value(true);
    ASSERT_TRUE(settings()->loadConfigByBase64String(archiveOf(message)));
    EXPECT_EQ(settings()->getStringForKey("LoginId", ""), "player-7");
    EXPECT_TRUE(settings()->getBoolForKey("color_blind_mode", false));
}

// Every bad archive is refused whole: no cache, no engine-store value and no flag changes.
struct BadArchive {
    const char* name;
    std::function<std::string()> make;
};

class SaveArchiveRejects : public SaveArchive, public ::testing::WithParamInterface<BadArchive> {};

// zlibOf and goodArchiveBytes are free functions because the case lambdas stand outside the
// fixture and cannot reach its protected helpers. Keeping the steps apart also lets a case damage
// one layer and leave the others sound.
std::string zlibOf(const std::string& bytes) {
    std::string zipped;
    CompressString(bytes.data(), bytes.size(), zipped, 1);
    return zipped;
}

std::string goodArchiveBytes() {
    bubble::usr_data message;
    for (int i = 0; i < 50; ++i) {
        auto* e = message.add_kint32_vec();
        // t_key0 is the first entry, so a restore that applied entries before finding the damage
        // would write it. The rejecting test looks for just that write.
        e->set_key("t_key" + std::to_string(i));
        e->set_value(i);
    }
    return message.SerializeAsString();
}

TEST_P(SaveArchiveRejects, LeavesTheStoreUnchanged) {
    emptyCaches();
    settings()->setIntegerForKey("t_keep", 11);
    settings()->setStringForKey("t_name", "kept");
    // A successful restore clears this flag, so it must still be set after a refused one.
    settings()->localChanged = true;
    std::string text = GetParam().make();

    EXPECT_FALSE(settings()->loadConfigByBase64String(text));
    EXPECT_TRUE(settings()->localChanged);
    // The one write is from the set-up above; restoring must not write the key again.
    EXPECT_EQ(writes("t_keep"), 1);
    EXPECT_EQ(writes("t_key0"), 0);
    EXPECT_EQ(settings()->getIntegerForKey("t_keep", 0), 11);
    EXPECT_EQ(settings()->getStringForKey("t_name", ""), "kept");
    // Still cached: the archive built next holds the same two keys.
    auto message = unpack(settings()->getChangedBase64String());
    // One integer and one string: none of the archive's own keys has found its way into the
    // caches.
    EXPECT_EQ(message.kint32_vec_size(), 1);
    EXPECT_EQ(message.kstring_vec_size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, SaveArchiveRejects,
    ::testing::Values(
        BadArchive{"NotBase64", [] { return std::string("eAED AAAAAAE="); }},
        BadArchive{"LoneFinalCharacter", [] { return std::string("eAEDAAAAAAE=A"); }},
        BadArchive{"NotZlib", [] { return base64_encode(std::string("plain text, no stream")); }},
        BadArchive{"TruncatedStream",
                   [] {
                       // Cut after compression, so the base64 text is sound and only inflating can
                       // notice the loss.
                       std::string z = zlibOf(goodArchiveBytes());
                       return base64_encode(z.substr(0, z.size() / 2));
                   }},
        BadArchive{"BadChecksum",
                   [] {
                       std::string z = zlibOf(goodArchiveBytes());
                       // The last byte belongs to the Adler-32 checksum that ends a zlib stream.
                       // The data itself still inflates in full, so only the checksum gives the
                       // damage away.
                       z.back() ^= 0x55;
                       return base64_encode(z);
                   }},
        // The stream is sound and the first half of the message parses, the rest does not:
        // nothing of it may be applied.
        BadArchive{"TruncatedMessage",
                   [] {
                       // Three bytes cut off the value and the end of the key of the last entry,
                       // t_key49. The 49 entries before it are whole.
                       std::string bytes = goodArchiveBytes();
                       return base64_encode(zlibOf(bytes.substr(0, bytes.size() - 3)));
                   }},
        // Field 1 as a fixed32 instead of an entry.
        BadArchive{"WrongWireType",
                   [] { return base64_encode(zlibOf(std::string("\x0d\x01\x02\x03\x04", 5))); }},
        // A sound protobuf message of another kind (a level file).
        BadArchive{"OtherMessage",
                   [] { return base64_encode(zlibOf(std::string("\x08\x07\x20\x02\x28\x90\x4e", 7))); }},
        BadArchive{"Oversized",
                   [] {
                       // A small archive that inflates past the limit.
                       std::string huge(QZUserDefault::kMaxArchiveBytes + 1, '\0');
                       // The run of zeros shrinks to a small archive, so the length of the text
                       // says little about the memory needed. The limit has to be applied to the
                       // inflated bytes.
                       return base64_encode(zlibOf(huge));
                   }},
        BadArchive{"TooManyEntries",
                   [] {
                       bubble::usr_data message;
                       // The <= adds one entry more than the limit. The entries have neither key
                       // nor value, so it is their number that is refused.
                       for (int i = 0; i <= QZUserDefault::kMaxArchiveEntries; ++i) message.add_kbool_vec();
                       return base64_encode(zlibOf(message.SerializeAsString()));
                   }},
        BadArchive{"Empty", [] { return std::string(); }}),
    [](const auto& c) { return std::string(c.param.name); });

// The codec.
struct Base64Case {
    // The URL form uses - and _ in place of + and /, and pads with a dot instead of an equals
    // sign: one byte M gives TQ== or TQ.. for example.
    std::string bytes, standard, url;
};

class Base64Encode : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Encode, BothAlphabetsAndBackAgain) {
    const auto& c = GetParam();
    EXPECT_EQ(base64_encode(c.bytes, false), c.standard);
    EXPECT_EQ(base64_encode(c.bytes, true), c.url);
    // The decoder is not told which alphabet it gets; it reads both, each with its own padding.
    EXPECT_EQ(base64_decode(c.standard), c.bytes);
    EXPECT_EQ(base64_decode(c.url), c.bytes);
}

// The inputs cover the three group endings, with two, one and no padding characters. The bytes fb
// ff split into the six-bit values 62, 63 and 60, so they use both characters in which the
// alphabets differ.
INSTANTIATE_TEST_SUITE_P(Inputs, Base64Encode,
                         ::testing::Values(Base64Case{"", "", ""}, Base64Case{"M", "TQ==", "TQ.."},
                                           Base64Case{"Ma", "TWE=", "TWE."},
                                           Base64Case{"Man", "TWFu", "TWFu"},
                                           Base64Case{"\xfb\xff", "+/8=", "-_8."},
                                           Base64Case{std::string("\0\0\0", 3), "AAAA", "AAAA"}));

struct DecodeCase {
    const char* name;
    std::string text;
    bool removeLinebreaks;
    bool ok;
    std::string bytes;
};

class Base64Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64Decode, ReadsWhatItShouldAndRefusesTheRest) {
    const auto& c = GetParam();
    // Starts as the opposite of what is expected, so a decoder that left the flag untouched would
    // fail in every case.
    bool ok = !c.ok;
    std::string out = base64_decode(c.text, c.removeLinebreaks, &ok);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(out, c.bytes);
}

// Padding may be left out, but FiveCharacters leaves a lone character with six bits, less than a
// byte. A refused text gives no output at all, not even the sound TWFu in front. Padding ends its
// own group only, so QQ== twice reads as two letters A.
INSTANTIATE_TEST_SUITE_P(Texts, Base64Decode,
                         ::testing::Values(DecodeCase{"ThreeUnpadded", "TWE", false, true, "Ma"},
                                           DecodeCase{"TwoUnpadded", "TQ", false, true, "M"},
                                           DecodeCase{"FiveCharacters", "TWFuT", false, false, ""},
                                           DecodeCase{"LineFeed", "TWFu\nTWFu", false, false, ""},
                                           DecodeCase{"LineFeedRemoved", "TWFu\nTWFu", true, true, "ManMan"},
                                           DecodeCase{"MixedAlphabets", "-/8=", false, true, "\xfb\xff"},
                                           DecodeCase{"PaddingEndsItsGroupOnly", "QQ==QQ==", false, true,
                                                      "AA"},
                                           DecodeCase{"PaddingInFirstPlaces", "=QQQ", false, false, ""},
                                           DecodeCase{"PaddingInSecondPlace", "Q=QQ", false, false, ""},
                                           DecodeCase{"Space", "TW Fu", false, false, ""},
                                           DecodeCase{"OtherCharacter", "TW*u", false, false, ""}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(Base64Lines, PemAndMimeBreakLines) {
    std::string bytes(200, 'x');
    std::string pem = base64_encode_pem(bytes), mime = base64_encode_mime(bytes);
    // The first break comes right after a full line, 64 characters for PEM and 76 for MIME.
    // Neither form ends in a break, so a caller that needs one must add it.
    EXPECT_EQ(pem.find('\n'), 64u);
    EXPECT_EQ(mime.find('\n'), 76u);
    EXPECT_NE(pem.back(), '\n');
    EXPECT_NE(mime.back(), '\n');
    // The breaks are refused unless the decoder is told to remove them, hence the true.
    EXPECT_EQ(base64_decode(pem, true), bytes);
    EXPECT_EQ(base64_decode(mime, true), bytes);
    // 268 characters: four full lines of 64, no break after the last group.
    EXPECT_EQ(std::count(pem.begin(), pem.end(), '\n'), 4);
}

class ZlibSizes : public ::testing::TestWithParam<size_t> {};

TEST_P(ZlibSizes, RoundTripsByteForByte) {
    // A fixed seed, so a failing length fails again with the same bytes.
    std::mt19937 rng(7);
    std::string bytes(GetParam(), '\0');
    for (auto& b : bytes) b = static_cast<char>(rng() % 16);  // compressible, not trivial
    std::string zipped, back;
    ASSERT_EQ(CompressString(bytes.data(), bytes.size(), zipped, 1), 0);
    ASSERT_EQ(DecompressString(zipped.data(), zipped.size(), back), 0);
    EXPECT_EQ(back, bytes);
}

// Covers nothing, a single byte, one below, at and above 16384, and lengths several times that,
// where an error at a buffer boundary would show.
INSTANTIATE_TEST_SUITE_P(Lengths, ZlibSizes, ::testing::Values(0, 1, 16383, 16384, 16385, 40000, 100000));

TEST(Zlib, ReportsBadInput) {
    std::string out;
    // A null pointer is bad input even with length 0. The empty string in ZlibSizes compresses
    // well because data() of an empty string is not null.
    EXPECT_EQ(CompressString(nullptr, 0, out, 1), -3);
    EXPECT_EQ(DecompressString(nullptr, 0, out), -3);
    EXPECT_EQ(DecompressString("garbage!", 8, out), -3);
    std::string zipped;
    // The temporary string lives until the end of the whole statement, so its data stays valid
    // during the call.
    CompressString(std::string(50000, 'a').data(), 50000, zipped, 1);
    // The four bytes removed are the checksum at the end. All 50000 bytes can be inflated, but the
    // stream never finishes, and that alone must make the call fail.
    EXPECT_EQ(DecompressString(zipped.data(), zipped.size() - 4, out), -3);  // truncated
    // Emptied so that the size checked below comes from the last call alone.
    out.clear();
    EXPECT_EQ(DecompressString(zipped.data(), zipped.size(), out, 1000), -4);  // over the limit
    // A stream refused for its size must not have filled the output beyond the limit first, since
    // bounding the memory is the point of having one.
    EXPECT_LE(out.size(), 1000u);
}

}  // namespace
