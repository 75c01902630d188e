/*
 * Exercises the file layer against real files in a temporary folder: decoding on read, plist
 * parsing, path lookup, writing, and the choice of the writable folder. The fixture replaces the
 * FileUtils singleton before each test and destroys it afterwards, so keys, hooks and search paths
 * set by one test cannot reach the next. A typical test writes files below the root, reads them
 * back through the singleton and compares. Tables of cases run one body over many inputs, and
 * tests that expect trouble often capture the global log as well.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

using eng::FileUtils;

namespace {

// The game's picture hook: pictures written with the 12-byte tag "dataencrypto" at the end are
// XOR-ed with the low byte of the key.
void gameDecode(const std::string&, unsigned char* bytes, uint32_t& size, int key) {
    // This check must come first: for a shorter file, bytes + size - 12 would point before the
    // buffer.
    if (size < 12) return;
    const char* tail = reinterpret_cast<const char*>(bytes + size - 12);
    // strnlen stops at a NUL, so a tail holding one compares as a shorter string and never matches
    // the tag.
    if (std::string(tail, strnlen(tail, 12)) != "dataencrypto") return;
    // Shrinking size through the reference tells the caller that the tag is gone. It also comes
    // before the loop, so that only the payload is XOR-ed.
    size -= 12;
    for (uint32_t i = 0; i < size; ++i) bytes[i] ^= static_cast<unsigned char>(key & 0xFF);
}

// Builds the input gameDecode undoes. XOR is its own inverse, so one pass with the same key serves
// both ways: 'a' (0x61) becomes 0x3B with 0x5A, and 0x3B becomes 'a' again. The tag is appended
// after the XOR and so stays readable.
std::string scramble(const std::string& plain, int key) {
    std::string out = plain;
    for (auto& c : out) c = static_cast<char>(c ^ (key & 0xFF));
    return out + "dataencrypto";
}

constexpr int kKey = 0x35A;  // only the low byte 0x5A matters

// Collects log lines for as long as it lives. The sink captures this, so the destructor has to
// unhook it before lines_ goes away. The text keeps growing, so read it after the calls under
// test.
class Logged {
public:
    Logged() {
        eng::setLogSink([this](const std::string& line) { lines_ += line + "\n"; });
    }
    ~Logged() { eng::setLogSink(nullptr); }
    const std::string& text() const { return lines_; }

private:
    std::string lines_;
};

// Gives each test a fresh singleton rooted in its own temporary folder. GoogleTest builds a new
// fixture object per test, so root is new each time too.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without this, an instance left by earlier code would be handed back with its old
        // settings.
        FileUtils::destroyInstance();
        files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(root.path());
    }
    // TearDown runs before the fixture's members are destroyed, so the singleton is gone while
    // root still exists.
    void TearDown() override { FileUtils::destroyInstance(); }

    TempDir root;
    // Borrowed from the singleton: destroyInstance() ends its life, so tests must not delete it.
    FileUtils* files = nullptr;
};

// One file and what both readers must return for it. The contents are std::string rather than
// const char* because a case may hold a NUL in the middle.
struct DecodeCase {
    // Becomes part of the test's name, so it must be unique within the table and made of letters
    // and digits.
    const char* name;
    const char* file;
    std::string bytes;
    bool registerHook;
    std::string expected;
};

class DecodeHook : public FilesTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DecodeHook, EveryWholeFileReadPassesThroughTheHook) {
    const DecodeCase& c = GetParam();
    root.write(c.file, c.bytes);
    // The key is registered per extension, while the hook is one function for all of them. Only
    // lower-case png and jpg are registered, which the cases below rely on.
    files->setEnableDataCrypto("png", kKey);
    files->setEnableDataCrypto("jpg", kKey);
    if (c.registerHook) files->setDataDecodeFun(gameDecode);

    eng::Data data = files->getDataFromFile(c.file);
    EXPECT_EQ(data.asString(), c.expected);
    EXPECT_EQ(files->getStringFromFile(c.file), c.expected);
}

// Works on its own copy of s; at must be less than s.size(), since nothing checks it.
std::string withNul(std::string s, size_t at) {
    s[at] = '\0';
    return s;
}

// Cases that must stay unchanged expect their stored bytes back, tag included. In NulInsideTheTail
// the file has 2 + 12 = 14 bytes, so the tail starts at index 2 and the NUL at index 6 cuts it to
// "data". UntaggedUnchanged is long enough for the check, but its last 12 bytes are "picture
// data".
INSTANTIATE_TEST_SUITE_P(
    Files, DecodeHook,
    ::testing::Values(
        DecodeCase{"TaggedPng", "res/a.png", scramble("picture bytes", kKey), true, "picture bytes"},
        DecodeCase{"TaggedJpgSameKey", "bg.jpg", scramble("jpeg", kKey), true, "jpeg"},
        DecodeCase{"TheLastDotCounts", "res/v1.5/ball.png", scramble("ball", kKey), true, "ball"},
        DecodeCase{"ExactlyTheTagBecomesEmpty", "t.png", "dataencrypto", true, ""},
        DecodeCase{"UntaggedUnchanged", "u.png", "plain picture data", true, "plain picture data"},
        DecodeCase{"ShorterThanTheTag", "s.png", "encrypto", true, "encrypto"},
        DecodeCase{"OneCharacterDiffers", "d.png", "abcdataencryptO", true, "abcdataencryptO"},
        DecodeCase{"NulInsideTheTail", "n.png", withNul(scramble("xy", kKey), 6), true,
                   withNul(scramble("xy", kKey), 6)},
        DecodeCase{"UpperCaseExtension", "up.PNG", scramble("abc", kKey), true, scramble("abc", kKey)},
        DecodeCase{"NoDot", "res/picture", scramble("abc", kKey), true, scramble("abc", kKey)},
        DecodeCase{"DotOnlyInAFolder", "res.png/picture", scramble("abc", kKey), true, scramble("abc", kKey)},
        DecodeCase{"ExtensionNotRegistered", "a.txt", scramble("abc", kKey), true, scramble("abc", kKey)},
        DecodeCase{"NoFunctionRegistered", "a.png", scramble("abc", kKey), false, scramble("abc", kKey)}),
    [](const auto& c) { return std::string(c.param.name); });

// The file is scrambled with 0x11, so reading "abc" proves that the second key won. Under 0x22 the
// stored 'p' (0x61 ^ 0x11 = 0x70) would come out as 'R' (0x52).
TEST_F(FilesTest, RegisteringAgainReplacesTheKeyAndTheFunction) {
    root.write("a.png", scramble("abc", 0x11));
    files->setDataDecodeFun(gameDecode);
    files->setEnableDataCrypto("png", 0x22);
    files->setEnableDataCrypto("png", 0x11);
    EXPECT_EQ(files->getStringFromFile("a.png"), "abc");

    int calls = 0;
    files->setDataDecodeFun([&](const std::string&, unsigned char*, uint32_t& size, int) {
        ++calls;
        // Leaves the bytes alone and keeps one of them. Getting back the first scrambled byte
        // shows that the old function no longer runs and that the new size is honoured.
        size = 1;
    });
    EXPECT_EQ(files->getStringFromFile("a.png"), scramble("abc", 0x11).substr(0, 1));
    EXPECT_EQ(calls, 1);
}

// A hook is game code, so its failure must neither escape the read nor lose the file's contents.
TEST_F(FilesTest, AHookThatThrowsOrGrowsLeavesTheBytesAsRead) {
    root.write("a.png", "bytes");
    files->setEnableDataCrypto("png", 1);
    files->setDataDecodeFun(
        [](const std::string&, unsigned char*, uint32_t&, int) { throw std::runtime_error("x"); });
    Logged log;
    EXPECT_EQ(files->getStringFromFile("a.png"), "bytes");
    EXPECT_NE(log.text().find("a.png"), std::string::npos);

    // Claims 105 bytes for a 5-byte file. Accepting that size would read past the end of the
    // buffer, so the result has to stay "bytes".
    files->setDataDecodeFun([](const std::string&, unsigned char*, uint32_t& size, int) { size += 100; });
    EXPECT_EQ(files->getStringFromFile("a.png"), "bytes");
}

TEST_F(FilesTest, AMissingFileReadsEmptyAndIsLoggedOnce) {
    Logged log;
    EXPECT_TRUE(files->getDataFromFile("res/none.png").isNull());
    EXPECT_EQ(files->getStringFromFile("res/none.png"), "");
    EXPECT_TRUE(files->getValueMapFromFile("res/none.plist").empty());
    // The .png path is read twice above, so a second match after the first would mean a repeated
    // log line. The .plist path does not contain the .png one and cannot match.
    size_t first = log.text().find("res/none.png");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.text().find("res/none.png", first + 1), std::string::npos);
}

TEST_F(FilesTest, PlistReadsNestedDictsArraysAndEveryScalarKind) {
    eng::ValueMap map = files->getValueMapFromFile(std::string(PLOMBARO_FIXTURES) + "/sheet.plist");
    // Asserted before the lookup below, because map["frames"] would quietly insert an empty value
    // if the key were absent.
    ASSERT_EQ(map.count("frames"), 1u);
    // frame refers into map rather than copying, so map must outlive it. at() throws on a missing
    // key, which fails the test.
    const auto& frame = map["frames"].asValueMap().at("res/common/img/black.png").asValueMap();
    EXPECT_EQ(frame.at("frame").asString(), "{{2,4},{96,156}}");
    EXPECT_EQ(frame.at("rotated").getType(), eng::Value::Type::BOOLEAN);
    EXPECT_FALSE(frame.at("rotated").asBool());
    const auto& offsets = frame.at("offsets").asValueVector();
    ASSERT_EQ(offsets.size(), 3u);
    // The type is checked apart from the number, since a converting getter could give -3 for a
    // value stored as another kind.
    EXPECT_EQ(offsets[0].getType(), eng::Value::Type::INTEGER);
    EXPECT_EQ(offsets[0].asInt(), -3);
    EXPECT_DOUBLE_EQ(offsets[1].asDouble(), 0.5);
    EXPECT_TRUE(offsets[2].asValueMap().at("deep").asBool());

    const auto& meta = map["metadata"].asValueMap();
    EXPECT_EQ(meta.at("format").asInt(), 2);
    // Larger than the 32-bit maximum of 2147483647, so this fails if integers are narrowed while
    // parsing.
    EXPECT_EQ(meta.at("big").asInt64(), 6000000000LL);
    EXPECT_EQ(meta.at("made").asString(), "2026-12-27T12:00:00Z");
    EXPECT_EQ(meta.at("blob").asString(), "hello world");
    // Checks that an empty entry is kept as a string; its text alone would not show the stored
    // kind.
    EXPECT_EQ(meta.at("empty").getType(), eng::Value::Type::STRING);
    EXPECT_EQ(meta.at("empty").asString(), "");
}

TEST_F(FilesTest, MalformedPlistFileGivesAnEmptyMapAndALogLine) {
    Logged log;
    std::string path = std::string(PLOMBARO_FIXTURES) + "/broken.plist";
    EXPECT_TRUE(files->getValueMapFromFile(path).empty());
    EXPECT_NE(log.text().find("broken.plist"), std::string::npos);
}

class MalformedPlist : public FilesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MalformedPlist, GivesAnEmptyMap) {
    std::string doc = GetParam();
    Logged log;
    EXPECT_TRUE(files->getValueMapFromData(doc.data(), doc.size()).empty());
    EXPECT_FALSE(log.text().empty());
}

// Each document breaks one thing: no content, no XML, an array at the top instead of a dict, a key
// without a value, a value without a key, a number with a trailing letter, an unknown element. One
// bad entry is enough to make the whole map empty.
INSTANTIATE_TEST_SUITE_P(Files, MalformedPlist,
                         ::testing::Values("", "not xml at all",
                                           "<plist><array><string>a</string></array></plist>",
                                           "<plist><dict><key>a</key></dict></plist>",
                                           "<plist><dict><string>a</string></dict></plist>",
                                           "<plist><dict><key>n</key><integer>12x</integer></dict></plist>",
                                           "<plist><dict><key>n</key><thing/></dict></plist>"));

struct LookupCase {
    const char* name;
    const char* request;
    const char* foundUnder;  // "root/..." or "abs/..." or nullptr when nothing is found
};

// Adds a second temporary folder outside the root, to serve as an absolute search path.
class SearchPaths : public FilesTest, public ::testing::WithParamInterface<LookupCase> {
protected:
    TempDir other;
};

TEST_P(SearchPaths, FindAlongTheSearchPathsThenTheRoot) {
    const LookupCase& c = GetParam();
    // ball.png exists in both places, so the returned path shows which was tried first. Table.json
    // exists only under the root, which is not in the list given to setSearchPaths.
    root.write("720p/res/ball.png", "hd");
    root.write("res/ball.png", "root");
    root.write("db/Table.json", "{}");
    other.write("only/there.txt", "abs");
    files->setSearchPaths({"720p/", other.path()});

    std::string found = files->fullPathForFilename(c.request);
    // Handled before rel is built, because constructing a std::string from a null pointer is
    // undefined.
    if (!c.foundUnder) {
        EXPECT_EQ(found, "");
        EXPECT_FALSE(files->isFileExist(c.request));
        return;
    }
    std::string rel = c.foundUnder;
    // rfind with position 0 is a starts-with test. The prefix is then cut off, 5 characters for
    // "root/" or 4 for "abs/": "root/720p/res/ball.png" becomes root.path() + "720p/res/ball.png".
    std::string expected =
        rel.rfind("root/", 0) == 0 ? root.path() + rel.substr(5) : other.path() + rel.substr(4);
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(files->isFileExist(c.request));
    EXPECT_TRUE(files->isFileExist(found));  // and the absolute form
}

// "res" exists as a folder under both the root and 720p, yet must not be found.
INSTANTIATE_TEST_SUITE_P(
    Files, SearchPaths,
    ::testing::Values(LookupCase{"SearchPathBeforeRoot", "res/ball.png", "root/720p/res/ball.png"},
                      LookupCase{"RootWhenNoSearchPathHasIt", "db/Table.json", "root/db/Table.json"},
                      LookupCase{"AbsoluteSearchPath", "only/there.txt", "abs/only/there.txt"},
                      LookupCase{"Missing", "res/none.png", nullptr},
                      LookupCase{"AFolderIsNotAFile", "res", nullptr}, LookupCase{"Empty", "", nullptr}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(FilesTest, SearchPathsAreKeptResolvedUnderTheRoot) {
    files->setSearchPaths({"720p", "/abs/x/"});
    // The true flag puts the new path in front of those already set. The expected list also shows
    // "720p" gaining its closing slash and the absolute path staying as given.
    files->addSearchPath("first/", true);
    std::vector<std::string> expected{root.path() + "first/", root.path() + "720p/", "/abs/x/"};
    EXPECT_EQ(files->getSearchPaths(), expected);
    EXPECT_EQ(files->getDefaultResourceRootPath(), root.path());
}

// Tables are read at root + path, never along the search paths, even when the root was given
// relative to the working folder.
TEST_F(FilesTest, ARelativeRootBecomesAbsoluteSoRootPathsReachTheRoot) {
    // The two copies differ in content, so each read below reveals which file it reached.
    root.write("assets/db/Table.json", "root copy");
    root.write("assets/720p/db/Table.json", "search path copy");
    auto cwd = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is changed only while the relative
    // root is set and put back before anything is read. A root stored as plain "assets" would then
    // point to the wrong place.
    std::filesystem::current_path(root.path());
    files->setDefaultResourceRootPath("assets");
    files->setSearchPaths({"720p/"});
    std::filesystem::current_path(cwd);

    EXPECT_EQ(files->getDefaultResourceRootPath(), root.path() + "assets/");
    EXPECT_EQ(files->getStringFromFile(files->getDefaultResourceRootPath() + "db/Table.json"), "root copy");
    EXPECT_EQ(files->getStringFromFile("db/Table.json"), "search path copy");
}

TEST_F(FilesTest, WritesReplaceWholeFilesAndCreateFolders) {
    // Neither levels nor levels/new exists yet, so the first write has to create both.
    std::string target = root.path() + "levels/new/level00001.pb";
    ASSERT_TRUE(files->writeStringToFile("first version", target));
    // Shorter than the first text on purpose: overwriting without truncating would leave "v2rst
    // version".
    ASSERT_TRUE(files->writeDataToFile(eng::Data("v2", 2), target));
    EXPECT_EQ(files->getStringFromFile(target), "v2");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(root.path() + "levels/new")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";

    EXPECT_TRUE(files->removeFile(target));
    EXPECT_FALSE(files->isFileExist(target));
    // Removing a file that is already gone reports false.
    EXPECT_FALSE(files->removeFile(target));

    EXPECT_TRUE(files->createDirectory(root.path() + "a/b/c"));
    EXPECT_TRUE(files->isDirectoryExist(root.path() + "a/b/c"));
    EXPECT_TRUE(files->isDirectoryExist("a/b"));  // relative: under the root
}

TEST_F(FilesTest, AWriteThatCannotHappenReportsFailure) {
    root.write("file", "x");
    Logged log;
    // A regular file stands where the folder would have to be, so the path cannot be created, and
    // that file must keep its contents.
    EXPECT_FALSE(files->writeStringToFile("y", root.path() + "file/inside.txt"));
    EXPECT_EQ(files->getStringFromFile(root.path() + "file"), "x");
}

// One setup of the three sources for the writable folder. A null xdg or home means that the
// variable is unset, not empty.
struct WritableCase {
    const char* name;
    const char* explicitPath;  // relative to the temp folder, or nullptr
    const char* xdg;
    const char* home;
    const char* expected;
};

// Changes the process environment, so it saves both variables first and restores them after each
// case.
class WritablePath : public FilesTest, public ::testing::WithParamInterface<WritableCase> {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* v = getenv(name);
            // Copied into a string because a later setenv may invalidate the pointer from getenv.
            // nullopt records that the variable was absent, so TearDown can unset it instead of
            // leaving it empty.
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        FilesTest::TearDown();
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(WritablePath, IsChosenInOrderAndCreated) {
    const WritableCase& c = GetParam();
    auto set = [&](const char* name, const char* v) {
        if (v) {
            setenv(name, (root.path() + v).c_str(), 1);
        } else {
            unsetenv(name);
        }
    };
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    if (c.explicitPath) files->setWritablePath(root.path() + c.explicitPath);

    std::string path = files->getWritablePath();
    EXPECT_EQ(path, root.path() + c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// Each case also sets the sources that rank lower, so the result proves the order: explicit path,
// then XDG_DATA_HOME, then HOME. Only the two variables get a folder appended.
INSTANTIATE_TEST_SUITE_P(
    Files, WritablePath,
    ::testing::Values(WritableCase{"SetByTheHost", "data/dir", "xdg", "home", "data/dir/"},
                      WritableCase{"XdgDataHome", nullptr, "xdg", "home", "xdg/plombaro/"},
                      WritableCase{"HomeWhenNoXdg", nullptr, nullptr, "home", "home/.local/share/plombaro/"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
