#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/ScriptAssembler.h"

namespace devkit {

// Turns animation script sources into the game's packed animation scripts.
//
// Source format (UTF-8), one item a line; ';' starts a comment:
//   SCRIPT 3                     starts script 3 (its entry in the animation archive); every
//                                command belongs to the last SCRIPT line, and a script may hold
//                                none
//   12: IDO 0, 4, 0, 0, 9        a command: the frame it runs at (0..32767), ':', the command
//                                by name, then its operands (decimal or 0x hex, -32768..32767,
//                                separated by spaces or commas), exactly as many as it takes
// Commands are stored in the order they are written; those of one frame run in that order.
// Beyond the form the assembler holds scripts to what the player needs of them: object
// operands 0..19, step counts of 0 or more, picture cycles of at least two pictures shown at
// least one frame each, a sway of at least one frame, a shake of amplitude 1 or more, fewer
// than 256 pictures and at most 256 sound effects a script.
class AnimScriptAssembler {
  public:
    // Assembles every script of a source; false with "line N: reason" in `error`.
    bool Assemble(std::string_view source, std::vector<AssembledScript>& out,
                  std::string* error) const;
    bool AssembleFile(const std::string& path, std::vector<AssembledScript>& out,
                      std::string* error) const;
};

// Assembles a source file and puts each of its scripts into the packer at its script number.
bool PackAnimScripts(const std::string& sourcePath, ArchivePacker& packer, std::string* error);

}  // namespace devkit
