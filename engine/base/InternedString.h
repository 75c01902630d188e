#pragma once

#include <string>
#include <string_view>

namespace eng {

// A string kept once for the whole run and shared by every copy: a copy or an assignment from
// another one costs a pointer, and one made from text costs a look-up, not an allocation. For the
// few names that thousands of objects hold (the picture and sound paths of every ball). Engine
// thread only.
class InternedString {
public:
    InternedString();  // the empty string
    InternedString(const char* text);
    InternedString(const std::string& text);
    InternedString(std::string_view text);

    const std::string& str() const { return *text_; }
    operator const std::string&() const { return *text_; }
    const char* c_str() const { return text_->c_str(); }
    bool empty() const { return text_->empty(); }
    size_t size() const { return text_->size(); }

    // Equal texts are one kept string, so equality is a pointer comparison.
    friend bool operator==(const InternedString& a, const InternedString& b) { return a.text_ == b.text_; }
    friend bool operator!=(const InternedString& a, const InternedString& b) { return a.text_ != b.text_; }

private:
    const std::string* text_;
};

}  // namespace eng
