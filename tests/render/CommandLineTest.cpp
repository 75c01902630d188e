/*
 * Checks the host's option parser. A table runs each argument list through a fresh CommandLine and
 * compares either the parsed fields or a piece of the error text, and a separate test covers the
 * remaining options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/CommandLine.h"

namespace {

// When ok is false only errorPart is compared, so the other values in such a row are fillers.
struct ArgsCase {
    std::vector<const char*> args;
    bool ok;
    bool headless;
    long frames;
    const char* screenshot;
    int width, height;
    const char* errorPart;
};
class CommandLineArgs : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLineArgs, ParseAsTheHostDocuments) {
    const ArgsCase c = GetParam();
    // parse takes its arguments as main does, with the program name in front and counted.
    std::vector<const char*> argv{"plombaro"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    host::CommandLine cl;
    std::string error;
    ASSERT_EQ(cl.parse(static_cast<int>(argv.size()), argv.data(), error), c.ok) << error;
    if (!c.ok) {
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        return;
    }
    EXPECT_EQ(cl.headless, c.headless);
    EXPECT_EQ(cl.frames, c.frames);
    EXPECT_EQ(cl.screenshot, c.screenshot);
    EXPECT_EQ(cl.windowWidth, c.width);
    EXPECT_EQ(cl.windowHeight, c.height);
}

// The empty row fixes the defaults: frames -1, no screenshot and a 450 by 800 window. "6x" must
// fail although it starts with a digit, and "0x10" means a width of 0 and a height of 10, not a
// hexadecimal number.
INSTANTIATE_TEST_SUITE_P(
    Args, CommandLineArgs,
    ::testing::Values(ArgsCase{{}, true, false, -1, "", 450, 800, ""},
                      ArgsCase{{"--headless", "--frames", "60", "--screenshot", "out.png"},
                               true,
                               true,
                               60,
                               "out.png",
                               450,
                               800,
                               ""},
                      ArgsCase{{"--window", "720x1280"}, true, false, -1, "", 720, 1280, ""},
                      ArgsCase{{"--frames", "-3"}, false, false, 0, "", 0, 0, "--frames"},
                      ArgsCase{{"--frames", "6x"}, false, false, 0, "", 0, 0, "--frames"},
                      ArgsCase{{"--window", "720"}, false, false, 0, "", 0, 0, "--window"},
                      ArgsCase{{"--window", "0x10"}, false, false, 0, "", 0, 0, "--window"},
                      ArgsCase{{"--screenshot"}, false, false, 0, "", 0, 0, "needs a value"},
                      ArgsCase{{"--fullscreen"}, false, false, 0, "", 0, 0, "unknown option"}));

TEST(CommandLine, KeepsTheOptionsLaterParts) {
    const char* argv[] = {"plombaro", "--data",   "/tmp/d", "--assets",      "/tmp/a", "--seed",
                          "42",       "--script", "s.txt",  "--host-config", "h.json"};
    host::CommandLine cl;
    std::string error;
    // 11 is the length of argv with the program name, so it must change with the list.
    ASSERT_TRUE(cl.parse(11, argv, error)) << error;
    EXPECT_EQ(cl.dataDir, "/tmp/d");
    EXPECT_EQ(cl.assetsDir, "/tmp/a");
    EXPECT_TRUE(cl.seedGiven);
    EXPECT_EQ(cl.seed, 42u);
    EXPECT_EQ(cl.script, "s.txt");
    EXPECT_EQ(cl.hostConfig, "h.json");
    EXPECT_FALSE(cl.help);
    const char* help[] = {"plombaro", "--help"};
    // Parses into the same object again, so help has to turn from false to true here.
    ASSERT_TRUE(cl.parse(2, help, error)) << error;
    EXPECT_TRUE(cl.help);
}

}  // namespace
