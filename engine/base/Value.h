#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

// A small variant for plist and JSON-like data: null, bool, int, int64, float, double, string,
// vector and map. Reading a value as another type converts where that makes sense (a string
// "12" as an int is 12) and gives the type's zero value otherwise.
class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, INT64, FLOAT, DOUBLE, STRING, VECTOR, MAP, INT_KEY_MAP };

    static const Value Null;

    Value();
    explicit Value(bool v);
    explicit Value(int v);
    explicit Value(int64_t v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueMapIntKey& v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // Containers; on a value of another type these answer an empty container.
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    std::string getDescription() const;  // a readable dump, for logs and test messages

private:
    void clear();
    void copyFrom(const Value& other);

    Type type_ = Type::NONE;
    union {
        bool b;
        int i;
        int64_t i64;
        float f;
        double d;
        std::string* s;
        ValueVector* vec;
        ValueMap* map;
        ValueMapIntKey* intMap;
    } v_{};
};

}  // namespace eng
