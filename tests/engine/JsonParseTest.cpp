/*
 * Checks that JSON text is parsed only up to a given nesting depth, and that refusals leave a null
 * document and a telling error. A table feeds text and bound to parseJson, and each row names the
 * outcome and a piece of the expected message. A separate test covers the in-place variant, whose
 * strings stay inside the caller's buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/JsonParse.h"

namespace {

struct JsonCase {
    const char* name;
    std::string text;
    unsigned maxDepth;
    bool ok;
    const char* errorPart;  // a piece of the error text, for the refused ones
};
class JsonParse : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonParse, ReadsWhatNestsWithinTheBoundAndRefusesTheRest) {
    const JsonCase& c = GetParam();
    rapidjson::Document doc;
    std::string error;
    EXPECT_EQ(eng::parseJson(doc, c.text, &error, c.maxDepth), c.ok) << error;
    if (c.ok) {
        EXPECT_TRUE(error.empty());
        EXPECT_FALSE(doc.IsNull());
    } else {
        EXPECT_TRUE(doc.IsNull()) << "a refused document reads as nothing";
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

// A depth of 2 gives "[[]]": valid JSON with exactly that many levels.
std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// The bound itself is still allowed: 128 levels pass and 129 do not. In BracketsInStrings the
// object and its array make two levels, which just fits the bound of 2.
INSTANTIATE_TEST_SUITE_P(
    Documents, JsonParse,
    ::testing::Values(JsonCase{"Object", R"({"a":[1,{"b":"c"}]})", 128, true, ""},
                      JsonCase{"AtTheBound", nested(128), 128, true, ""},
                      JsonCase{"OneBeyond", nested(129), 128, false, "deeper than 128 levels"},
                      JsonCase{"HundredThousandOpenings", std::string(110000, '['), 128, false,
                               "deeper than"},
                      // Brackets inside strings are text, escaped quotes included.
                      JsonCase{"BracketsInStrings", R"({"s":"[[[[\"[[[[","t":["]]]]"]})", 2, true, ""},
                      JsonCase{"NotJson", R"({"a":)", 128, false, "not a JSON document (offset 5"},
                      JsonCase{"Empty", "", 128, false, "not a JSON document"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(JsonParseInsitu, KeepsItsStringsInTheGivenText) {
    std::string text = R"({"name":"ball"})";
    rapidjson::Document doc;
    // Parsing in place writes into the text, so the buffer must be writable and outlive the
    // document.
    ASSERT_TRUE(eng::parseJsonInsitu(doc, &text[0], text.size()));
    EXPECT_STREQ(doc["name"].GetString(), "ball");
    EXPECT_GE(doc["name"].GetString(), text.data());
    EXPECT_LT(doc["name"].GetString(), text.data() + text.size());
    std::string deep = std::string(200, '{');
    EXPECT_FALSE(eng::parseJsonInsitu(doc, &deep[0], deep.size()));
}

}  // namespace
