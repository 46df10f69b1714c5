/*
 * Turns source text, line by line, into packed scripts: a command count, then for each command its
 * opcode, frame and operands as words. A SCRIPT line opens a new output entry and a matching usage
 * tally. Each command line is checked against the opcode tables, the operand limits and that tally
 * before its words are appended to the newest entry. The first error ends the run with its line
 * number. Packing starts only once the whole source has assembled, and then moves each script's
 * bytes into the archive under its number.
 */
#include "devkit/lib/AnimScriptAssembler.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "battle/AnimOpcodeTable.h"
#include "devkit/lib/SourceText.h"

namespace devkit {

namespace {

// What the player allows a script to name: its picture list and its sound-effect list.
constexpr std::size_t MaxPictures = 255;
constexpr int MaxSoundEffects = 256;
// The largest count that still reads as positive in a signed 16-bit word.
constexpr int MaxCommands = 32767;

// A limit on one operand of a command, by operand position (0 is w2).
struct OperandRule {
    AnimOpcode opcode;
    int operand;
    // Both ends are allowed values.
    std::int32_t min, max;
    // Goes into the error text, as in "IDO: the object must be 0..19, not 25".
    const char* what;
};

constexpr std::int32_t LastObject = AnimObjectCount - 1;
// Operands are parsed with 32767 as their upper bound, so a rule ending in Any in effect only sets
// a lower limit.
constexpr std::int32_t Any = 32767;

// The limits the player relies on: object operands, step counts, picture cycles and the shake.
constexpr OperandRule OperandRules[] = {
    {AnimOpcode::DRAW_ON, 0, 0, LastObject, "the object"},
    {AnimOpcode::DRAW_OFF, 0, 0, LastObject, "the object"},
    {AnimOpcode::POS, 0, 0, LastObject, "the object"},
    {AnimOpcode::IDO, 0, 0, LastObject, "the object"},
    {AnimOpcode::IDO, 4, 0, Any, "the step count"},
    {AnimOpcode::TEXTURE_CHANGE, 0, 0, LastObject, "the object"},
    {AnimOpcode::TEXTURE_CHANGE, 1, 0, Any, "the picture"},
    {AnimOpcode::ROTATE, 0, 0, LastObject, "the object"},
    {AnimOpcode::ROTATE_KEIZOKU, 0, 0, LastObject, "the object"},
    {AnimOpcode::ROTATE_KEIZOKU, 4, 0, Any, "the step count"},
    {AnimOpcode::SCALE, 0, 0, LastObject, "the object"},
    {AnimOpcode::SCALE_KEIZOKU, 0, 0, LastObject, "the object"},
    {AnimOpcode::SCALE_KEIZOKU, 4, 0, Any, "the step count"},
    {AnimOpcode::TOUMEIDO, 0, 0, LastObject, "the object"},
    {AnimOpcode::TOUMEIDO_KEIZOKU, 0, 0, LastObject, "the object"},
    {AnimOpcode::TOUMEIDO_KEIZOKU, 2, 0, Any, "the step count"},
    {AnimOpcode::DRAW_MODE, 0, 0, LastObject, "the object"},
    {AnimOpcode::COLOR_MODE, 0, 0, LastObject, "the object"},
    {AnimOpcode::FILTER_MODE, 0, 0, LastObject, "the object"},
    {AnimOpcode::KAGE_ON, 0, 0, LastObject, "the object"},
    {AnimOpcode::KAGE_OFF, 0, 0, LastObject, "the object"},
    {AnimOpcode::TEXTURE_CHANGE_KEIZOKU, 0, 0, LastObject, "the object"},
    {AnimOpcode::TEXTURE_CHANGE_KEIZOKU, 1, 0, Any, "the first picture"},
    {AnimOpcode::TEXTURE_CHANGE_KEIZOKU, 2, 2, Any, "the picture count"},
    {AnimOpcode::TEXTURE_CHANGE_KEIZOKU, 3, 1, Any, "the frames per picture"},
    {AnimOpcode::KOUKA_TIMING, 0, 0, LastObject, "the object"},
    {AnimOpcode::SOUTAI_TRANSLATE, 0, 0, LastObject, "the object"},
    {AnimOpcode::SOUTAI_TRANSLATE, 4, 0, LastObject, "the reference object"},
    {AnimOpcode::TEXTURE_CHANGE_REPEAT, 0, 0, LastObject, "the object"},
    {AnimOpcode::TEXTURE_CHANGE_REPEAT, 1, 0, Any, "the first picture"},
    {AnimOpcode::TEXTURE_CHANGE_REPEAT, 2, 2, Any, "the picture count"},
    {AnimOpcode::TEXTURE_CHANGE_REPEAT, 3, 1, Any, "the frames per picture"},
    {AnimOpcode::TEXTURE_CHANGE_REPEAT, 4, 1, Any, "the repeat count"},
    {AnimOpcode::CENTER, 0, 0, LastObject, "the object"},
    {AnimOpcode::GAMEN_YURASHI, 0, 1, Any, "the amplitude"},
    {AnimOpcode::GAMEN_YURASHI, 1, 0, Any, "the frame count"},
    {AnimOpcode::CAMERA_KAKUDO_KEIZOKU, 3, 0, Any, "the step count"},
    {AnimOpcode::CAMERA_IDO, 3, 0, Any, "the step count"},
    {AnimOpcode::SE_PLAY, 0, 0, Any, "the sound effect"},
    {AnimOpcode::ZBUFFER_MODE, 0, 0, LastObject, "the object"},
    {AnimOpcode::SHINPUKU, 0, 0, LastObject, "the object"},
    {AnimOpcode::SHINPUKU, 4, 1, Any, "the frame count"},
    {AnimOpcode::SE_PLAY_LOOP, 0, 0, Any, "the sound effect"},
    {AnimOpcode::SE_PLAY_STOP, 0, 0, Any, "the sound effect"},
};

// Accepts the token only if all of it is a number within min..max, and leaves out untouched
// otherwise. Base 0 lets the prefix choose the base, so 0x1F is 31 and 010 is 8.
bool ParseNumber(std::string_view token, std::int32_t min, std::int32_t max, std::int32_t& out) {
    const std::string text(Trim(token));
    // Without this check strtol would turn an empty token into 0 and a missing number would pass.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value < min || value > max) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// The match is exact, case included. The search starts at 1, so entry 0 of the table cannot be
// named in a source; -1 means no match.
int OpcodeByName(std::string_view name) {
    for (int i = 1; i < AnimOpcodeCount; ++i) {
        if (name == AnimOpcodeNames[i]) return i;
    }
    return -1;
}

// What one script names, counted against the player's lists.
struct ScriptUse {
    // A set, so a picture named by several commands counts once.
    std::set<std::int32_t> pictures;
    // Counts commands rather than distinct sounds: playing one effect twice counts as two.
    int soundEffects = 0;
    std::int32_t commands = 0;
};

// Checks one command and adds it to the script's tally. The caller must have matched the operand
// count to the opcode already, because operands are indexed here without a bounds check.
bool CheckCommand(int opcode, const std::vector<std::int32_t>& operands, int lineNumber,
                  ScriptUse& use, std::string* error) {
    const std::string name = AnimOpcodeNames[opcode];
    // The loop goes on after a match because one opcode can have several rows;
    // TEXTURE_CHANGE_REPEAT has five, one for each of operands 0 to 4.
    for (const OperandRule& rule : OperandRules) {
        if (AnimOpcodeNumber(rule.opcode) != opcode) continue;
        const std::int32_t v = operands[static_cast<std::size_t>(rule.operand)];
        if (v < rule.min || v > rule.max) {
            return Fail(error, lineNumber,
                        name + ": " + rule.what + " must be " + std::to_string(rule.min) + ".." +
                            std::to_string(rule.max) + ", not " + std::to_string(v));
        }
    }
    // A count of 0 means the command names no pictures, and the insert loop below is then skipped.
    std::int32_t first = -1;
    std::int32_t count = 0;
    if (opcode == AnimOpcodeNumber(AnimOpcode::TEXTURE_CHANGE)) {
        first = operands[1];
        count = 1;
    } else if (opcode == AnimOpcodeNumber(AnimOpcode::TEXTURE_CHANGE_KEIZOKU) ||
               opcode == AnimOpcodeNumber(AnimOpcode::TEXTURE_CHANGE_REPEAT)) {
        first = operands[1];
        count = operands[2];
        // The last picture must still fit a word: first 32760 with count 8 ends at 32767 and
        // passes, count 9 fails. The sum is done in 32 bits, so it cannot wrap.
        if (first + count - 1 > 32767) {
            return Fail(error, lineNumber, name + ": the pictures run past picture 32767");
        }
    }
    // A cycle uses consecutive pictures, so first 10 with count 4 adds 10, 11, 12 and 13. The size
    // is tested after the insert, so the 256th distinct picture is the one refused.
    for (std::int32_t p = first; count > 0 && p < first + count; ++p) use.pictures.insert(p);
    if (use.pictures.size() > MaxPictures) {
        return Fail(error, lineNumber,
                    "a script names at most " + std::to_string(MaxPictures) + " pictures");
    }
    // SE_PLAY_STOP is left out because only the two commands that start a sound count towards the
    // limit.
    if (opcode == AnimOpcodeNumber(AnimOpcode::SE_PLAY) ||
        opcode == AnimOpcodeNumber(AnimOpcode::SE_PLAY_LOOP)) {
        if (++use.soundEffects > MaxSoundEffects) {
            return Fail(error, lineNumber,
                        "a script plays at most " + std::to_string(MaxSoundEffects) +
                            " sound effects (SE_PLAY and SE_PLAY_LOOP)");
        }
    }
    if (++use.commands > MaxCommands) {
        return Fail(error, lineNumber,
                    "a script holds at most " + std::to_string(MaxCommands) + " commands");
    }
    return true;
}

}  // namespace

// out and uses grow together, so their last elements always describe the same script. After a
// failure out still holds what was assembled before the error, so callers should use it only on
// success.
bool AnimScriptAssembler::Assemble(std::string_view source, std::vector<AssembledScript>& out,
                                   std::string* error) const {
    out.clear();
    std::vector<ScriptUse> uses;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t end = source.find('\n', pos);
        // A last line without a newline runs to the end of the source; pos then lands past the end
        // and stops the loop.
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // The comment is cut before anything else is looked at, so a colon or SCRIPT inside it has
        // no effect, and a line holding only a comment becomes empty.
        const std::size_t comment = line.find(';');
        if (comment != std::string_view::npos) line = line.substr(0, comment);
        line = Trim(line);
        if (line.empty()) continue;

        // The seventh character is tested so that only the whole word counts. SCRIPT3 is taken for
        // a command and fails for lack of a colon, while SCRIPT alone gets the message about its
        // number.
        if (line.substr(0, 6) == "SCRIPT" &&
            (line.size() == 6 || line[6] == ' ' || line[6] == '\t')) {
            std::int32_t number = 0;
            if (!ParseNumber(line.substr(6), 0, 32767, number)) {
                return Fail(error, lineNumber, "SCRIPT takes one script number 0..32767");
            }
            // Scripts are later stored by number, where a second one with the same number would
            // replace the first.
            for (const AssembledScript& done : out) {
                if (done.number == number) {
                    return Fail(error, lineNumber,
                                "script " + std::to_string(number) + " is defined twice");
                }
            }
            AssembledScript script;
            script.number = static_cast<std::int16_t>(number);
            PutWord(script.bytes, 0);  // the command count, filled in as commands come
            out.push_back(std::move(script));
            uses.emplace_back();
            continue;
        }

        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            return Fail(error, lineNumber, "a command is written FRAME: NAME operands");
        }
        std::int32_t frame = 0;
        if (!ParseNumber(line.substr(0, colon), 0, 32767, frame)) {
            return Fail(error, lineNumber, "the frame must be a number 0..32767");
        }
        const std::string_view rest = Trim(line.substr(colon + 1));
        // With no blank after the name, space is npos: the name is then the whole rest and the
        // operand list is empty.
        const std::size_t space = rest.find_first_of(" \t");
        const std::string_view name = rest.substr(0, space);
        const std::vector<std::string> operandTexts = SplitOperands(
            space == std::string_view::npos ? std::string_view{} : rest.substr(space));

        const int opcode = OpcodeByName(name);
        if (opcode < 0) return Fail(error, lineNumber, "unknown command " + std::string(name));
        // Must come before the back() calls below, which need at least one open script.
        if (out.empty()) return Fail(error, lineNumber, "a command before the first SCRIPT");
        // The table's length counts words, including the opcode and the frame, hence the 2. IDO
        // takes 5 operands, so its length is 7.
        const int operandCount = AnimOpcodeLengths[opcode] - 2;
        if (static_cast<int>(operandTexts.size()) != operandCount) {
            return Fail(error, lineNumber,
                        std::string(name) + " takes " + std::to_string(operandCount) +
                            " operands, not " + std::to_string(operandTexts.size()));
        }
        std::vector<std::int32_t> operands;
        for (const std::string& token : operandTexts) {
            std::int32_t value = 0;
            if (!ParseNumber(token, -32768, 32767, value)) {
                return Fail(error, lineNumber, "bad operand " + token + " (-32768..32767)");
            }
            operands.push_back(value);
        }
        // Runs before any word is appended, so a refused command leaves no partial bytes in the
        // script.
        if (!CheckCommand(opcode, operands, lineNumber, uses.back(), error)) return false;

        Bytes& bytes = out.back().bytes;
        PutWord(bytes, opcode);
        PutWord(bytes, frame);
        for (std::int32_t v : operands) PutWord(bytes, v);
        // The count is rewritten after every command, low byte first, so it is right wherever the
        // script ends. With 300 commands the two bytes are 0x2C and 0x01. A script without
        // commands keeps the 0 it was opened with.
        const std::int32_t count = uses.back().commands;
        bytes[0] = static_cast<std::uint8_t>(count & 0xff);
        bytes[1] = static_cast<std::uint8_t>(count >> 8);
    }
    if (out.empty()) return Fail(error, std::max(lineNumber, 1), "no SCRIPT in the source");
    return true;
}

bool AnimScriptAssembler::AssembleFile(const std::string& path, std::vector<AssembledScript>& out,
                                       std::string* error) const {
    return AssembleSourceFile(*this, path, out, error);
}

// A source error leaves the packer untouched, because nothing is put until every script has
// assembled. If a Put fails, the scripts put before it stay in the packer.
bool PackAnimScripts(const std::string& sourcePath, ArchivePacker& packer, std::string* error) {
    std::vector<AssembledScript> scripts;
    if (!AnimScriptAssembler().AssembleFile(sourcePath, scripts, error)) return false;
    for (AssembledScript& script : scripts) {
        // Only the bytes are moved out, so the number is still valid for the message below.
        if (!packer.Put(script.number, std::move(script.bytes))) {
            if (error) {
                *error =
                    sourcePath + ": script " + std::to_string(script.number) + " cannot be stored";
            }
            return false;
        }
    }
    return true;
}

}  // namespace devkit
