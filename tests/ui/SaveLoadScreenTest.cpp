/*
 * Drives SaveLoadScreen and the confirm dialog frame by frame through the real task scheduler,
 * with input faked through uiServices and a save file on disk in a temporary folder. A test sets
 * gameState, opens the screen in a mode, lets it slide in, then points, clicks or presses keys and
 * reads back labels, images, sounds, pointer moves and slot headers. Because gameState, uiServices
 * and the managers are shared globals, SetUp puts the state it relies on back to known values and
 * TearDown restores the game services. Frame counts matter throughout: input given during a slide
 * is ignored, and a row click needs the highlight to have arrived.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "game/SaveFile.h"
#include "game/SaveSlotImage.h"
#include "game/SavedStateBlock.h"
#include "host/gpu/PixelFormat.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "support/DrawingLayer.h"
#include "support/Process.h"
#include "support/TestData.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"
#include "ui/SaveLoadScreen.h"
#include "ui/UiServices.h"

namespace {

// The pictures the screen and the dialog load by number.
TestData& ScreenData() {
    // A function-local static, so the pictures are built once on first use and shared by the
    // tests, while SetUp publishes them again each time.
    static TestData data([] {
        std::map<int, TestData::Solid> pictures;
        pictures[PanelManager::FramePicture] = {256, 256, 0xFF808080u};
        pictures[PanelManager::BackgroundPicture] = {32, 32, 0xFF202040u};
        for (int n = 8333; n <= 8383; ++n) pictures[n] = {32, 32, 0xFFFFFFFFu};
        // Each of these pictures carries its own number in the lowest colour byte, so no two of
        // them have the same fill.
        for (int n : {170, 171, 175, 176, 177, 178, 179, 180, 182, 183, 184, 185})
            pictures[n] = {256, 128, 0xFF000000u | static_cast<std::uint32_t>(n)};
        pictures[SaveLoadScreen::SheetPicture] = {256, 512, 0xFF4060A0u};
        pictures[SaveLoadScreen::RowPicture] = {256, 256, 0xFFA06040u};
        return pictures;
    }());
    return data;
}

// Stands in for mouse, keyboard and sound. The three sets and the wheel last for one Frame, while
// the pointer, held and repeated stay until a test changes them. The pointer starts at -1, outside
// the screen. Sounds and pointer moves pile up in order, so a test can look at the latest or clear
// them.
struct ScreenInput {
    std::int32_t mouseX = -1, mouseY = -1;
    std::set<std::uint8_t> typed, released, clicked;
    bool held = false, repeated = false;
    std::int16_t wheel = 0;
    std::vector<std::int16_t> sounds;
    std::vector<std::pair<int, int>> mouseMoves;
};
// At namespace scope because the service lambdas in SetUp capture nothing and could not reach a
// fixture member.
ScreenInput in;
// The content area's corner on the screen when the panel stands in place.
constexpr int ContentX = 78 + 25, ContentY = 36 + 49;
constexpr int BackX = 480, BackY = 381;

class SaveLoadScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        // Throws away boxes recorded before this test, so that TearDown judges only its own.
        host::TakeRecordedBoxes();
        ASSERT_TRUE(ScreenData().Ok()) << ScreenData().Error();
        ScreenData().Publish();
        StartDrawingLayer(&device);
        pictureCache.SetGameFormat(host::gpu::FormatA8R8G8B8);
        panelManager.Init();
        confirmDialog.Reset();

        // The save file in a folder of its own; the picture archive stays open.
        savedFolder_ = host::WorkingFolder();
        folder_ = MakeTempFolder();
        ASSERT_EQ(host::SetWorkingFolder(folder_.c_str()), host::FileOk);
        // An earlier test may have left its save file open in a folder that is gone, so it is
        // closed before the common block is read in the new one. The scroll, origin, chapter,
        // route and flags are reset too, because each would otherwise carry over and change the
        // rows or the chapter number a save gets.
        gameState.CloseSaveFile();
        gameState.SetCommonBlock(SaveCommonBlock{});
        gameState.SetSaveScreenScroll(0, 0);
        gameState.ReadCommonBlock();
        gameState.SetSaveOrigin(0);
        gameState.SetChapter(0);
        gameState.SetRoute(0);
        gameState.ClearFlags();

        in = ScreenInput{};
        uiServices.playSe = [](std::int16_t se) { in.sounds.push_back(se); };
        uiServices.getMousePosition = [](std::int32_t& x, std::int32_t& y) {
            x = in.mouseX;
            y = in.mouseY;
        };
        // Moves the fake pointer as well as noting the call. Arrow keys work by moving the
        // pointer, so without this the highlight would not follow on the next frame.
        uiServices.setMousePosition = [](std::int16_t x, std::int16_t y) {
            in.mouseMoves.push_back({x, y});
            in.mouseX = x;
            in.mouseY = y;
        };
        uiServices.isKeyReleased = [](std::uint8_t c) { return in.released.count(c) ? 1 : 0; };
        uiServices.isButtonClicked = [](std::uint8_t b) { return in.clicked.count(b) ? 1 : 0; };
        uiServices.isKeyTyped = [](std::uint8_t c) { return in.typed.count(c) ? 1 : 0; };
        uiServices.isMouseButtonHeld = [](std::uint8_t) { return in.held ? 1 : 0; };
        uiServices.isMouseButtonRepeated = [](std::uint8_t) { return in.repeated ? 1 : 0; };
        uiServices.wheelDirection = [] { return in.wheel; };

        screen = SaveLoadScreen::CreateTask(-1);
        ASSERT_NE(screen, nullptr);
        confirmDialog.Start();
    }
    void TearDown() override {
        // The file is closed and the working folder put back before the folder is removed, since
        // an open file or a current folder can block the removal.
        gameState.CloseSaveFile();
        host::SetWorkingFolder(savedFolder_.c_str());
        RemoveFolder(folder_);
        uiServices = UiServices::Game();
        StopDrawingLayer();
        // Runs last so that boxes raised during the shutdown count too. Only the error caption
        // fails the test, and a test that provokes one sets expectErrorBox_ first.
        for (const auto& box : host::TakeRecordedBoxes())
            if (box.caption == "エラー" && !expectErrorBox_)
                ADD_FAILURE() << "error box: " << box.text;
    }

    // One frame of the task walk with this frame's input.
    void Frame(std::set<std::uint8_t> typed = {}, std::set<std::uint8_t> released = {},
               std::set<std::uint8_t> clicked = {}) {
        in.typed = std::move(typed);
        in.released = std::move(released);
        in.clicked = std::move(clicked);
        // The events are in place for exactly this one walk and are cleared after it, so a click
        // cannot reach a second frame. The wheel is set by the test beforehand and is also reset
        // here.
        taskScheduler.RunFrame();
        in.typed.clear();
        in.released.clear();
        in.clicked.clear();
        in.wheel = 0;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void OpenAndSettle(std::int16_t mode) {
        screen->Open(mode);
        Frames(SaveLoadScreen::SlideFrames);
        // An ASSERT in a helper leaves only the helper. The test goes on after it, so a screen
        // that failed to open shows up as further failures below.
        ASSERT_TRUE(screen->IsActive());
    }
    void PointAtRow(int r) {
        in.mouseX = ContentX + 100;
        in.mouseY = ContentY + 20 * r + 10;
    }
    // Points at a row, lets the highlight arrive there, and clicks.
    void ClickRow(int r) {
        PointAtRow(r);
        // Ten frames cover a whole highlight move: one that notices the new row, eight of
        // collapsing and one for the jump.
        Frames(10);
        Frame({}, {}, {0});
    }
    // Answers the overwrite question: 17 frames of opening, the click, 27 of closing.
    void Answer(bool yes) {
        Frames(17);
        ASSERT_EQ(confirmDialog.State(), ConfirmDialog::StateInput);
        float x = 0, y = 0;
        // The button is looked up on the screen rather than fixed, and only once the dialog takes
        // input, because the dialog is still opening before that. Ten pixels in from its corner is
        // inside the button.
        panelManager.GetImageScreenPosition(confirmDialog.PanelId(),
                                            confirmDialog.ButtonImage(yes ? 0 : 2), x, y);
        in.mouseX = static_cast<int>(x) + 10;
        in.mouseY = static_cast<int>(y) + 10;
        Frame({}, {}, {0});
        // One frame more than the 27 of closing, after which the callers expect the screen back in
        // its list state.
        Frames(28);
    }
    static std::string LabelText(std::int16_t d) {
        const DigitLabel* label = panelManager.LabelAt(d);
        std::string text;
        for (int i = 0; i < label->count; ++i) {
            // Turns glyph codes back into text: codes 0 to 9 are the digits, 11, 12 and 15 the
            // separators. An unknown code shows as a question mark, so a wrong glyph fails the
            // comparison instead of vanishing from it.
            const std::int32_t code = panelManager.GlyphAt(label->glyphs[i])->code;
            text += code < 10    ? static_cast<char>('0' + code)
                    : code == 11 ? ':'
                    : code == 12 ? '/'
                    : code == 15 ? '-'
                                 : '?';
        }
        return text;
    }
    bool Shown(std::int16_t image) const {
        return panelManager.IsImageShown(screen->PanelId(), image) != 0;
    }
    const DisplayNode* Node(std::int16_t image) const {
        return modelLayer.NodeFromId(panelManager.PanelAt(screen->PanelId())->images[image].sprite);
    }
    float BarY() const {
        // The stored position inside the Panel, in which row r lies at 20 * r, so it is not
        // disturbed by the Panel's slide.
        float x = 0, y = 0;
        panelManager.GetImagePosition(screen->PanelId(), screen->BarImage(0), x, y);
        return y;
    }
    static std::vector<std::uint8_t> FileBytes() {
        std::string bytes;
        // The file name is relative and therefore means the temporary folder. An unreadable file
        // gives an empty vector.
        if (!host::ReadWholeFile(SaveFile::FileName, bytes)) return {};
        return {bytes.begin(), bytes.end()};
    }

    host::gpu::RecordingDevice device;
    SaveLoadScreen* screen = nullptr;
    std::string folder_, savedFolder_;
    bool expectErrorBox_ = false;
};

TEST_F(SaveLoadScreenTest, SlidesInOver24FramesBeforeItTakesInput) {
    EXPECT_EQ(screen->State(), SaveLoadScreen::StateClosed);
    EXPECT_EQ(panelManager.PanelAt(screen->PanelId())->visible, 0);
    screen->OpenSave();
    EXPECT_EQ(screen->State(), SaveLoadScreen::StateList);
    EXPECT_EQ(panelManager.PanelAt(screen->PanelId())->y, 36 - 480);
    // The drop is t * t * a / 2 with t frames left. 288 is 24 * 24 / 2, so at t = 24 the drop is
    // the full 480 and the Panel starts at 36 - 480 = -444. Halfway, at t = 12, it is 144 * a / 2
    // = 120, so y is -84. The speed falls to nothing as t reaches 0 and y reaches 36.
    const float a = 480.0f / 288;
    for (int c = 1; c <= 24; ++c) {
        EXPECT_FALSE(screen->IsActive()) << "frame " << c;
        PointAtRow(3);
        Frame({}, {}, {0});  // ignored while sliding
        const float t = static_cast<float>(24 - c);
        EXPECT_FLOAT_EQ(panelManager.PanelAt(screen->PanelId())->y, 36 - t * t * a / 2);
    }
    EXPECT_TRUE(screen->IsActive());
    // No sound at all proves that the pointer and the click on row 3 were ignored in each of the
    // 24 frames, not just that no save happened.
    EXPECT_TRUE(in.sounds.empty());
    EXPECT_FALSE(screen->DidPerform());
    EXPECT_TRUE(
        panelManager.PanelAt(screen->PanelId())->ornaments[screen->TitleOrnament(0)].sprite >= 0);
}

TEST_F(SaveLoadScreenTest, EmptySlotsShowDashesAndNoChapterPicture) {
    OpenAndSettle(SaveLoadScreen::ModeSave);
    // The first and the last of the 14 visible rows. With the list at slot 0, row r shows the
    // number r + 1.
    for (int r : {0, 13}) {
        EXPECT_EQ(LabelText(screen->RowDateLabel(r)), "----/--/--");
        EXPECT_EQ(LabelText(screen->RowTimeLabel(r)), "--:--");
        EXPECT_FALSE(Shown(screen->RowChapterImage(r)));
    }
    EXPECT_EQ(LabelText(screen->RowNumberLabel(0)), "01");
    EXPECT_EQ(LabelText(screen->RowNumberLabel(13)), "14");
    EXPECT_EQ(screen->Header(5).chapterNumber, 0xFFFF) << "an empty slot's copy is marked";
}

TEST_F(SaveLoadScreenTest, DownPastTheLastRowScrollsAndUpPastTheFirstScrollsBack) {
    OpenAndSettle(SaveLoadScreen::ModeLoad);
    PointAtRow(0);
    Frame();
    for (int r = 1; r <= 13; ++r) {
        Frame({KeyDown});
        // The key only moves the pointer, to 1 right and 3 down from the row's corner: for row 1
        // that is (103 + 1, 85 + 20 + 3) = (104, 108). The highlight reads the pointer on the
        // following frame, which is why one more Frame comes before the check.
        EXPECT_EQ(in.mouseMoves.back(), std::make_pair(104, 20 * r + 88));
        Frame();  // the pointer is on the row now: the highlight starts to move
        EXPECT_EQ(screen->HighlightedRow(), r);
        Frames(9);
        EXPECT_FALSE(screen->HighlightMoving());
    }
    EXPECT_EQ(BarY(), 20 * 13);
    EXPECT_EQ(screen->FirstSlot(), 0);
    for (int i = 1; i <= 40; ++i) {
        Frame({KeyDown});
        EXPECT_EQ(screen->HighlightedRow(), 13);
        // With 50 slots and 14 rows the first slot can go no higher than 50 - 14 = 36, so presses
        // 37 to 40 change nothing. The highlight stays on row 13 throughout, and that row then
        // shows 36 + 13 + 1 = 50.
        EXPECT_EQ(screen->FirstSlot(), std::min(i, 36));
    }
    EXPECT_EQ(LabelText(screen->RowNumberLabel(13)), "50");
    EXPECT_EQ(in.mouseMoves.back(), std::make_pair(104, 20 * 13 + 88));
    Frame({KeyUp});
    EXPECT_EQ(screen->FirstSlot(), 36) << "Up from row 13 only moves the highlight";
    Frame();
    EXPECT_EQ(screen->HighlightedRow(), 12);
    Frames(9);
    for (int r = 11; r >= 0; --r) {
        Frame({KeyUp});
        Frame();
        Frames(9);
    }
    EXPECT_EQ(screen->HighlightedRow(), 0);
    // On row 0 there is no row above to move to, so the list itself goes back by one slot, from 36
    // to 35, and the row shows number 36.
    Frame({KeyUp});
    EXPECT_EQ(screen->FirstSlot(), 35);
    EXPECT_EQ(LabelText(screen->RowNumberLabel(0)), "36");
}

TEST_F(SaveLoadScreenTest, HighlightCollapsesForEightFramesThenJumps) {
    OpenAndSettle(SaveLoadScreen::ModeSave);
    PointAtRow(0);
    Frame();
    in.sounds.clear();
    PointAtRow(5);
    Frame();
    // The row number changes at once, together with the sound, while the bar is still drawn at the
    // old row. A click test must therefore wait for HighlightMoving to end and not for
    // HighlightedRow.
    EXPECT_EQ(in.sounds, (std::vector<std::int16_t>{255}));
    EXPECT_EQ(screen->HighlightedRow(), 5);
    for (int f = 1; f <= 8; ++f) {
        Frame();
        float w, h;
        panelManager.GetImageSize(screen->PanelId(), screen->BarImage(1), w, h);
        // The bar shrinks about its own middle: the top moves down 1.25 a frame while the height
        // loses 2.5, so y + h / 2 stays at 10. At frame 8 it is 0 high at y = 10, and the next
        // frame puts it at 5 * 20 = 100 in full height.
        EXPECT_FLOAT_EQ(BarY(), 1.25f * f);
        EXPECT_FLOAT_EQ(h, 20 - f * 20.0f / 8);
        EXPECT_EQ(w, 338);
    }
    Frame();
    EXPECT_FALSE(screen->HighlightMoving());
    EXPECT_EQ(BarY(), 100);
    float w, h;
    panelManager.GetImageSize(screen->PanelId(), screen->BarImage(4), w, h);
    EXPECT_EQ(h, 20) << "the glows move with the bar";
}

TEST_F(SaveLoadScreenTest, WheelAndHeldArrowScrollByOneSlot) {
    OpenAndSettle(SaveLoadScreen::ModeLoad);
    // Away from the rows and arrows, so that only the wheel can scroll.
    in.mouseX = in.mouseY = 5;
    in.wheel = 1;
    Frame();
    EXPECT_EQ(screen->FirstSlot(), 1);
    EXPECT_TRUE(Shown(screen->ArrowImage(3))) << "the lit down arrow shows for the notch";
    Frame();
    EXPECT_FALSE(Shown(screen->ArrowImage(3)));
    in.wheel = -1;
    Frame();
    // Two notches up from slot 1: the first returns to 0, the second must stop there.
    in.wheel = -1;
    Frame();
    EXPECT_EQ(screen->FirstSlot(), 0) << "no scroll above the first slot";

    // The down arrow: pressed (a repeat), held without repeat, repeated again.
    in.mouseX = 78 + 226 + 5;
    in.mouseY = 36 + 331 + 5;
    // Held decides whether the arrow is lit, repeated whether the list scrolls. The three steps
    // below take them apart: both set scrolls, held alone only keeps the light, and the next
    // repeat scrolls again.
    in.held = in.repeated = true;
    Frame();
    EXPECT_EQ(screen->FirstSlot(), 1);
    EXPECT_TRUE(Shown(screen->ArrowImage(3)));
    in.repeated = false;
    Frame();
    EXPECT_EQ(screen->FirstSlot(), 1);
    EXPECT_TRUE(Shown(screen->ArrowImage(3))) << "lit while held";
    in.repeated = true;
    Frame();
    EXPECT_EQ(screen->FirstSlot(), 2);
    in.held = in.repeated = false;
    Frame();
    EXPECT_FALSE(Shown(screen->ArrowImage(3)));
}

TEST_F(SaveLoadScreenTest, SavingOverAUsedSlotAsksFirst) {
    OpenAndSettle(SaveLoadScreen::ModeSave);
    PointAtRow(2);
    Frames(10);
    // Enter acts on the highlighted row when the key is released, hence the second argument of
    // Frame. Afterwards the pointer is sent to the back button, so a second Enter or click does
    // not land on the same row.
    Frame({}, {KeyEnter});
    EXPECT_EQ(in.sounds.back(), 239) << "Enter on an empty slot saves at once";
    EXPECT_EQ(confirmDialog.State(), ConfirmDialog::StateIdle);
    EXPECT_EQ(in.mouseMoves.back(), std::make_pair(BackX, BackY));
    EXPECT_TRUE(screen->DidPerform());
    // Header is the screen's own copy, while ReadSlotHeader goes to the file. Both are checked,
    // because a save has to update the list on show as well as the disk.
    const SaveSlotHeader first = screen->Header(2);
    EXPECT_EQ(first.chapterNumber, 1);
    EXPECT_NE(LabelText(screen->RowDateLabel(2)), "----/--/--");
    EXPECT_TRUE(Shown(screen->RowChapterImage(2)));
    EXPECT_EQ(gameState.ReadSlotHeader(2).chapterNumber, 1) << "on disk";

    // Over it: the question of type 1; no keeps the slot.
    gameState.SetChapter(2);
    // Chapter 2 with flag 1 set is stored as number 4, which differs from the 1 already in the
    // slot, so the header tells whether the second save was written.
    gameState.SetFlag(1);
    ClickRow(2);
    EXPECT_EQ(screen->State(), SaveLoadScreen::StateConfirming);
    EXPECT_EQ(confirmDialog.State(), ConfirmDialog::StateOpening);
    // Refusing must leave the 1 on disk. The pointer goes to the back button here too, so the next
    // ClickRow has to point at the row again.
    Answer(false);
    EXPECT_EQ(screen->State(), SaveLoadScreen::StateList);
    EXPECT_EQ(gameState.ReadSlotHeader(2).chapterNumber, 1);
    EXPECT_EQ(in.mouseMoves.back(), std::make_pair(BackX, BackY));

    ClickRow(2);
    Answer(true);
    EXPECT_EQ(screen->State(), SaveLoadScreen::StateList);
    EXPECT_EQ(screen->Header(2).chapterNumber, 4);
    EXPECT_EQ(gameState.ReadSlotHeader(2).chapterNumber, 4);
    EXPECT_EQ(in.sounds.back(), 239);
}

TEST_F(SaveLoadScreenTest, ASaveLoadsBackThroughTheFile) {
    gameState.SetChapter(3);
    OpenAndSettle(SaveLoadScreen::ModeSave);
    ClickRow(4);
    ASSERT_EQ(gameState.ReadSlotHeader(4).chapterNumber, 5);

    // Leave with the back button: pulse, blink, slide out, file closed.
    in.mouseX = BackX;
    in.mouseY = BackY;
    Frame();
    EXPECT_TRUE(Shown(screen->BackGlow()));
    Frame({}, {}, {0});
    EXPECT_EQ(in.sounds.back(), 238);
    EXPECT_EQ(screen->State(), SaveLoadScreen::StateLeaving);
    // Leaving by the button takes 21 frames of blinking before the 24 of sliding out. Close, used
    // in other tests, goes straight to the slide, so those wait only 24.
    Frames(21);
    EXPECT_EQ(screen->State(), SaveLoadScreen::StateClosing);
    Frames(24);
    EXPECT_EQ(screen->State(), SaveLoadScreen::StateClosed);
    EXPECT_EQ(panelManager.PanelAt(screen->PanelId())->visible, 0);
    EXPECT_FLOAT_EQ(panelManager.PanelAt(screen->PanelId())->y, 36 - 480);

    gameState.SetChapter(0);
    OpenAndSettle(SaveLoadScreen::ModeLoad);
    // The refusal keeps the screen in its list state, so the click on slot 4 can follow without
    // opening it again.
    ClickRow(0);
    EXPECT_EQ(in.sounds.back(), 237) << "an empty slot cannot be loaded";
    EXPECT_EQ(screen->State(), SaveLoadScreen::StateList);
    ClickRow(4);
    EXPECT_EQ(in.sounds.back(), 239);
    EXPECT_EQ(screen->State(), SaveLoadScreen::StateLoaded);
    EXPECT_TRUE(screen->DidPerform());
    EXPECT_EQ(gameState.SlotImagePending(), 1);
    EXPECT_EQ(gameState.FadeState(), 2) << "the scene change has begun";
    std::int16_t first = -1, row = -1;
    // Loading stores the list position as well, here slot 0 at the top with row 4 highlighted, so
    // the next opening can return to it.
    gameState.GetSaveScreenScroll(&first, &row);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(row, 4);
    // gameState outlives the test and SetUp has no step for the pending slot image, so it is dealt
    // with here.
    gameState.RestoreSlotImage();
}

TEST_F(SaveLoadScreenTest, ARefusedSlotKeepsTheListAndRequestsNoScene) {
    OpenAndSettle(SaveLoadScreen::ModeSave);
    ClickRow(1);
    // The game's handle is closed first so that the test can open the same file for writing. The
    // File below lives only inside the braces and is gone before the screen opens the file again.
    gameState.CloseSaveFile();
    {
        // A squad member no character table holds.
        host::File file;
        ASSERT_EQ(file.Open(SaveFile::FileName, host::FileWrite, host::FileCreation::OpenExisting),
                  host::FileOk);
        // Points 60 * 8 + 2 = 482 bytes into the squads of slot 1's image. Only two bytes change
        // and the header stays whole, so the row still looks loadable and the refusal has to come
        // from checking the image itself.
        const std::uint32_t at = SaveFile::ImageAt(1) + SaveSlotImage::SavedStateAt +
                                 SavedStateBlock::SquadsAt + 60 * 8 + 2;
        ASSERT_EQ(file.Seek(at, host::SeekFrom::Begin), at);
        const std::uint8_t bad[2] = {0x00, 0x10};
        std::uint32_t moved = 0;
        ASSERT_EQ(file.Write(bad, 2, &moved), host::FileOk);
    }
    screen->Close();
    Frames(24);
    expectErrorBox_ = true;
    OpenAndSettle(SaveLoadScreen::ModeLoad);
    // Compared with the value before the click rather than with a constant, because the fade state
    // may be left over from an earlier test.
    const std::int16_t fade = gameState.FadeState();
    ClickRow(1);
    EXPECT_EQ(screen->State(), SaveLoadScreen::StateList);
    EXPECT_FALSE(screen->DidPerform());
    EXPECT_EQ(gameState.FadeState(), fade);
    EXPECT_EQ(gameState.SlotImagePending(), 0);
}

// Random bytes over every header: the list shows empty slots and the screen one message, not
// one a slot, every time it opens.
TEST_F(SaveLoadScreenTest, BrokenHeadersShowAsEmptyWithOneMessageForTheList) {
    OpenAndSettle(SaveLoadScreen::ModeSave);
    ClickRow(2);  // one good save among the broken headers
    // The file is read and overwritten only after the slide out, when the screen has closed it.
    screen->Close();
    Frames(24);
    const std::vector<std::uint8_t> before = FileBytes();
    {
        host::File file;
        ASSERT_EQ(file.Open(SaveFile::FileName, host::FileWrite, host::FileCreation::OpenExisting),
                  host::FileOk);
        std::vector<std::uint8_t> noise(SaveSlotHeader::Size * SaveFile::SlotCount);
        // A fixed seed makes the same noise on each run, so a failure can be repeated. The
        // unsigned product wraps by definition, and bits 16 to 23 are taken because the low bits
        // of such a generator repeat quickly.
        std::uint32_t seed = 12345;
        for (auto& b : noise)
            b = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
        // Slot 2 gets its real header back and slot 7 starts with two zero bytes, so broken, good
        // and empty headers lie side by side in one list.
        std::copy_n(before.begin() + SaveFile::HeaderAt(2), SaveSlotHeader::Size,
                    noise.begin() + SaveSlotHeader::Size * 2);
        std::fill_n(noise.begin() + SaveSlotHeader::Size * 7, 2, 0);  // empty
        ASSERT_EQ(file.Seek(SaveFile::HeadersAt, host::SeekFrom::Begin), SaveFile::HeadersAt);
        std::uint32_t moved = 0;
        ASSERT_EQ(file.Write(noise.data(), static_cast<std::uint32_t>(noise.size()), &moved),
                  host::FileOk);
    }
    // Opened twice to show that the message comes back once for each opening. Taking the boxes
    // empties the record, so the second round counts from zero and TearDown finds no error left to
    // report.
    for (int opening = 0; opening < 2; ++opening) {
        OpenAndSettle(SaveLoadScreen::ModeLoad);
        std::vector<std::string> errors;
        for (const auto& box : host::TakeRecordedBoxes())
            if (box.caption == "エラー") errors.push_back(box.text);
        EXPECT_EQ(errors, std::vector<std::string>{"ロードに失敗しました mode = 2\nErr = d"});
        for (int n = 0; n < SaveFile::SlotCount; ++n) {
            const SaveSlotHeader& h = screen->Header(n);
            // Noise may look valid by chance, so a header has to be either marked empty or
            // plausible. What must not appear is a value that is neither.
            EXPECT_TRUE(h.chapterNumber == 0xFFFF || h.IsPlausible()) << n;
        }
        EXPECT_EQ(screen->Header(2).chapterNumber, 1);
        EXPECT_EQ(LabelText(screen->RowDateLabel(7)), "----/--/--");
        ClickRow(7);  // an empty slot cannot be loaded
        EXPECT_EQ(in.sounds.back(), 237);
        screen->Close();
        Frames(24);
    }
}

TEST_F(SaveLoadScreenTest, CarryOverTakesOnlyFinishedGames) {
    gameState.SetRoute(1);
    OpenAndSettle(SaveLoadScreen::ModeSave);
    ClickRow(0);  // chapter 0: number 1
    // The number depends on route and chapter together: on route 1 chapter 0 is stored as 1 and
    // chapter 7 as 14.
    gameState.SetChapter(7);
    ClickRow(1);  // number 14, a finished game
    ASSERT_EQ(screen->Header(1).chapterNumber, 14);
    const DisplayNode* used = Node(screen->RowChapterImage(0));
    EXPECT_EQ(std::make_tuple(used->red, used->green, used->blue), std::make_tuple(165, 200, 255));
    screen->Close();
    Frames(24);

    OpenAndSettle(SaveLoadScreen::ModeCarryOver);
    // The same picture is tinted by mode: bluish for a used slot when saving, here grey for the
    // unfinished game and gold for the finished one. The colours are read from the sprite node,
    // since the image record is not what is drawn.
    const DisplayNode* grey = Node(screen->RowChapterImage(0));
    EXPECT_EQ(std::make_tuple(grey->red, grey->green, grey->blue), std::make_tuple(128, 128, 128));
    const DisplayNode* gold = Node(screen->RowChapterImage(1));
    EXPECT_EQ(std::make_tuple(gold->red, gold->green, gold->blue), std::make_tuple(255, 255, 90));
    ClickRow(0);
    EXPECT_EQ(in.sounds.back(), 237);
    ClickRow(1);
    EXPECT_EQ(in.sounds.back(), 239);
    EXPECT_TRUE(screen->DidPerform());
    EXPECT_FALSE(screen->IsActive()) << "a carry-over closes the screen";
    // A carry-over does its work without queuing the slot's image, unlike a load, which leaves it
    // pending and starts the scene change.
    EXPECT_EQ(gameState.SlotImagePending(), 0);
    Frames(24);
    EXPECT_EQ(screen->State(), SaveLoadScreen::StateClosed);
}

TEST_F(SaveLoadScreenTest, ScrollIsKeptAcrossOpeningsAndDamagedValuesAreClamped) {
    OpenAndSettle(SaveLoadScreen::ModeLoad);
    in.mouseX = in.mouseY = 5;
    for (int i = 0; i < 7; ++i) {
        // Frame resets the wheel, so each of the seven notches has to be set anew.
        in.wheel = 1;
        Frame();
    }
    PointAtRow(3);
    Frames(10);
    Frame({}, {}, {1});  // Escape or a right click
    EXPECT_EQ(in.sounds.back(), 254);
    Frames(21 + 24);
    ASSERT_EQ(screen->State(), SaveLoadScreen::StateClosed);
    std::int16_t first = -1, row = -1;
    gameState.GetSaveScreenScroll(&first, &row);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(row, 3);

    OpenAndSettle(SaveLoadScreen::ModeSave);
    EXPECT_EQ(screen->FirstSlot(), 7);
    EXPECT_EQ(screen->HighlightedRow(), 3);
    EXPECT_EQ(LabelText(screen->RowNumberLabel(0)), "08");
    // The bar is in place at 3 * 20 = 60 as soon as the slide ends, with no collapse from row 0
    // first.
    EXPECT_EQ(BarY(), 60);
    screen->Close();
    Frames(24);

    gameState.SetSaveScreenScroll(400, -9);
    OpenAndSettle(SaveLoadScreen::ModeSave);
    // 400 is pulled down to the last possible first slot, 50 - 14 = 36, and row -9 up to 0.
    // Unclamped, the rows would ask for slots past the fiftieth.
    EXPECT_EQ(screen->FirstSlot(), 36);
    EXPECT_EQ(screen->HighlightedRow(), 0);
}

TEST_F(SaveLoadScreenTest, SceneStartBuildsTheScreenAlone) {
    // The fixture's own screen and dialog are removed first, so that task 0 is the one the scene
    // creates. The cast below is unchecked and relies on that. The member screen belongs to a
    // removed task and must not be used from here on.
    taskScheduler.RemoveAll();
    StartSaveLoadScene();
    auto* hidden = static_cast<SaveLoadScreen*>(taskScheduler.GetData(0));
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->State(), SaveLoadScreen::StateClosed);
    EXPECT_EQ(panelManager.PanelAt(hidden->PanelId())->visible, 0);
}

}  // namespace
