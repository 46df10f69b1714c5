/*
 * Cuts source lines into clean pieces, builds error texts that carry a position and stores numbers
 * as words, keeping no state between calls.
 */
#include "devkit/lib/SourceText.h"

namespace devkit {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// A run of separators yields no empty parts, so "100, 3" and "100,,3" both give two operands.
std::vector<std::string> SplitOperands(std::string_view s) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

// The constant false lets a caller report and leave in one return statement; a null `error` only
// drops the text.
bool Fail(std::string* error, int lineNumber, const std::string& reason) {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + reason;
    return false;
}

bool FailAt(std::string* error, int lineNumber, int column, const std::string& reason) {
    if (error) {
        *error = "line " + std::to_string(lineNumber) + ", column " + std::to_string(column) +
                 ": " + reason;
    }
    return false;
}

void PutWord(std::vector<std::uint8_t>& out, std::int32_t value) {
    // Only the low 16 bits are kept, so -1 and 65535 both store FF FF, and 258 stores 02 01.
    const auto v = static_cast<std::uint16_t>(value);
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace devkit
