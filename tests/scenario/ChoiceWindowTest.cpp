/*
 * Drives the choice window frame by frame with scripted mouse and keys, from pushed rows to the
 * published answer. Rows are pushed first, ShowChoices turns them into an opening window, and
 * StartChoiceInput lets hovering, clicks and keys work. A pick then runs through a confirmation
 * before GetChoice reports it for one frame. The tests read the window task's state directly,
 * along with node positions, alphas and the recorded sound effects and pointer moves.
 */
#include "engine/KeyCode.h"
#include "tests/scenario/MessageWindowFixture.h"

namespace {

class ChoiceWindowTest : public MessageWindowFixture {
  protected:
    // Opens `rows` rows of `chars` characters at (120, 77), as the story's choice command leaves
    // them, and lets the input start: rows at y 99, 165, 231, 297.
    void Open(int rows, int chars = 4) {
        for (int r = 0; r < rows; ++r) messageWindow.PushChoice(Line(chars).c_str());
        messageWindow.ShowChoices();
        messageWindow.MoveChoiceWindow(120, 77);
        messageWindow.SetChoiceAlpha(255);
        messageWindow.StartChoiceInput();
        Frame();
        // A failed ASSERT leaves this helper but not the calling test, which would go on with a
        // window that takes no input.
        ASSERT_EQ(task->choiceState, ChoiceInputting);
    }
    // Aims 10 pixels right of the window's left edge and 5 below the row's top: row 1 gives (130,
    // 170). It fits a window at (120, 77) and takes effect at the next frame.
    static void PointAt(int row) {
        ScriptedInput::mouseX = 130;
        ScriptedInput::mouseY = 99 + 66 * row + 5;
    }
    // The first of the box's six pieces stands for the whole box.
    float BoxY() const { return modelLayer.NodeFromId(task->boxNodes[0])->posY; }
    // Frames until GetChoice answers, polling before each frame as the story scene does.
    int FramesUntilChoice(int limit, std::int16_t& choice) {
        // Gives 0 if the answer is there before any frame has run, and -1 with `choice` at 0 if
        // the limit runs out. As an answer lasts one frame, running two frames between polls could
        // miss it.
        for (int n = 0; n < limit; ++n) {
            choice = messageWindow.GetChoice();
            if (choice) return n;
            Frame();
        }
        return -1;
    }
};

}  // namespace

TEST_F(ChoiceWindowTest, RowsWrapAfterTwentyCharactersAndStandSixtySixApart) {
    for (int r = 0; r < 3; ++r) messageWindow.PushChoice(Line(25).c_str());
    messageWindow.ShowChoices();
    EXPECT_EQ(messageWindow.ChoiceCount(), 3);
    EXPECT_EQ(task->choiceState, ChoiceOpening);
    EXPECT_EQ(messageWindow.PendingChoices(), 0);
    messageWindow.MoveChoiceWindow(120, 77);

    std::int16_t text = task->rowNodes[1][1];
    // Row 1 starts at 77 + 22 + 66 = 165, and the text is drawn half a pixel up and left of that.
    EXPECT_EQ(Position(text, 0, 1), std::make_pair(119.5f, 164.5f));
    // Index 21 is column 1 of the second screen line: x = 120 + 20 - 0.5 and y = 165 + 22 - 0.5.
    EXPECT_EQ(Position(text, 21, 1), std::make_pair(139.5f, 186.5f))
        << "character 21 on the second screen line";
    EXPECT_EQ(Position(task->rowNodes[1][0], 0, 1), std::make_pair(120.5f, 165.5f));
    EXPECT_TRUE(Visible(task->rowNodes[2][1]));
    EXPECT_FALSE(Visible(task->rowNodes[3][1]));
    // The wrap affects the quads on screen, not the texture: all 25 characters sit in consecutive
    // cells, the last at offset 24.
    EXPECT_GT(CellInk(task->systemTextures[1], 36 + 24), 0);
    EXPECT_EQ(CellInk(task->systemTextures[1], 36 + 25), 0);
    EXPECT_EQ(modelLayer.NodeFromId(text)->texture, task->videoTextures[1]);

    std::int32_t x = 0, y = 0;
    messageWindow.MoveChoiceWindowBy(0, 30);
    messageWindow.GetChoicePosition(x, y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 107);
    EXPECT_EQ(BoxY(), -512.0f) << "no row hovered yet: the box stays parked";
    EXPECT_FALSE(Visible(task->boxNodes[0]));
}

TEST_F(ChoiceWindowTest, HoverThenClickPicksAndTheResultShowsForOneFrame) {
    Open(3);
    PointAt(1);
    Frame();
    EXPECT_EQ(task->hoverRow, 1);
    EXPECT_EQ(ScriptedInput::effects, std::vector<int>{255});
    EXPECT_TRUE(Visible(task->boxNodes[0]));
    EXPECT_EQ(BoxY(), 165.0f);
    EXPECT_EQ(modelLayer.NodeFromId(task->boxNodes[0])->posX, 120.0f);

    Frames(3);
    EXPECT_EQ(ScriptedInput::effects.size(), 1u) << "resting on the row changes nothing";
    ScriptedInput::leftClick = true;
    Frame();
    EXPECT_EQ(ScriptedInput::effects.back(), 238);
    EXPECT_EQ(task->choiceState, ChoiceConfirming);

    std::int16_t choice = 0;
    EXPECT_EQ(FramesUntilChoice(100, choice), 65) << "65 frames of confirmation";
    // The answer is the row index plus one, which leaves 0 free to mean that nothing has been
    // chosen.
    EXPECT_EQ(choice, 2);
    Frame();
    EXPECT_EQ(messageWindow.GetChoice(), 0) << "published for exactly one frame";
    EXPECT_EQ(task->choiceState, ChoiceNone);
}

TEST_F(ChoiceWindowTest, ClickingAnotherRowGlidesTheBoxFirst) {
    Open(3);
    PointAt(0);
    Frame();
    ASSERT_EQ(task->hoverRow, 0);

    PointAt(2);
    ScriptedInput::leftClick = true;
    Frame();
    EXPECT_EQ(task->choiceState, ChoiceInputting) << "the click only moves the box";
    EXPECT_EQ(ScriptedInput::effects.back(), 255);
    // From row 0 to row 2 is 132 pixels, covered in ten frames of 13.2 each; the frame of the
    // click already takes the first step.
    EXPECT_FLOAT_EQ(BoxY(), 99 + 13.2f);
    Frames(4);
    ScriptedInput::leftClick = true;
    ScriptedInput::typed.insert(KeyUp);
    Frame();  // input during the glide is ignored
    EXPECT_EQ(task->choiceState, ChoiceInputting);
    EXPECT_EQ(task->hoverRow, 0);
    // The click frame, four more, the ignored input and these three make nine. The hovered row
    // stays 0 until the tenth frame brings the box to rest.
    Frames(3);
    EXPECT_EQ(task->gliding, 1) << "nine frames into the glide";
    Frame();
    EXPECT_EQ(task->gliding, 0);
    EXPECT_EQ(task->hoverRow, 2);
    EXPECT_EQ(BoxY(), 231.0f);
    EXPECT_EQ(ScriptedInput::effects.size(), 2u);

    ScriptedInput::leftClick = true;
    Frame();
    EXPECT_EQ(task->choiceState, ChoiceConfirming);
    EXPECT_EQ(task->chosenRow, 2);
}

TEST_F(ChoiceWindowTest, UpAndDownMoveTheSelectionAndThePointer) {
    Open(2);
    struct Step {
        int key;
        int hoverAfter;  // once any glide has ended
        int effects;     // sound effects so far
        int mouseMoves;
    };
    // A move that succeeds adds one sound effect and one pointer move. A key at either end of the
    // list adds neither, so both counts stand still.
    const Step steps[] = {
        {KeyDown, 0, 1, 1},                      // nothing hovered: Down takes row 0
        {KeyDown, 1, 2, 2}, {KeyDown, 1, 2, 2},  // Down on the last row does nothing
        {KeyUp, 0, 3, 3},   {KeyUp, 0, 3, 3},    // Up on the first row does nothing
    };
    for (const Step& s : steps) {
        ScriptedInput::typed.insert(s.key);
        // One frame more than the ten of a glide, so that the next key is not swallowed by a
        // moving box.
        Frames(11);
        EXPECT_EQ(task->hoverRow, s.hoverAfter) << s.key;
        EXPECT_EQ(static_cast<int>(ScriptedInput::effects.size()), s.effects) << s.key;
        EXPECT_EQ(static_cast<int>(ScriptedInput::mouseMoves.size()), s.mouseMoves) << s.key;
    }
    EXPECT_EQ(ScriptedInput::mouseMoves.back(), std::make_pair(120, 99)) << "the pointer follows";

    // Enter confirms on its release, unlike the arrow keys, which are fed in as typed.
    ScriptedInput::released.insert(KeyEnter);
    Frame();
    EXPECT_EQ(task->chosenRow, 0);
    EXPECT_EQ(ScriptedInput::effects.back(), 238);
}

TEST_F(ChoiceWindowTest, UpWithNothingHoveredTakesTheFirstRowAndKeysBeatTheMouse) {
    Open(3);
    PointAt(2);
    ScriptedInput::typed.insert(KeyUp);
    Frame();
    EXPECT_EQ(task->hoverRow, 0);
    // Both inputs arrive in the same frame. Had the pointer stayed on row 2, a later frame could
    // hover that row and undo the key.
    EXPECT_EQ(ScriptedInput::mouseMoves, (std::vector<std::pair<int, int>>{{120, 99}}));
    Frames(3);
    EXPECT_EQ(task->hoverRow, 0) << "the pointer was moved onto the row";
}

TEST_F(ChoiceWindowTest, ConfirmBlinksThePickFadesTheRestAndRaisesTheWindow) {
    Open(3);
    PointAt(1);
    Frame();
    ScriptedInput::leftClick = true;
    Frame();
    for (int f = 0; f <= 64; ++f) {
        Frame();
        // Bit 2 of the frame number blinks the pick, four frames shown and four hidden, and it
        // ends visible at f = 32. The other rows lose 8 alpha a frame: 247 at f = 0, 7 at f = 30,
        // then held at 0.
        if (f <= 32) {
            EXPECT_EQ(Visible(task->rowNodes[1][1]), (f & 4) == 0) << f;
            EXPECT_EQ(Visible(task->rowNodes[1][0]), (f & 4) == 0) << f;
            EXPECT_EQ(modelLayer.GetAlpha(task->rowNodes[0][1]), std::max(0, 255 - 8 * (f + 1)))
                << f;
            EXPECT_EQ(modelLayer.GetAlpha(task->rowNodes[1][1]), 255);
            EXPECT_EQ(task->choiceY, 77);
        } else if (f < 64) {
            EXPECT_TRUE(Visible(task->boxNodes[3])) << f;
            // The rise speeds up by one pixel each frame: 1 at f = 33, 3 at f = 34, 6 at f = 35.
            // At f = 64 it reaches 32 × 33 / 2 = 528.
            const int rise = (f - 32) * (f - 31) / 2;
            EXPECT_EQ(task->choiceY, 77 - rise) << f;
            EXPECT_EQ(BoxY(), static_cast<float>(77 - rise + 22 + 66)) << "the box rides along";
        }
    }
    EXPECT_EQ(task->choiceY, 77 - 528);
    EXPECT_EQ(task->choiceState, ChoiceResult);
    for (int r = 0; r < 4; ++r) {
        EXPECT_FALSE(Visible(task->rowNodes[r][1]));
        // Alpha is back at full although the rows are hidden, so the fade does not carry over into
        // the rows of a later choice.
        EXPECT_EQ(modelLayer.GetAlpha(task->rowNodes[r][0]), 255);
    }
    for (std::int16_t node : task->boxNodes) EXPECT_FALSE(Visible(node));
}

TEST_F(ChoiceWindowTest, BoxPulsesAndFadesInAsTwoLayers) {
    messageWindow.PushChoice(Line(3).c_str());
    messageWindow.ShowChoices();
    messageWindow.SetChoiceAlpha(201);
    for (int i = 0; i < 6; ++i) {
        const DisplayNode* piece = modelLayer.NodeFromId(task->boxNodes[i]);
        // The second layer gets half the alpha, rounded down: 201 / 2 = 100.
        EXPECT_EQ(piece->alpha, i < 3 ? 201 : 100);
        EXPECT_EQ(piece->blendMode, i < 3 ? 2 : 3);
        EXPECT_EQ(piece->colorOp, 3);
    }
    const DisplayNode* middle = modelLayer.NodeFromId(task->boxNodes[1]);
    EXPECT_EQ(middle->width, 376.0f);
    EXPECT_EQ(middle->height, 24.0f);
    // Origins place the pieces side by side: the middle one starts 16 pixels in, and the right one
    // at 16 + 376 = 392.
    EXPECT_EQ(middle->originX, -16.0f);
    EXPECT_EQ(modelLayer.NodeFromId(task->boxNodes[5])->originX, -392.0f);

    messageWindow.StartChoiceInput();
    Frame();
    const std::pair<int, int> levels[] = {{0, 255}, {89, 130}, {90, 127}, {179, 253}, {180, 255}};
    int frame = 0;
    for (const auto& [at, level] : levels) {
        // `frame` carries on from one entry to the next, so `at` counts from the start of the
        // pulse. The level is lowest at 90 and full again at 180.
        for (; frame <= at; ++frame) Frame();
        EXPECT_EQ(modelLayer.NodeFromId(task->boxNodes[0])->red, level) << at;
    }
}
