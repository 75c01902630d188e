// A save archive from the cloud (anyone can plant one): any archive restores whole or not at all.
// The input is mostly the archive's content, which this target packs itself (protobuf, deflate,
// base64) so the fuzzer reaches the settings past the packing; the first byte picks the form:
//   0: the input as the archive text itself, as the server hands it over
//   1: the input as the packed message's bytes
//   else: a message of settings built from the input, under the game's own keys or made-up ones
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "data/Base64.h"
#include "data/QZUserDefault.h"
#include "data/ZipUtils.h"
#include "data/proto/usr_data.pb.h"

namespace {

// Keys the game reads, of every type, and a few it never writes.
const char* const kKeys[] = {"cur_gold_num",    "max_pass_lv", "cur_level_id",  "level_finish_state",
                             "mChallengeState", "LoginId",     "LoginType",     "PlayerId",
                             "first_open_game", "edit_odds",   "show_ball_pos", "daily_bonus_day",
                             "time_now",        "debug_mode",  "level_try_cnt", ""};

std::string key(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) return kKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)];
    return in.ConsumeRandomLengthString(24);
}

std::string built(FuzzedDataProvider& in) {
    bubble::usr_data message;
    while (in.remaining_bytes() > 0 && message.ByteSizeLong() < 64 * 1024) {
        switch (in.ConsumeIntegralInRange(0, 5)) {
            case 0: {
                auto* e = message.add_kint32_vec();
                e->set_key(key(in));
                e->set_value(in.ConsumeIntegral<int32_t>());
                break;
            }
            case 1: {
                auto* e = message.add_kint64_vec();
                e->set_key(key(in));
                e->set_value(in.ConsumeIntegral<int64_t>());
                break;
            }
            case 2: {
                auto* e = message.add_kfloat_vec();
                e->set_key(key(in));
                e->set_value(in.ConsumeFloatingPoint<float>());
                break;
            }
            case 3: {
                auto* e = message.add_kdouble_vec();
                e->set_key(key(in));
                e->set_value(in.ConsumeFloatingPoint<double>());
                break;
            }
            case 4: {
                auto* e = message.add_kbool_vec();
                e->set_key(key(in));
                e->set_value(in.ConsumeBool());
                break;
            }
            default: {
                auto* e = message.add_kstring_vec();
                e->set_key(key(in));
                e->set_value(in.ConsumeRandomLengthString(64));
                break;
            }
        }
    }
    return message.SerializeAsString();
}

std::string packed(const std::string& bytes) {
    std::string zipped;
    if (CompressString(bytes.data(), bytes.size(), zipped, 1) != 0) return std::string();
    return base64_encode(zipped, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::begin();
    FuzzedDataProvider in(data + 1, size - 1);
    std::string archive;
    switch (data[0] % 3) {
        case 0:
            archive = in.ConsumeRemainingBytesAsString();
            break;
        case 1:
            archive = packed(in.ConsumeRemainingBytesAsString());
            break;
        default:
            archive = packed(built(in));
            break;
    }
    QZUserDefault* store = QZUserDefault::getInstance();
    if (store->loadConfigByBase64String(archive)) {
        // What was restored packs again into an archive that restores.
        const std::string again = store->getChangedBase64String();
        if (!again.empty() && !store->loadConfigByBase64String(again)) __builtin_trap();
    }
    fuzz::end();
    return 0;
}
