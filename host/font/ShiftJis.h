#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// Results of the Shift-JIS conversions: 0 is success.
constexpr int TextOk = 0;
constexpr int TextInvalid = -1;      // a byte sequence or code the other side cannot hold
constexpr int TextUnavailable = -2;  // the system has no Shift-JIS converter

// The game's text is Shift-JIS as Windows code page 932 defines it (with its NEC and IBM rows).

// Decodes one character code as the game passes it: a single byte 0x00..0xFF, or a double-byte
// character as one value with the lead byte high (0x82A0 is "あ"). A lone lead byte, a bad
// trail byte, an unassigned code or a high byte that is no lead byte gives TextInvalid.
int ShiftJisCodeToUnicode(std::uint16_t code, char32_t& out);

// Whole strings. On failure `out` is left empty and `errorOffset`, when given, receives the
// byte offset of the first character that could not be converted.
int ShiftJisToUtf8(std::string_view shiftJis, std::string& out, std::size_t* errorOffset = nullptr);
int Utf8ToShiftJis(std::string_view utf8, std::string& out, std::size_t* errorOffset = nullptr);

// True for a byte that starts a double-byte Shift-JIS character.
constexpr bool IsShiftJisLeadByte(std::uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace host
