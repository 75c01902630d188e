/*
 * Implements a tagged value: type_ tells which member of v_ is in use, and strings, vectors and
 * maps are heap objects the value owns. Copying duplicates the payload, moving takes over the
 * pointer and leaves the source NONE, and clear() frees by tag. The scalar readers convert between
 * types and fall back to zero, false or empty text. The container readers do not convert, and
 * getDescription() walks nested values recursively.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/base/NumericCast.h"

namespace eng {

const Value Value::Null;

Value::Value() = default;
Value::Value(bool v) : type_(Type::BOOLEAN) {
    v_.b = v;
}
Value::Value(int v) : type_(Type::INTEGER) {
    v_.i = v;
}
Value::Value(int64_t v) : type_(Type::INT64) {
    v_.i64 = v;
}
Value::Value(float v) : type_(Type::FLOAT) {
    v_.f = v;
}
Value::Value(double v) : type_(Type::DOUBLE) {
    v_.d = v;
}
Value::Value(const char* v) : type_(Type::STRING) {
    // Null text becomes an empty string, so a STRING value has a real object behind v_.s. The
    // other methods dereference it without a check.
    v_.s = new std::string(v ? v : "");
}
Value::Value(const std::string& v) : type_(Type::STRING) {
    v_.s = new std::string(v);
}
Value::Value(const ValueVector& v) : type_(Type::VECTOR) {
    v_.vec = new ValueVector(v);
}
Value::Value(ValueVector&& v) : type_(Type::VECTOR) {
    v_.vec = new ValueVector(std::move(v));
}
Value::Value(const ValueMap& v) : type_(Type::MAP) {
    v_.map = new ValueMap(v);
}
Value::Value(ValueMap&& v) : type_(Type::MAP) {
    v_.map = new ValueMap(std::move(v));
}
Value::Value(const ValueMapIntKey& v) : type_(Type::INT_KEY_MAP) {
    v_.intMap = new ValueMapIntKey(v);
}

Value::Value(const Value& other) {
    copyFrom(other);
}
Value::Value(Value&& other) noexcept : type_(other.type_), v_(other.v_) {
    // The source must give up its tag and pointer, or both destructors would delete the same
    // payload.
    other.type_ = Type::NONE;
    other.v_ = {};
}
Value::~Value() {
    clear();
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copies before touching this value. If an allocation throws, the old content survives,
        // and `other` may even be an element inside this value's own container.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    // Without this test, a self-move would free the payload and then adopt the dangling pointer.
    if (this != &other) {
        clear();
        type_ = other.type_;
        v_ = other.v_;
        other.type_ = Type::NONE;
        other.v_ = {};
    }
    return *this;
}

void Value::clear() {
    // Deleting a container runs its elements' destructors, which clear nested values in turn.
    switch (type_) {
        case Type::STRING:
            delete v_.s;
            break;
        case Type::VECTOR:
            delete v_.vec;
            break;
        case Type::MAP:
            delete v_.map;
            break;
        case Type::INT_KEY_MAP:
            delete v_.intMap;
            break;
        default:
            break;
    }
    // Back to NONE, so a second clear(), such as the destructor's, frees nothing.
    type_ = Type::NONE;
    v_ = {};
}

// Overwrites the tag and payload without freeing them, so it may run only on a value that owns
// nothing yet, as in the copy constructor.
void Value::copyFrom(const Value& other) {
    type_ = other.type_;
    switch (type_) {
        case Type::STRING:
            v_.s = new std::string(*other.v_.s);
            break;
        case Type::VECTOR:
            v_.vec = new ValueVector(*other.v_.vec);
            break;
        case Type::MAP:
            v_.map = new ValueMap(*other.v_.map);
            break;
        case Type::INT_KEY_MAP:
            v_.intMap = new ValueMapIntKey(*other.v_.intMap);
            break;
        default:
            // NONE and the scalar types own no heap object, so copying v_ is a complete copy.
            v_ = other.v_;
            break;
    }
}

bool Value::operator==(const Value& other) const {
    // Types are not converted before comparing: an INTEGER 1 and a DOUBLE 1.0 are unequal.
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::NONE:
            return true;
        case Type::BOOLEAN:
            return v_.b == other.v_.b;
        case Type::INTEGER:
            return v_.i == other.v_.i;
        case Type::INT64:
            return v_.i64 == other.v_.i64;
        case Type::FLOAT:
            return v_.f == other.v_.f;
        case Type::DOUBLE:
            return v_.d == other.v_.d;
        case Type::STRING:
            // Heap payloads are compared by content, not by pointer; containers compare their
            // elements through this same operator.
            return *v_.s == *other.v_.s;
        case Type::VECTOR:
            return *v_.vec == *other.v_.vec;
        case Type::MAP:
            return *v_.map == *other.v_.map;
        case Type::INT_KEY_MAP:
            return *v_.intMap == *other.v_.intMap;
    }
    return false;
}

bool Value::asBool() const {
    switch (type_) {
        case Type::BOOLEAN:
            return v_.b;
        case Type::INTEGER:
            return v_.i != 0;
        case Type::INT64:
            return v_.i64 != 0;
        case Type::FLOAT:
            return v_.f != 0.f;
        case Type::DOUBLE:
            return v_.d != 0.0;
        case Type::STRING:
            // The match is exact and case-sensitive: "TRUE", "yes" and "2" are all false.
            return *v_.s == "true" || *v_.s == "1";
        default:
            return false;
    }
}

int Value::asInt() const {
    // Floating types bypass asInt64(), so an infinity is held to the nearest end of int here,
    // whereas asInt64() answers 0 for it. NaN gives 0 in both.
    switch (type_) {
        case Type::FLOAT:
            return clampToInt<int>(v_.f);
        case Type::DOUBLE:
            return clampToInt<int>(v_.d);
        default:
            // Held to the range of int instead of wrapping: an INT64 of 3000000000 gives
            // 2147483647.
            return clampToInt<int>(static_cast<double>(asInt64()));
    }
}

int64_t Value::asInt64() const {
    switch (type_) {
        case Type::BOOLEAN:
            return v_.b ? 1 : 0;
        case Type::INTEGER:
            return v_.i;
        case Type::INT64:
            return v_.i64;
        case Type::FLOAT:
            // NaN and infinities give 0. Finite values are truncated toward zero and held to the
            // range, so -2.7 gives -2 and 1e30 gives the largest int64_t.
            return std::isfinite(v_.f) ? clampToInt<int64_t>(v_.f) : 0;
        case Type::DOUBLE:
            return std::isfinite(v_.d) ? clampToInt<int64_t>(v_.d) : 0;
        case Type::STRING:
            // Reads the leading number and ignores the rest: "12px" gives 12, "3.9" gives 3 and
            // "abc" gives 0. Out-of-range text saturates at the nearest end.
            return std::strtoll(v_.s->c_str(), nullptr, 10);
        default:
            return 0;
    }
}

float Value::asFloat() const {
    // Large integers lose their low digits: 16777217 becomes 16777216.
    return static_cast<float>(asDouble());
}

double Value::asDouble() const {
    switch (type_) {
        case Type::BOOLEAN:
            return v_.b ? 1.0 : 0.0;
        case Type::INTEGER:
            return v_.i;
        case Type::INT64:
            return static_cast<double>(v_.i64);
        case Type::FLOAT:
            return v_.f;
        case Type::DOUBLE:
            return v_.d;
        case Type::STRING:
            // As with integers, trailing text is ignored and text without a leading number gives
            // 0, but fractions and exponents count: "1.5e2x" gives 150.
            return std::strtod(v_.s->c_str(), nullptr);
        default:
            return 0.0;
    }
}

std::string Value::asString() const {
    std::ostringstream out;
    switch (type_) {
        case Type::STRING:
            return *v_.s;
        case Type::BOOLEAN:
            return v_.b ? "true" : "false";
        case Type::INTEGER:
            out << v_.i;
            break;
        case Type::INT64:
            out << v_.i64;
            break;
        case Type::FLOAT:
            // The stream's default precision is six significant digits, so 1234567 prints as
            // 1.23457e+06 and the text may not convert back to the same number. DOUBLE values
            // print the same way.
            out << v_.f;
            break;
        case Type::DOUBLE:
            out << v_.d;
            break;
        default:
            // NONE and the containers have no plain text form here; getDescription() spells them
            // out.
            return "";
    }
    return out.str();
}

namespace {
// Stands in when a value is not a VECTOR. It is one shared object, emptied on each call, so
// whatever a caller wrote into it is gone at the next mismatch and should not be kept.
ValueVector& emptyVector() {
    static ValueVector v;
    v.clear();
    return v;
}
ValueMap& emptyMap() {
    static ValueMap m;
    m.clear();
    return m;
}
ValueMapIntKey& emptyIntMap() {
    static ValueMapIntKey m;
    m.clear();
    return m;
}
}  // namespace

ValueVector& Value::asValueVector() {
    // A mismatch does not turn this value into a VECTOR: what is written through the returned
    // reference then leaves the value unchanged. The map readers below work the same way.
    return type_ == Type::VECTOR ? *v_.vec : emptyVector();
}
const ValueVector& Value::asValueVector() const {
    return type_ == Type::VECTOR ? *v_.vec : emptyVector();
}
ValueMap& Value::asValueMap() {
    return type_ == Type::MAP ? *v_.map : emptyMap();
}
const ValueMap& Value::asValueMap() const {
    return type_ == Type::MAP ? *v_.map : emptyMap();
}
ValueMapIntKey& Value::asIntKeyMap() {
    return type_ == Type::INT_KEY_MAP ? *v_.intMap : emptyIntMap();
}
const ValueMapIntKey& Value::asIntKeyMap() const {
    return type_ == Type::INT_KEY_MAP ? *v_.intMap : emptyIntMap();
}

std::string Value::getDescription() const {
    std::ostringstream out;
    switch (type_) {
        case Type::NONE:
            return "null";
        case Type::STRING:
            // Quotes and backslashes inside the text are not escaped, so the result is for people
            // to read, not for a JSON parser.
            return "\"" + *v_.s + "\"";
        case Type::VECTOR: {
            out << "[";
            bool first = true;
            for (const auto& item : *v_.vec) {
                out << (first ? "" : ", ") << item.getDescription();
                first = false;
            }
            out << "]";
            return out.str();
        }
        case Type::MAP: {
            // Sorted, so a description is stable across runs.
            std::map<std::string, const Value*> sorted;
            // Holds pointers to the map's own values, which avoids deep copies; they stay valid
            // because nothing changes the map during the call.
            for (const auto& kv : *v_.map) sorted[kv.first] = &kv.second;
            out << "{";
            bool first = true;
            for (const auto& kv : sorted) {
                out << (first ? "" : ", ") << "\"" << kv.first << "\": " << kv.second->getDescription();
                first = false;
            }
            out << "}";
            return out.str();
        }
        case Type::INT_KEY_MAP: {
            // Integer keys sort by number, so 2 comes before 10, while the string keys above would
            // put "10" before "2". They are also printed without quotes.
            std::map<int, const Value*> sorted;
            for (const auto& kv : *v_.intMap) sorted[kv.first] = &kv.second;
            out << "{";
            bool first = true;
            for (const auto& kv : sorted) {
                out << (first ? "" : ", ") << kv.first << ": " << kv.second->getDescription();
                first = false;
            }
            out << "}";
            return out.str();
        }
        default:
            // The remaining types are scalars, whose asString() text needs no decoration.
            return asString();
    }
}

}  // namespace eng
