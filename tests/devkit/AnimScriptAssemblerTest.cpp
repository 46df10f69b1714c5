/*
 * Checks that animation script source is turned into the packed 16-bit words of each script, and
 * that faulty source is refused with an exact message. The good case compares the assembled bytes
 * with words written out by hand through a small helper. The faulty cases go through one table,
 * each assembled on its own, and the message must match in full, line number included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devkit/lib/AnimScriptAssembler.h"

namespace {

// Packs each value as 16 bits, low byte first. Negative values keep their two's complement bits,
// so -4 becomes FC FF.
devkit::Bytes Words(std::initializer_list<int> words) {
    devkit::Bytes out;
    for (int w : words) {
        out.push_back(static_cast<std::uint8_t>(w & 0xff));
        out.push_back(static_cast<std::uint8_t>((w >> 8) & 0xff));
    }
    return out;
}

}  // namespace

TEST(AnimScriptAssembler, WritesTheCountThenEachCommandPacked) {
    // Mixes the forms the source may take: comments, blank lines, operands parted by commas,
    // spaces or both, a hexadecimal number and a command without a space after its colon.
    const char* source =
        "; a comment line\n"
        "SCRIPT 9    ; two commands\n"
        "  12: IDO 3, -4 0x10,0, 9\n"
        "0:END\n"
        "\n"
        "SCRIPT 2\n";
    std::vector<devkit::AssembledScript> scripts;
    std::string error;
    ASSERT_TRUE(devkit::AnimScriptAssembler().Assemble(source, scripts, &error)) << error;
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].number, 9);
    // Read as the count 2, then command 4 at frame 12 with its five operands, then command 6 at
    // frame 0 with none. Commands keep the order of the source even though the frames run
    // backwards.
    EXPECT_EQ(scripts[0].bytes, Words({2, 4, 12, 3, -4, 16, 0, 9, 6, 0}));
    // A script of no commands is its count alone.
    EXPECT_EQ(scripts[1].number, 2);
    EXPECT_EQ(scripts[1].bytes, Words({0}));
}

TEST(AnimScriptAssembler, SourceErrorsNameTheirLine) {
    std::string manyPictures = "SCRIPT 0\n";
    for (int p = 0; p < 256; ++p)
        manyPictures += "0: TEXTURE_CHANGE 0, " + std::to_string(p) + "\n";
    std::string manySounds = "SCRIPT 0\n";
    for (int i = 0; i < 257; ++i) manySounds += "0: SE_PLAY_LOOP 5\n";
    struct Case {
        const char* name;
        std::string source;
        const char* error;
    };
    // Many cases sit just outside a limit, such as object 20 where 19 is the last. For the picture
    // run, two pictures from 32767 would need number 32768.
    const Case cases[] = {
        {"no script", "; nothing\n", "line 1: no SCRIPT in the source"},
        {"command first", "0: END\nSCRIPT 0\n", "line 1: a command before the first SCRIPT"},
        {"twice", "SCRIPT 1\nSCRIPT 1\n", "line 2: script 1 is defined twice"},
        {"bad number", "SCRIPT -1\n", "line 1: SCRIPT takes one script number 0..32767"},
        {"no frame", "SCRIPT 0\nEND\n", "line 2: a command is written FRAME: NAME operands"},
        {"negative frame", "SCRIPT 0\n-1: END\n", "line 2: the frame must be a number 0..32767"},
        {"unknown", "SCRIPT 0\n0: JUMP 1\n", "line 2: unknown command JUMP"},
        {"no command", "SCRIPT 0\n0: DRAW_NONE\n", "line 2: unknown command DRAW_NONE"},
        {"too few", "SCRIPT 0\n0: POS 1, 2, 3\n", "line 2: POS takes 4 operands, not 3"},
        {"too many", "SCRIPT 0\n0: END 1\n", "line 2: END takes 0 operands, not 1"},
        {"operand range", "SCRIPT 0\n0: POS 0, 0, 40000, 0\n",
         "line 2: bad operand 40000 (-32768..32767)"},
        {"object", "SCRIPT 0\n0: DRAW_ON 20\n",
         "line 2: DRAW_ON: the object must be 0..19, not 20"},
        {"reference object", "SCRIPT 0\n0: SOUTAI_TRANSLATE 0, 1, 2, 3, -1\n",
         "line 2: SOUTAI_TRANSLATE: the reference object must be 0..19, not -1"},
        {"endless move", "SCRIPT 0\n0: IDO 0, 1, 1, 1, -1\n",
         "line 2: IDO: the step count must be 0..32767, not -1"},
        {"one-picture cycle", "SCRIPT 0\n0: TEXTURE_CHANGE_KEIZOKU 0, 700, 1, 4\n",
         "line 2: TEXTURE_CHANGE_KEIZOKU: the picture count must be 2..32767, not 1"},
        {"no repeats", "SCRIPT 0\n0: TEXTURE_CHANGE_REPEAT 0, 700, 2, 1, 0\n",
         "line 2: TEXTURE_CHANGE_REPEAT: the repeat count must be 1..32767, not 0"},
        {"pictures past the last", "SCRIPT 0\n0: TEXTURE_CHANGE_KEIZOKU 0, 32767, 2, 1\n",
         "line 2: TEXTURE_CHANGE_KEIZOKU: the pictures run past picture 32767"},
        {"still shake", "SCRIPT 0\n0: GAMEN_YURASHI 0, 5\n",
         "line 2: GAMEN_YURASHI: the amplitude must be 1..32767, not 0"},
        {"sway of no frames", "SCRIPT 0\n0: SHINPUKU 0, 8, 1, 0, 0\n",
         "line 2: SHINPUKU: the frame count must be 1..32767, not 0"},
        {"too many pictures", manyPictures, "line 257: a script names at most 255 pictures"},
        {"too many sounds", manySounds,
         "line 258: a script plays at most 256 sound effects (SE_PLAY and SE_PLAY_LOOP)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<devkit::AssembledScript> scripts;
        std::string error;
        EXPECT_FALSE(devkit::AnimScriptAssembler().Assemble(c.source, scripts, &error));
        // Compares the whole text, so rewording a message in the assembler means changing this
        // table too.
        EXPECT_EQ(error, c.error);
    }
}
