#include "data/QZUserDefault.h"

#include <cinttypes>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/Base64.h"
#include "data/ZipUtils.h"
#include "data/proto/usr_data.pb.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/UserDefault.h"

namespace {

eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}

// Protobuf keeps fields it does not know, or of the wrong wire type, as unknown fields instead of
// failing. The archive has only ever held the fields of usr_data, so anything else means the text
// is not an archive (or a damaged one).
bool noUnknownFields(const google::protobuf::Message& m) {
    return m.GetReflection()->GetUnknownFields(m).empty();
}

template <typename List>
bool listIsClean(const List& list) {
    for (const auto& e : list)
        if (!noUnknownFields(e)) return false;
    return true;
}

bool isCleanArchive(const bubble::usr_data& d) {
    return noUnknownFields(d) && listIsClean(d.kbool_vec()) && listIsClean(d.kint32_vec()) &&
           listIsClean(d.kint64_vec()) && listIsClean(d.kfloat_vec()) && listIsClean(d.kdouble_vec()) &&
           listIsClean(d.kstring_vec());
}

// Every entry of an archive, over its six typed lists.
long entryCount(const bubble::usr_data& d) {
    return static_cast<long>(d.kbool_vec_size()) + d.kint32_vec_size() + d.kint64_vec_size() +
           d.kfloat_vec_size() + d.kdouble_vec_size() + d.kstring_vec_size();
}

// One typed cache into its list of the archive.
template <typename Cache, typename Entry>
void pack(const Cache& cache, bubble::usr_data& into, Entry* (bubble::usr_data::*add)()) {
    for (const auto& [key, value] : cache) {
        Entry* e = (into.*add)();
        e->set_key(key);
        e->set_value(value);
    }
}

// The cached read and the write-on-change rule, the same for every type.
template <typename T, typename Fetch>
T cachedGet(std::unordered_map<std::string, T>& cache, const char* key, Fetch fetch) {
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache.emplace(key, fetch()).first->second;
}

template <typename T, typename Write>
bool cachedSet(std::unordered_map<std::string, T>& cache, const char* key, const T& value, Write write) {
    auto it = cache.find(key);
    // Exact equality: a NaN never equals itself, so it is always written.
    if (it != cache.end() && it->second == value) return false;
    write();
    if (it != cache.end())
        it->second = value;
    else
        cache.emplace(key, value);
    return true;
}

}  // namespace

QZUserDefault* QZUserDefault::getInstance() {
    return eng::Singleton<QZUserDefault>::get();
}

void QZUserDefault::destroyInstance() {
    eng::Singleton<QZUserDefault>::destroy();
}

QZUserDefault::QZUserDefault()
    : snapshot_(std::make_unique<bubble::usr_data>()), restoreBuffer_(std::make_unique<bubble::usr_data>()) {}

QZUserDefault::~QZUserDefault() = default;

void QZUserDefault::setBoolForKey(const char* key, bool value) {
    if (cachedSet(boolCache_, key, value, [&] { store()->setBoolForKey(key, value); })) localChanged = true;
}

void QZUserDefault::setIntegerForKey(const char* key, int value) {
    if (cachedSet(intCache_, key, value, [&] { store()->setIntegerForKey(key, value); })) localChanged = true;
}

void QZUserDefault::setFloatForKey(const char* key, float value) {
    if (cachedSet(floatCache_, key, value, [&] { store()->setFloatForKey(key, value); })) localChanged = true;
}

void QZUserDefault::setDoubleForKey(const char* key, double value) {
    if (cachedSet(doubleCache_, key, value, [&] { store()->setDoubleForKey(key, value); }))
        localChanged = true;
}

void QZUserDefault::setStringForKey(const char* key, const std::string& value) {
    if (cachedSet(stringCache_, key, value, [&] { store()->setStringForKey(key, value); }))
        localChanged = true;
}

bool QZUserDefault::getBoolForKey(const char* key, bool defaultValue) {
    return cachedGet(boolCache_, key, [&] { return store()->getBoolForKey(key, defaultValue); });
}

int QZUserDefault::getIntegerForKey(const char* key, int defaultValue) {
    return cachedGet(intCache_, key, [&] { return store()->getIntegerForKey(key, defaultValue); });
}

float QZUserDefault::getFloatForKey(const char* key, float defaultValue) {
    return cachedGet(floatCache_, key, [&] { return store()->getFloatForKey(key, defaultValue); });
}

double QZUserDefault::getDoubleForKey(const char* key, double defaultValue) {
    return cachedGet(doubleCache_, key, [&] { return store()->getDoubleForKey(key, defaultValue); });
}

std::string QZUserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    return cachedGet(stringCache_, key, [&] { return store()->getStringForKey(key, defaultValue); });
}

eng::ValueMap QZUserDefault::getValueMap() {
    eng::ValueMap out;
    out.swap(valueMap_);
    return out;
}

void QZUserDefault::setFirstSyncRemote(bool value) {
    if (value == firstSyncRemote_) return;
    firstSyncRemote_ = value;
    store()->setBoolForKey("mFirstSyncRemote", value);
}

void QZUserDefault::clearCaches() {
    boolCache_.clear();
    intCache_.clear();
    int64Cache_.clear();
    floatCache_.clear();
    doubleCache_.clear();
    stringCache_.clear();
    localChanged = false;
}

void QZUserDefault::refreshLocalUserData() {
    snapshot_->Clear();
    pack(boolCache_, *snapshot_, &bubble::usr_data::add_kbool_vec);
    pack(intCache_, *snapshot_, &bubble::usr_data::add_kint32_vec);
    pack(floatCache_, *snapshot_, &bubble::usr_data::add_kfloat_vec);
    pack(doubleCache_, *snapshot_, &bubble::usr_data::add_kdouble_vec);
    pack(stringCache_, *snapshot_, &bubble::usr_data::add_kstring_vec);
}

std::string QZUserDefault::getChangedBase64String() {
    refreshLocalUserData();
    std::string bytes = snapshot_->SerializeAsString();
    std::string zipped;
    int ret = CompressString(bytes.data(), bytes.size(), zipped, 1);
    if (ret != 0) {
        // Nothing was packed, so the local changes are still unsent.
        eng::log("QZUserDefault: archive compression failed (%d)", ret);
        return std::string();
    }
    localChanged = false;
    return base64_encode(zipped, false);
}

bool QZUserDefault::decodeArchive(const std::string& text, bubble::usr_data& into) const {
    bool ok = true;
    std::string zipped = base64_decode(text, false, &ok);
    if (!ok) return false;
    std::string bytes;
    int ret = DecompressString(zipped.data(), zipped.size(), bytes, kMaxArchiveBytes);
    if (ret != 0) {
        eng::log("loadConfigByBase64String: the archive does not inflate (%d)", ret);
        return false;
    }
    into.Clear();
    if (!into.ParseFromString(bytes)) {
        eng::log("loadConfigByBase64String: the archive does not parse");
        return false;
    }
    if (!isCleanArchive(into)) {
        eng::log("loadConfigByBase64String: the archive holds fields that are not settings");
        return false;
    }
    const long entries = entryCount(into);
    if (entries > kMaxArchiveEntries) {
        eng::log("loadConfigByBase64String: the archive holds %ld entries, more than %d", entries,
                 kMaxArchiveEntries);
        return false;
    }
    return true;
}

bool QZUserDefault::loadConfigByBase64String(const std::string& text) {
    // Nothing is touched until the whole archive is known to be good.
    if (!decodeArchive(text, *restoreBuffer_)) {
        restoreBuffer_->Clear();
        return false;
    }

    clearCaches();

    // A key may come many times (an archive is outside input: a planted cloud copy can repeat one
    // key a hundred thousand times). The last entry of a key wins, as if each were set in turn;
    // what is left is written in one commit and logged as one line.
    enum class Kind { Bool, Int, Float, Double, String };
    struct Restored {
        Kind kind;
        bool b = false;
        int i = 0;
        float f = 0.f;
        double d = 0.0;
        const std::string* s = nullptr;
        const std::string* key = nullptr;
    };
    const auto& data = *restoreBuffer_;
    const size_t entries = static_cast<size_t>(entryCount(data));
    // Each key once, where it first came, holding its last value. The keys are the archive's own
    // strings, which outlive the restore.
    std::vector<Restored> restored;
    std::unordered_map<std::string_view, size_t> slotOf;
    restored.reserve(entries);
    slotOf.reserve(entries);
    auto put = [&](const std::string& key, Restored value) {
        value.key = &key;
        auto inserted = slotOf.emplace(key, restored.size());
        if (inserted.second)
            restored.push_back(value);
        else
            restored[inserted.first->second] = value;
    };
    for (const auto& e : data.kbool_vec()) put(e.key(), Restored{Kind::Bool, e.value()});
    for (const auto& e : data.kint32_vec()) put(e.key(), Restored{Kind::Int, false, e.value()});
    // A 64-bit entry is an integer setting written by a 64-bit build: its low 32 bits are the value.
    for (const auto& e : data.kint64_vec())
        put(e.key(), Restored{Kind::Int, false, static_cast<int>(static_cast<uint32_t>(e.value()))});
    for (const auto& e : data.kfloat_vec()) put(e.key(), Restored{Kind::Float, false, 0, e.value()});
    for (const auto& e : data.kdouble_vec()) put(e.key(), Restored{Kind::Double, false, 0, 0.f, e.value()});
    for (const auto& e : data.kstring_vec())
        put(e.key(), Restored{Kind::String, false, 0, 0.f, 0.0, &e.value()});
    {
        eng::UserDefault::Batch batch(store());
        for (const Restored& v : restored) {
            const char* key = v.key->c_str();
            switch (v.kind) {
                case Kind::Bool:
                    setBoolForKey(key, v.b);
                    break;
                case Kind::Int:
                    setIntegerForKey(key, v.i);
                    break;
                case Kind::Float:
                    setFloatForKey(key, v.f);
                    break;
                case Kind::Double:
                    setDoubleForKey(key, v.d);
                    break;
                case Kind::String:
                    setStringForKey(key, *v.s);
                    break;
            }
        }
    }
    eng::log("loadConfigByBase64String: restored %zu settings from %zu entries", restored.size(), entries);
    localChanged = false;
    return true;
}
