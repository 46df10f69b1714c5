/*
 * Translates scenario source into script bytes, one line at a time, stopping at the first error. A
 * line that starts with a quote is text for the open MESSAGE or CHOICE; any other line is a SCRIPT
 * heading or an opcode with its operands. Text is held back in an OpenBlock, because the code that
 * ends a line depends on whether another line follows. The next line that is not text, or the end
 * of the source, makes CloseBlock write the run. PackScripts assembles a whole file this way
 * before it stores any script.
 */
#include "devkit/lib/ScriptAssembler.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "devkit/lib/SourceText.h"
#include "host/font/ShiftJis.h"
#include "scenario/OpcodeTable.h"
#include "scenario/ScenarioScript.h"

namespace devkit {

namespace {

constexpr int ChoiceRowMaxChars = 36;
// The message window of the story and of the map: 576 pixels of 20-pixel cells, three lines.
// Text past them would be dropped without a word, on screen and in the backlog.
constexpr int MessageWindowCells = 28;
constexpr int MessageWindowLines = 3;

// The column (from 1, in characters) of character `index` of the text that starts after the
// opening quote at byte `quoteAt` of the source line; an escape counts as its character.
int TextColumn(std::string_view rawLine, std::size_t quoteAt, int index) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a full-width
    // character moves the column by one, not three.
    int column = 1;
    for (std::size_t i = 0; i < quoteAt; ++i)
        if ((static_cast<std::uint8_t>(rawLine[i]) & 0xC0) != 0x80) ++column;
    ++column;  // the quote
    int seen = 0;
    for (std::size_t i = quoteAt + 1; i < rawLine.size() && seen < index; ++i) {
        // Steps over the backslash, so that the escaped character is the one counted.
        if (rawLine[i] == '\\') ++i;
        while (i + 1 < rawLine.size() && (static_cast<std::uint8_t>(rawLine[i + 1]) & 0xC0) == 0x80)
            ++i;
        ++seen;
        ++column;
    }
    return column;
}

// Opcodes and the codes that end text lines share this form: the marker byte, then the number.
void PutRecord(Bytes& out, std::int16_t opcode) {
    out.push_back(ScriptMarker);
    PutWord(out, opcode);
}

// The line without its comment; a ';' inside quotes is text.
std::string_view StripComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Skips the escaped character, so that \" does not end the quoted state and a later ';' in
        // the same text is kept.
        if (quoted && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == ';' && !quoted) {
            return line.substr(0, i);
        }
    }
    return line;
}

bool ParseNumber(const std::string& token, std::int32_t& out) {
    if (token.empty()) return false;
    const char* begin = token.c_str();
    char* end = nullptr;
    errno = 0;
    // Base 0 reads 0x1F as hexadecimal and a leading zero as octal, so 010 is 8.
    long value = std::strtol(begin, &end, 0);
    // Rejects numbers too large for a long and tokens with anything left over, such as 12x.
    if (errno != 0 || *end != '\0') return false;
    // Flag numbers are written unsigned up to 65535; everything else fits a signed word.
    if (value < -32768 || value > 65535) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// The index in the name table is the opcode number. The search covers the whole table for map
// scripts too, so that Assemble can tell an opcode that maps lack from an unknown one.
int OpcodeByName(std::string_view name) {
    for (int i = 0; i < AdvOpcodeCount; ++i) {
        if (name == AdvOpcodeNames[i]) return i;
    }
    return -1;
}

// A quoted text line: the UTF-8 text between the quotes and what follows the closing quote.
bool ParseQuoted(std::string_view s, std::string& text, std::string_view& rest,
                 std::string& reason) {
    // s[0] must be the opening quote. A backslash makes the next byte literal, whatever it is: \"
    // gives a quote and \n gives the letter n. Going byte by byte is sound in UTF-8, where neither
    // a quote nor a backslash occurs inside a longer character. `rest` is set only on success.
    text.clear();
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            text.push_back(s[++i]);
        } else if (s[i] == '"') {
            rest = Trim(s.substr(i + 1));
            return true;
        } else {
            text.push_back(s[i]);
        }
    }
    reason = "the text has no closing quote";
    return false;
}

// The game takes every character of a line as two bytes, so a single-byte character would
// throw the rest of the line out of step.
bool CheckDoubleByteText(const std::string& sjis, std::string& reason) {
    // Steps by pairs, so that a second byte is never tested as a first one. ASCII and half-width
    // katakana (0xA1..0xDF) lie outside both lead ranges and are refused.
    for (std::size_t i = 0; i < sjis.size(); i += 2) {
        const auto lead = static_cast<std::uint8_t>(sjis[i]);
        const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        if (!isLead || i + 1 >= sjis.size()) {
            reason = "text must be full-width (double-byte) characters only";
            return false;
        }
        // The marker byte starts every record, so inside text it would look like the end of the
        // line.
        if (static_cast<std::uint8_t>(sjis[i + 1]) == ScriptMarker) {
            reason = "text may not contain the byte '#'";
            return false;
        }
    }
    return true;
}

// Keeps its place in the source, because some errors show only when the block closes, several
// lines later.
struct TextLine {
    std::string sjis;
    bool stop = false;
    int lineNumber = 0;
    int column = 0;  // of the opening quote
};

// The open text run of the last MESSAGE or CHOICE.
struct OpenBlock {
    // The line number is that of the MESSAGE or CHOICE record itself, for a CHOICE that turns out
    // to have no rows.
    int opcode = -1;  // -1 none
    int lineNumber = 0;
    std::vector<TextLine> lines;
};

// Writes the held text with its line codes and resets the block; with no block open it writes
// nothing. Two message lines become text, LineCodeEnd, text, LineCodeEndBlock, and STOP on the
// first turns its code into LineCodeStop. Choice rows differ: each ends with LineCodeEndBlock, and
// CHOICE_END follows the last.
bool CloseBlock(OpenBlock& block, Bytes& out, std::string* error) {
    if (block.opcode == OpcodeNumber(Opcode::MESSAGE)) {
        if (block.lines.size() > static_cast<std::size_t>(MessageWindowLines)) {
            // Index 3 is the first line that no longer fits, so the error points at it.
            const TextLine& extra = block.lines[MessageWindowLines];
            return FailAt(error, extra.lineNumber, extra.column,
                          "a message shows at most " + std::to_string(MessageWindowLines) +
                              " lines in its window");
        }
        // A message without text still needs its end code, which the loop below would not write.
        if (block.lines.empty()) {
            PutRecord(out, LineCodeEndBlock);
        }
        for (std::size_t i = 0; i < block.lines.size(); ++i) {
            const TextLine& line = block.lines[i];
            const bool last = i + 1 == block.lines.size();
            if (last && line.stop) {
                return Fail(error, line.lineNumber,
                            "the last line of a message ends it and cannot also STOP");
            }
            out.insert(out.end(), line.sjis.begin(), line.sjis.end());
            PutRecord(out, last ? LineCodeEndBlock : line.stop ? LineCodeStop : LineCodeEnd);
        }
    } else if (block.opcode == OpcodeNumber(Opcode::CHOICE)) {
        if (block.lines.empty()) return Fail(error, block.lineNumber, "a CHOICE needs rows");
        if (block.lines.size() > static_cast<std::size_t>(ScriptMaxChoices)) {
            return Fail(error, block.lines[ScriptMaxChoices].lineNumber,
                        "a CHOICE has at most 4 rows");
        }
        for (const TextLine& line : block.lines) {
            if (line.stop) return Fail(error, line.lineNumber, "a choice row cannot STOP");
            out.insert(out.end(), line.sjis.begin(), line.sjis.end());
            PutRecord(out, LineCodeEndBlock);
        }
        PutRecord(out, OpcodeNumber(Opcode::CHOICE_END));
    }
    // With the opcode back at -1, text after any other record is refused until the next MESSAGE or
    // CHOICE.
    block = OpenBlock{};
    return true;
}

}  // namespace

bool Utf8ToCp932(std::string_view utf8, std::string& out, std::string* error) {
    // The game's own conversion, so that data and program agree on every code.
    std::size_t at = 0;
    const int result = host::Utf8ToShiftJis(utf8, out, &at);
    if (result == host::TextOk) return true;
    if (error) {
        *error = result == host::TextUnavailable
                     ? std::string("the system has no CP932 converter")
                     : "cannot convert to Shift-JIS at byte " + std::to_string(at) + " of \"" +
                           std::string(utf8) + "\"";
    }
    return false;
}

// `out` is cleared first; after a failure it can hold the scripts read so far, complete or not.
bool ScriptAssembler::Assemble(std::string_view source, std::vector<AssembledScript>& out,
                               std::string* error) const {
    out.clear();
    const int opcodeCount = kind_ == ScriptKind::Map ? MapOpcodeCount : AdvOpcodeCount;
    AssembledScript* script = nullptr;
    OpenBlock block;
    int lineNumber = 0;
    std::size_t pos = 0;
    std::vector<int> scriptLines;  // where each SCRIPT stands, for errors about a whole script
    while (pos < source.size()) {
        std::size_t end = source.find('\n', pos);
        if (end == std::string_view::npos) end = source.size();
        const std::string_view rawLine = source.substr(pos, end - pos);
        std::string_view line = Trim(StripComment(rawLine));
        pos = end + 1;
        ++lineNumber;
        if (line.empty()) continue;

        if (line.front() == '"') {
            // A block opens only inside a script, so this also refuses text before the first
            // SCRIPT.
            if (block.opcode < 0) {
                return Fail(error, lineNumber, "text stands only after MESSAGE or CHOICE");
            }
            std::string utf8, reason;
            std::string_view rest;
            if (!ParseQuoted(line, utf8, rest, reason)) return Fail(error, lineNumber, reason);
            TextLine text;
            text.lineNumber = lineNumber;
            // `line` is a view into `rawLine`, so the distance between their starts is the quote's
            // byte offset.
            const auto quoteAt = static_cast<std::size_t>(line.data() - rawLine.data());
            // Index 0 is the character after the quote, hence the step back: with two leading
            // spaces, 4 - 1 = 3.
            text.column = TextColumn(rawLine, quoteAt, 0) - 1;
            if (rest == "STOP") {
                text.stop = true;
            } else if (!rest.empty()) {
                return Fail(error, lineNumber, "only STOP may follow a text line");
            }
            std::string convertError;
            if (!Utf8ToCp932(utf8, text.sjis, &convertError)) {
                return Fail(error, lineNumber, convertError);
            }
            // An empty line would read back as a bare line code.
            if (text.sjis.empty()) return Fail(error, lineNumber, "a text line cannot be empty");
            // Comes before the length limits, which count two bytes to a character.
            if (!CheckDoubleByteText(text.sjis, reason)) return Fail(error, lineNumber, reason);
            const bool choice = block.opcode == OpcodeNumber(Opcode::CHOICE);
            // The general limit goes first, so an overlong choice row gets this message too, not
            // the one about 36 characters.
            if (text.sjis.size() > static_cast<std::size_t>(ScriptLineMaxBytes)) {
                return Fail(error, lineNumber, "a line holds at most 50 characters");
            }
            if (choice && text.sjis.size() > 2 * ChoiceRowMaxChars) {
                return FailAt(error, lineNumber, TextColumn(rawLine, quoteAt, ChoiceRowMaxChars),
                              "a choice row holds at most 36 characters");
            }
            if (!choice && text.sjis.size() > 2 * MessageWindowCells) {
                // Index 28 is the 29th character, the first that does not fit. With the quote in
                // column 1, it stands in column 30.
                return FailAt(error, lineNumber, TextColumn(rawLine, quoteAt, MessageWindowCells),
                              "a message line shows at most " + std::to_string(MessageWindowCells) +
                                  " characters in its window");
            }
            block.lines.push_back(std::move(text));
            continue;
        }

        // Has to run before a new SCRIPT is added: the held text belongs to the current script,
        // and adding one changes `script`.
        if (script != nullptr && !CloseBlock(block, script->bytes, error)) return false;

        const std::size_t space = line.find_first_of(" \t");
        const std::string_view name = line.substr(0, space);
        const std::string_view operandText =
            space == std::string_view::npos ? std::string_view{} : line.substr(space);
        const std::vector<std::string> operands = SplitOperands(operandText);

        if (name == "SCRIPT") {
            std::int32_t number = 0;
            // ParseNumber lets -32768..65535 through, so the narrower range is checked here,
            // before the cast to 16 bits.
            if (operands.size() != 1 || !ParseNumber(operands[0], number) || number < 0 ||
                number > 32767) {
                return Fail(error, lineNumber, "SCRIPT takes one script number 0..32767");
            }
            for (const AssembledScript& done : out) {
                if (done.number == number) {
                    return Fail(error, lineNumber,
                                "script " + std::to_string(number) + " is defined twice");
                }
            }
            out.push_back(AssembledScript{static_cast<std::int16_t>(number), {}});
            scriptLines.push_back(lineNumber);
            // Adding to `out` may move its elements, so the pointer is taken afresh after each
            // one.
            script = &out.back();
            continue;
        }

        const int opcode = OpcodeByName(name);
        if (opcode < 0) return Fail(error, lineNumber, "unknown opcode " + std::string(name));
        // Map scripts use only the first MapOpcodeCount entries of the shared table.
        if (opcode >= opcodeCount) {
            return Fail(error, lineNumber, std::string(name) + " does not occur in map scripts");
        }
        if (script == nullptr) return Fail(error, lineNumber, "a record before the first SCRIPT");
        const int count = AdvOpcodeLengths[opcode];
        if (static_cast<int>(operands.size()) != count) {
            return Fail(error, lineNumber,
                        std::string(name) + " takes " + std::to_string(count) + " operands, not " +
                            std::to_string(operands.size()));
        }
        PutRecord(script->bytes, static_cast<std::int16_t>(opcode));
        for (const std::string& token : operands) {
            std::int32_t value = 0;
            if (!ParseNumber(token, value)) {
                return Fail(error, lineNumber, "bad operand " + token + " (-32768..65535)");
            }
            PutWord(script->bytes, value);
        }
        // Opened after the operands are written, so the text follows them in the script's bytes.
        if (opcode == OpcodeNumber(Opcode::MESSAGE) || opcode == OpcodeNumber(Opcode::CHOICE)) {
            block.opcode = opcode;
            block.lineNumber = lineNumber;
        }
    }
    // The last block has no later line to close it.
    if (script != nullptr && !CloseBlock(block, script->bytes, error)) return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::string name = "script " + std::to_string(out[i].number);
        // A script's size is final only when the next SCRIPT or the end of the source is reached,
        // so sizes are checked here. scriptLines[i] belongs to out[i], as both grow together.
        if (out[i].bytes.size() > static_cast<std::size_t>(ScriptBufferBytes)) {
            return Fail(error, scriptLines[i], name + " is longer than 65536 bytes");
        }
        // Catches a SCRIPT with no record before the next one.
        if (out[i].bytes.empty()) return Fail(error, scriptLines[i], name + " is empty");
    }
    if (out.empty()) return Fail(error, std::max(lineNumber, 1), "no SCRIPT in the source");
    return true;
}

bool ScriptAssembler::AssembleFile(const std::string& path, std::vector<AssembledScript>& out,
                                   std::string* error) const {
    return AssembleSourceFile(*this, path, out, error);
}

bool PackScripts(const std::string& sourcePath, ScriptKind kind, ArchivePacker& packer,
                 std::string* error) {
    std::vector<AssembledScript> scripts;
    // A source error returns before the packer is touched.
    if (!ScriptAssembler(kind).AssembleFile(sourcePath, scripts, error)) return false;
    for (AssembledScript& script : scripts) {
        // Moving the bytes out leaves the number intact for the message. Scripts stored before a
        // refused one stay in the packer.
        if (!packer.Put(script.number, std::move(script.bytes))) {
            if (error)
                *error =
                    sourcePath + ": script " + std::to_string(script.number) + " cannot be stored";
            return false;
        }
    }
    return true;
}

}  // namespace devkit
