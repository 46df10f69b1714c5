#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

// Builds script bytes by hand, for tests of the reader and the interpreter.
struct ScriptBytes {
    std::vector<std::uint8_t> bytes;

    ScriptBytes& Word(int value) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
        bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
        return *this;
    }
    // '#', an opcode (or a line code) and its operands.
    ScriptBytes& Rec(int opcode, std::initializer_list<int> operands = {}) {
        bytes.push_back('#');
        Word(opcode);
        for (int v : operands) Word(v);
        return *this;
    }
    ScriptBytes& Raw(std::string_view raw) {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    // A text line and its line code.
    ScriptBytes& Line(std::string_view text, int code) { return Raw(text).Rec(code); }
    ScriptBytes& Drop(std::size_t n) {
        bytes.resize(bytes.size() - n);
        return *this;
    }
};

// Two-byte characters for text: "あ" and "い" in Shift-JIS.
inline constexpr std::string_view SjA = "\x82\xa0";
inline constexpr std::string_view SjI = "\x82\xa2";
