#include "host/font/ShiftJis.h"

#include <errno.h>
#include <iconv.h>

namespace host {

namespace {

// One conversion direction of iconv, closed when it goes out of scope.
class Converter {
  public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (IsOpen()) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; on failure returns the error and the offset of the bad input.
    int Run(std::string_view in, std::string& out, std::size_t* errorOffset) {
        out.clear();
        if (!IsOpen()) return TextUnavailable;
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char chunk[256];
        for (;;) {
            char* outPtr = chunk;
            std::size_t outLeft = sizeof chunk;
            // A final call with no input flushes any pending shift state.
            std::size_t result = inLeft > 0 ? iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft)
                                            : iconv(handle_, nullptr, nullptr, &outPtr, &outLeft);
            out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
            if (result != static_cast<std::size_t>(-1)) {
                if (inLeft == 0) return TextOk;
                continue;
            }
            if (errno == E2BIG) continue;
            // EILSEQ (no such character) or EINVAL (cut off in the middle of a character).
            if (errorOffset) *errorOffset = in.size() - inLeft;
            out.clear();
            return TextInvalid;
        }
    }

  private:
    iconv_t handle_;
};

// glibc names Windows code page 932 "CP932".
constexpr const char* ShiftJisName = "CP932";

}  // namespace

int ShiftJisCodeToUnicode(std::uint16_t code, char32_t& out) {
    char bytes[2];
    std::size_t length = 0;
    const std::uint8_t high = static_cast<std::uint8_t>(code >> 8);
    const std::uint8_t low = static_cast<std::uint8_t>(code & 0xFF);
    if (high == 0) {
        if (IsShiftJisLeadByte(low)) return TextInvalid;
        bytes[length++] = static_cast<char>(low);
    } else {
        if (!IsShiftJisLeadByte(high)) return TextInvalid;
        bytes[length++] = static_cast<char>(high);
        bytes[length++] = static_cast<char>(low);
    }
    Converter converter("UTF-32LE", ShiftJisName);
    std::string utf32;
    int result = converter.Run(std::string_view(bytes, length), utf32, nullptr);
    if (result != TextOk) return result;
    // Exactly one character must come out of one code.
    if (utf32.size() != 4) return TextInvalid;
    const auto* u = reinterpret_cast<const unsigned char*>(utf32.data());
    out = static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) |
                                (static_cast<std::uint32_t>(u[3]) << 24));
    return TextOk;
}

int ShiftJisToUtf8(std::string_view shiftJis, std::string& out, std::size_t* errorOffset) {
    Converter converter("UTF-8", ShiftJisName);
    return converter.Run(shiftJis, out, errorOffset);
}

int Utf8ToShiftJis(std::string_view utf8, std::string& out, std::size_t* errorOffset) {
    Converter converter(ShiftJisName, "UTF-8");
    return converter.Run(utf8, out, errorOffset);
}

}  // namespace host
