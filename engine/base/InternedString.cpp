/*
 * Maps each distinct text to one heap string kept for the whole process, so that an InternedString
 * is just a pointer. The constructors reach it through intern(), which finds or adds the text in a
 * table used without a lock.
 */
#include "engine/base/InternedString.h"

#include <memory>
#include <unordered_map>

namespace eng {

namespace {

// Keyed by a view of the kept string itself, which never moves or goes away.
std::unordered_map<std::string_view, std::unique_ptr<const std::string>>& kept() {
    // Not deleted at exit, so static objects destroyed then can still read their strings.
    static auto* table = new std::unordered_map<std::string_view, std::unique_ptr<const std::string>>();
    return *table;
}

const std::string* intern(std::string_view text) {
    auto& table = kept();
    auto it = table.find(text);
    if (it != table.end()) return it->second.get();
    auto owned = std::make_unique<const std::string>(text);
    const std::string* s = owned.get();
    // The key views the kept copy, since the buffer behind `text` may not outlast the call.
    table.emplace(std::string_view(*s), std::move(owned));
    return s;
}

const std::string* emptyText() {
    static const std::string* empty = intern(std::string_view());
    return empty;
}

}  // namespace

InternedString::InternedString() : text_(emptyText()) {}
InternedString::InternedString(const char* text) : text_(text ? intern(text) : emptyText()) {}
InternedString::InternedString(const std::string& text) : text_(intern(text)) {}
InternedString::InternedString(std::string_view text) : text_(intern(text)) {}

}  // namespace eng
