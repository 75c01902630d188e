// A property list (sprite sheets, particle files): any bytes give a dict or an error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/platform/PlistParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    eng::ValueMap dict;
    std::string error;
    if (!eng::PlistParser::parseDict(reinterpret_cast<const char*>(data), size, dict, error) && !dict.empty())
        __builtin_trap();  // a refused document leaves nothing behind
    fuzz::end();
    return 0;
}
