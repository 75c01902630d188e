// A save archive from the cloud (anyone can plant one): any text restores whole or not at all.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "data/QZUserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    QZUserDefault* store = QZUserDefault::getInstance();
    if (store->loadConfigByBase64String(fuzz::text(data, size))) {
        // What was restored packs again into an archive that restores.
        const std::string again = store->getChangedBase64String();
        if (!again.empty() && !store->loadConfigByBase64String(again)) __builtin_trap();
    }
    fuzz::end();
    return 0;
}
