// A level file as the editor or a download may leave it: any bytes parse to a sound level or to
// nothing, within the board's bounds.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "data/LevelDataMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    auto level = LevelDataMgr::getLevelDataFromPB(fuzz::text(data, size));
    if (level) {
        if (level->map.size() > static_cast<size_t>(LevelDataMgr::kMaxRows)) __builtin_trap();
        for (const auto& row : level->map)
            if (row.size() > static_cast<size_t>(LevelDataMgr::kMaxRowCells)) __builtin_trap();
    }
    fuzz::end();
    return 0;
}
