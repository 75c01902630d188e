#pragma once

#include <cstddef>
#include <string>

// Base64 for the save archive. The standard form is RFC 4648 with "=" padding; the url form uses
// '-' and '_' with "." padding. The decoder reads both alphabets.

std::string base64_encode(const unsigned char* bytes, size_t length, bool url = false);
std::string base64_encode(const std::string& text, bool url = false);
std::string base64_encode_pem(const std::string& text);   // a line feed after every 64 characters
std::string base64_encode_mime(const std::string& text);  // a line feed after every 76 characters

// Decodes `text`; with `removeLinebreaks` every line feed is dropped first. Invalid input logs
// "Input is not valid base64-encoded data.", sets *ok to false (when given) and yields "".
std::string base64_decode(const std::string& text, bool removeLinebreaks = false, bool* ok = nullptr);
