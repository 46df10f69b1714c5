#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// What the devkit's text-source assemblers share.
namespace devkit {

// Without leading and trailing spaces, tabs and carriage returns.
std::string_view Trim(std::string_view s);
// Operands split at spaces, tabs and commas.
std::vector<std::string> SplitOperands(std::string_view s);
// Sets "line n: reason" as the error; returns false.
bool Fail(std::string* error, int lineNumber, const std::string& reason);
// Sets "line n, column c: reason" as the error; returns false.
bool FailAt(std::string* error, int lineNumber, int column, const std::string& reason);
// Appends a 16-bit little-endian word.
void PutWord(std::vector<std::uint8_t>& out, std::int32_t value);

// Reads a text source whole and hands it to an assembler's Assemble; errors name the file.
template <class Assembler, class Output>
bool AssembleSourceFile(const Assembler& assembler, const std::string& path, Output& out,
                        std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::string reason;
    if (!assembler.Assemble(text.str(), out, &reason)) {
        if (error) *error = path + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace devkit
