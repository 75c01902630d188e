// A string table ("config/strMap.xml" or a language's): any bytes load, or change nothing.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "FuzzSupport.h"
#include "utils/CStrinCfg.h"

// Each input goes through a real file on disk into a new string table, then one label is looked
// up.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    const std::string path = fuzz::folder() + "/res/strings.xml";
    {
        // Leaving this block flushes and closes the file before loadString reads it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Dropped first, so strings from an earlier input don't carry over.
    CStrinCfg::destroyInstance();
    CStrinCfg* table = CStrinCfg::getInstance();
    table->setStringFile(path);
    table->loadString();
    (void)(*table)["label_btn_claim"];
    fuzz::end();
    return 0;
}
