// The level table ("db/LevelConfig.json", also sent as remote configuration): any text gives rows
// or an empty table.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "data/LevelConfigMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    LevelConfigMgr* table = LevelConfigMgr::getInstance(true);
    table->initWithData(fuzz::text(data, size));
    for (int id = 1; id <= table->getMaxLevel() && id < 4; ++id) (void)table->getLevelConfig(id);
    fuzz::end();
    return 0;
}
