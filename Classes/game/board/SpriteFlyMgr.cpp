/*
 * Keeps an integer weight per ball kind and draws a ball at random in proportion to those weights.
 * init reads the table asynchronously and hands its text to parse, which fills the map that
 * getHitBall looks up. Before a successful parse the map is empty, so getHitBall returns null for
 * whatever list it is given.
 */
#include "game/board/SpriteFlyMgr.h"

#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/Random.h"
#include "game/balls/BaseBall.h"
#include "utils/Global_Func.h"

SpriteFlyMgr* SpriteFlyMgr::getInstance(bool rebuild) {
    // The old instance has to leave the singleton before get() runs, or get() would hand the same
    // table back.
    SpriteFlyMgr* old = rebuild ? eng::Singleton<SpriteFlyMgr>::take() : nullptr;
    SpriteFlyMgr* mgr = eng::Singleton<SpriteFlyMgr>::get();
    if (old) old->release();
    return mgr;
}

void SpriteFlyMgr::init(std::function<void()> callback) {
    initCallback = std::move(callback);
    asyn_load_string(kTablePath, [this](const std::string& text) {
        parse(text);
        if (initCallback) initCallback();
    });
}

bool SpriteFlyMgr::parse(const std::string& text) {
    typeWeights.clear();
    loaded = false;
    rapidjson::Document doc;
    std::string error;
    if (!eng::parseJson(doc, text, &error) || !doc.IsArray()) {
        eng::log("%s: %s; spirits fly to no ball", kTablePath,
                 error.empty() ? "not an array" : error.c_str());
        return false;
    }
    for (const auto& e : doc.GetArray()) {
        if (!e.IsObject()) continue;
        const auto type = e.FindMember("type");
        const auto gravity = e.FindMember("gravity");
        if (type == e.MemberEnd() || gravity == e.MemberEnd() || !type->value.IsInt() ||
            !gravity->value.IsInt())
            continue;
        typeWeights[type->value.GetInt()] = gravity->value.GetInt();  // a later entry wins
    }
    loaded = true;
    return true;
}

BaseBall* SpriteFlyMgr::getHitBall(const std::vector<BaseBall*>& balls) const {
    auto weightOf = [this](const BaseBall* b) {
        const auto it = b ? typeWeights.find(b->getKindType()) : typeWeights.end();
        // A negative weight in a hand-edited table counts as none rather than cancelling others.
        return it == typeWeights.end() ? 0 : std::max(0, it->second);
    };
    long total = 0;
    for (const BaseBall* b : balls) total += weightOf(b);
    if (total <= 0) return nullptr;
    // Weights 3, 0 and 2 give a total of 5: draws 1 to 3 pick the first ball, 4 and 5 the third.
    // The total is capped because random_int takes an int.
    long a = eng::random_int(1, static_cast<int>(std::min<long>(total, 0x7fffffff)));
    for (BaseBall* b : balls) {
        const int g = weightOf(b);
        if (g == 0) continue;
        a -= g;
        if (a < 1) return b;
    }
    return nullptr;
}
