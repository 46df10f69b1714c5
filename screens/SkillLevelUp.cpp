// The learning steps of a level-up visit: the class-change notice_, the banner_, the learned
// skill into a free slot, or the choice of a slot to replace with its give-up and replace panels.
#include "screens/SkillLevelUp.h"

#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "host/gpu/GpuTypes.h"
#include "screens/ScreenNumbers.h"
#include "screens/SkillLevelUpHost.h"
#include "screens/SkillSetupScreenTables.h"

namespace {

// Each pair is left, then top. Start and rest share the same top because Travel changes only left:
// the new card comes in from the right, past the 640-wide dimmer, and the old one from the left.
constexpr float NewCardRest[2] = {192, 180}, NewCardStart[2] = {832, 180};
constexpr float OldCardRest[2] = {192, 240}, OldCardStart[2] = {-292, 240};

// Moves a floating card toward x by its velocity, which changes by `change` a frame; it ends
// exactly at x, also when it runs out of speed first. True once there.
bool Travel(SkillCard& c, float x, float change) {
    // From 832 to 192 with velocity 40 and change -1, the steps are 39, 38 and so on; frame 22
    // leaves the card at 205, and frame 23 would reach 188, so it is set to 192. From -292 with
    // change -1.75, the card is at 145.25 after 22 frames; the next velocity is -0.25, so it jumps
    // the rest of the way to 192.
    const float before = c.left;
    // A card already at x takes the -1 direction and still counts as arrived, so a caller can keep
    // calling Travel while it waits for another card. The velocity goes on changing in those extra
    // frames.
    const float way = x > before ? 1.0f : -1.0f;
    c.velocity += change;
    float next = before + way * (c.velocity > 0 ? c.velocity : 0);
    const bool arrived = (way > 0 ? next >= x : next <= x) || c.velocity <= 0;
    if (arrived) next = x;
    c.left = next;
    return arrived;
}

const SkillRecord& SkillOf(std::int16_t skill) {
    return gameState.Tables().Skill(skill);
}

}  // namespace

// Run this before Build and Begin, which both branch on the values it stores.
void SkillLevelUp::Load(std::int16_t character) {
    character_ = character;
    learnedPosition_ = gameState.SkillLearnedAtLevel(character);
    // Zero counts as nothing learned, just like a negative position. The class table gives each
    // group a run of 30 positions, so position 65 belongs to group 2.
    if (learnedPosition_ > 0) {
        learnedGroup_ = static_cast<std::int16_t>(learnedPosition_ / 30);
        learnedSkill_ = gameState.CharacterSkillAt(character, learnedPosition_);
    }
    classChanged_ = gameState.ClassChangeResult(character) != 0;
}

void SkillLevelUp::Build(std::int16_t bannerSheet, std::int16_t buttonSheet,
                         std::int16_t panelSheet) {
    // Without a learned skill none of these pictures are built, and Begin and LearnNoticeOut go to
    // LearnWait instead of the steps that use them.
    if (learnedPosition_ <= 0) return;
    SkillLayoutSprite(banner_, bannerSheet, 10);
    banner_.PlaceCentred(192, 142);
    banner_.SetScale(4);
    banner_.SetAlpha(0, 0);
    banner_.Show(0);
    host_.BuildCard(newCard_, learnedGroup_, -1, learnedSkill_, 0, true);
    newCard_.left = NewCardStart[0];
    newCard_.top = NewCardStart[1];
    host_.PlaceCard(newCard_, newCard_.left, newCard_.top);
    SkillLayoutSprite(newCardLabel_, buttonSheet, 11);
    newCardLabel_.Show(1);
    dimmer_ = UiElement{};
    CreateColorElement(&dimmer_, 640, 480, 0, 0, 0, 80);
    SkillLayoutSprite(newSkillLabel_, buttonSheet, 12);
    newSkillLabel_.PlaceCentred(216, 20);
    newSkillLabel_.SetScale(0);
    newSkillLabel_.Show(0);
    // Skill 0 is only a placeholder: Pick fills this card with the chosen slot's skill before
    // showing it.
    host_.BuildCard(oldCard_, learnedGroup_, -1, 0, 0, true);
    oldCard_.left = OldCardStart[0];
    oldCard_.top = OldCardStart[1];
    host_.PlaceCard(oldCard_, oldCard_.left, oldCard_.top);
    host_.ShowCard(oldCard_, false);
    SkillLayoutSprite(oldCardLabel_, buttonSheet, 22);
    oldCardLabel_.Show(0);
    SkillLayoutSprite(chooseLabel_, buttonSheet, 21);
    chooseLabel_.PlaceCentred(0, 5);
    chooseLabel_.SetScale(0);
    chooseLabel_.Show(0);
    host_.PlaceCard(newCard_, newCard_.left, newCard_.top);
    // The choose panel uses only its frame and strip. It is always stepped without buttons, so its
    // yes and no stay hidden at scale 0.
    choosePanel_.Build(panelSheet, buttonSheet, 16, 0, 40);
    giveUpPanel_.Build(panelSheet, buttonSheet, 18, 200, 200);
    replacePanel_.Build(panelSheet, buttonSheet, 17, 200, 300);
}

// Kept apart from Build because a class change can come without a learned skill. The notice starts
// at scale 5 and alpha 0, from which LearnNoticeIn brings it to 1 and 255.
void SkillLevelUp::BuildNotice(std::int16_t noticeSheet) {
    SkillSheetSprite(notice_, noticeSheet, 0, 0, 256, 98);
    notice_.PlaceCentred(192, 160);
    notice_.SetAlpha(0, 4);
    notice_.SetScale(5);
    notice_.Show(0);
}

void SkillLevelUp::Begin() {
    // The class change goes first when both happened; LearnNoticeOut then starts the banner
    // itself, with the same voice.
    if (classChanged_) {
        gameState.PlayVoice(VoiceClassChange, 1);
        notice_.Show(1);
        step_ = LearnNoticeIn;
    } else if (learnedPosition_ > 0) {
        gameState.PlayVoice(VoiceSkillLearned, 1);
        banner_.Show(1);
        step_ = LearnBannerIn;
    } else {
        step_ = LearnWait;
    }
}

std::int16_t SkillLevelUp::FreeSlot(std::int16_t group) const {
    // A group of -1, as when nothing was learned, is refused here before it can index the host's
    // groups.
    if (group < 0 || group > 2) return -1;
    for (std::int16_t k = 0; k < 3; ++k)
        if (!host_.Group(group).cards[k].HoldsSkill()) return k;
    return -1;
}

std::int16_t SkillLevelUp::ConflictingSlot(std::int16_t group, std::int16_t skill) const {
    // The range checks come first so that SkillOf is never asked for skill 0 or less. A skill
    // without the one-per-family rule conflicts with nothing, even if the group holds its family.
    if (group < 0 || group > 2 || skill <= 0 || !SkillOf(skill).OneOfFamilyPerGroup()) return -1;
    const std::int16_t family = SkillOf(skill).family;
    for (std::int16_t k = 0; k < 3; ++k) {
        const std::int16_t t = host_.Group(group).cards[k].skill;
        if (t > 0 && SkillOf(t).family == family) return k;
    }
    return -1;
}

// Updates the card on the grid and the character's record together, so the two agree. A slot of -1
// from FreeSlot or an unset chosenSlot_ does nothing.
void SkillLevelUp::PlaceLearnedSkill(std::int16_t slot) {
    if (learnedGroup_ < 0 || slot < 0 || slot > 2) return;
    SkillCard& card = host_.Group(learnedGroup_).cards[slot];
    host_.FillCard(card, learnedSkill_, SkillOf(learnedSkill_).useLimit, false);
    host_.RestCard(card);
    host_.ScaleCard(card, 1);
    host_.ShowCard(card, true);
    // The record takes the position inside the group, not the skill id: position 65 in group 2 is
    // stored as 65 - 60 = 5.
    gameState.SetSkillSlot(character_, learnedGroup_, slot,
                           static_cast<std::int16_t>(learnedPosition_ - 30 * learnedGroup_));
    placed_ = true;
}

// Call this after any change to card.left or card.top, since Travel changes only the number and
// moves no picture.
void SkillLevelUp::PlaceFloating(SkillCard& card, PictureElement& label) {
    host_.PlaceCard(card, card.left, card.top);
    // The card's label stands 108 left of and 20 above the card, pivoting with it.
    const float cx = card.left + SkillCard::Width / 2, cy = card.top + SkillCard::Height / 2;
    // The label is positioned at the card's centre and its origin reaches back from there, so
    // ScaleFloating shrinks card and label toward the same point.
    label.SetPosition(cx, cy);
    label.SetOrigin(108 + SkillCard::Width / 2, 20 + SkillCard::Height / 2);
}

void SkillLevelUp::ScaleFloating(SkillCard& card, PictureElement& label, float scale) {
    host_.ScaleCard(card, scale);
    label.SetScale(scale);
}

// Runs one step a frame; a step change takes effect on the next call. Where several animations run
// together, each result is stored before the test, because a short-circuited && would stop the
// later ones from moving.
void SkillLevelUp::Step() {
    switch (step_) {
        case LearnBannerIn: {
            const bool scaled = banner_.StepScale(-0.2f, 1) == -1;
            const bool lit = banner_.StepAlpha(12, 255) == -1;
            // A click during the animation is not kept: the banner waits at full size and alpha
            // for a click or cancel made once both are finished.
            if (scaled && lit && (host_.Clicked() || host_.Cancelled())) step_ = LearnBannerOut;
            break;
        }
        case LearnBannerOut: {
            const bool scaled = banner_.StepScale(-0.1f, 0) == -1;
            const bool faded = banner_.StepAlpha(-25, 0) == -1;
            if (!scaled || !faded) break;
            banner_.Show(0);
            newSkillLabel_.Show(1);
            host_.FillDetail(newCard_);
            host_.DimPanel();
            step_ = LearnLabelGrow;
            break;
        }
        case LearnLabelGrow:
            if (newSkillLabel_.StepScale(0.1f, 1) != -1) break;
            host_.ShowLearnedDetail(newSkillLabel_);
            // A free slot alone is not enough. If the group already holds a skill of the same
            // family and the learned one allows only one, the player must replace that skill even
            // with two slots empty.
            if (FreeSlot(learnedGroup_) >= 0 && ConflictingSlot(learnedGroup_, learnedSkill_) < 0) {
                step_ = LearnSlideIn;
            } else {
                choosePanel_.frame.Show(1);
                choosePanel_.strip.Show(1);
                chooseLabel_.Show(1);
                step_ = LearnChooseOpen;
            }
            break;
        case LearnSlideIn: {
            ShowElement(&dimmer_, 1);
            const bool there = Travel(newCard_, NewCardRest[0], -1);
            PlaceFloating(newCard_, newCardLabel_);
            if (!there) break;
            ShowElement(&dimmer_, 0);
            // This step is entered only when FreeSlot found a slot, and nothing in this class
            // fills one in between, so the index is valid here.
            const SkillCard& slot = host_.Group(learnedGroup_).cards[FreeSlot(learnedGroup_)];
            newCard_.left = slot.left;
            newCard_.top = slot.top;
            PlaceFloating(newCard_, newCardLabel_);
            // The shrink that follows counts down from the label's scale, so it has to start at 1.
            ScaleFloating(newCard_, newCardLabel_, 1);
            step_ = LearnShrinkIn;
            break;
        }
        case LearnShrinkIn: {
            // The label carries the scale for both and the card copies it. At 0.06 a frame the
            // shrink from 1 takes about 17 frames.
            const bool gone = newCardLabel_.StepScale(-0.06f, 0) == -1;
            ScaleFloating(newCard_, newCardLabel_, newCardLabel_.Scale());
            if (!gone) break;
            host_.ShowCard(newCard_, false);
            newCardLabel_.Show(0);
            // FreeSlot must be asked before the slot is filled, as it would then name another slot
            // or -1. No next step is set here; BackToGrid ends the sequence.
            PlaceLearnedSkill(FreeSlot(learnedGroup_));
            host_.BackToGrid();
            break;
        }
        case LearnChooseOpen: {
            const bool panelDone = choosePanel_.Step(0.1f, false);
            const bool labelDone = chooseLabel_.StepScale(0.1f, 1) == -1;
            if (!panelDone || !labelDone) break;
            host_.DimGroups(Dimmed, learnedGroup_);
            const std::int16_t conflict = ConflictingSlot(learnedGroup_, learnedSkill_);
            // With a conflict only that slot may be replaced, so the group's other cards are
            // dimmed. Pick skips the same cards.
            if (conflict >= 0)
                for (SkillCard& c : host_.Group(learnedGroup_).cards)
                    if (c.slot != conflict) host_.ColourCard(c, Dimmed);
            step_ = LearnChoose;
            break;
        }
        case LearnChoose:
            Pick();
            break;
        case LearnGiveUpOpen:
            if (giveUpPanel_.Step(0.1f, true)) step_ = LearnGiveUp;
            break;
        case LearnGiveUp:
            // Both lit copies are hidden afresh each frame and only the one under the pointer
            // comes back. They serve as the hit areas even while hidden.
            giveUpPanel_.yesLit.Show(0);
            giveUpPanel_.noLit.Show(0);
            if (host_.PointedAt(giveUpPanel_.yesLit)) {
                giveUpPanel_.yesLit.Show(1);
                if (host_.Clicked()) {
                    gameState.PlaySe(SePick);
                    host_.Leave();
                    // Returning here keeps a cancel in the same frame from reopening the choice
                    // after Leave. The break for no likewise avoids a second cursor sound.
                    return;
                }
            } else if (host_.PointedAt(giveUpPanel_.noLit)) {
                giveUpPanel_.noLit.Show(1);
                if (host_.Clicked()) {
                    gameState.PlaySe(SeCursor);
                    step_ = LearnGiveUpClose;
                    break;
                }
            }
            if (host_.Cancelled()) {
                gameState.PlaySe(SeCursor);
                step_ = LearnGiveUpClose;
            }
            break;
        case LearnGiveUpClose:
            if (!giveUpPanel_.Step(-0.1f, true)) break;
            for (PictureElement* e : {&giveUpPanel_.frame, &giveUpPanel_.strip, &giveUpPanel_.yes,
                                      &giveUpPanel_.no, &giveUpPanel_.yesLit, &giveUpPanel_.noLit})
                e->Show(0);
            // The choose panel and its label stayed up behind this one, so the choice goes on
            // without opening them again.
            step_ = LearnChoose;
            break;
        case LearnCardsMeet: {
            const bool newThere = Travel(newCard_, NewCardRest[0], -1);
            const bool oldThere = Travel(oldCard_, OldCardRest[0], -1.75f);
            PlaceFloating(newCard_, newCardLabel_);
            PlaceFloating(oldCard_, oldCardLabel_);
            if (!newThere || !oldThere) break;
            // The panel is still at scale 0 when shown, so it appears only as LearnReplaceOpen
            // grows it.
            for (PictureElement* e : {&replacePanel_.frame, &replacePanel_.strip,
                                      &replacePanel_.yes, &replacePanel_.no})
                e->Show(1);
            step_ = LearnReplaceOpen;
            break;
        }
        case LearnReplaceOpen:
            if (replacePanel_.Step(0.1f, true)) step_ = LearnReplace;
            break;
        case LearnReplace:
            Confirm();
            break;
        case LearnReplaceBack: {
            const bool shut = replacePanel_.Step(-0.1f, true);
            // The cards leave with the velocity left from their meeting, now rising by 1 a frame.
            // They usually need longer than the panel, which keeps answering true once shut.
            const bool newBack = Travel(newCard_, NewCardStart[0], 1);
            const bool oldBack = Travel(oldCard_, OldCardStart[0], 1);
            PlaceFloating(newCard_, newCardLabel_);
            PlaceFloating(oldCard_, oldCardLabel_);
            if (!shut || !newBack || !oldBack) break;
            for (PictureElement* e : {&replacePanel_.frame, &replacePanel_.strip,
                                      &replacePanel_.yes, &replacePanel_.no})
                e->Show(0);
            // Gives the next meeting its starting speed; otherwise it would begin with whatever
            // the way back had built up.
            newCard_.velocity = oldCard_.velocity = 40;
            step_ = LearnChoose;
            break;
        }
        case LearnReplaceDone: {
            bool done = true;
            // StepAlpha stands before && done so that every element fades each frame, even after
            // an earlier one reported unfinished. The panel steps below are ordered for the same
            // reason.
            for (PictureElement& e : oldCard_.elements) done = (e.StepAlpha(-20, 0) == -1) && done;
            done = (oldCardLabel_.StepAlpha(-20, 0) == -1) && done;
            const bool gone = newCardLabel_.StepScale(-0.06f, 0) == -1;
            ScaleFloating(newCard_, newCardLabel_, newCardLabel_.Scale());
            done = replacePanel_.Step(-0.1f, true) && gone && done;
            done = choosePanel_.Step(-0.1f, false) && done;
            if (!done) break;
            for (PictureElement* e :
                 {&chooseLabel_, &newCardLabel_, &oldCardLabel_, &choosePanel_.frame,
                  &choosePanel_.strip, &replacePanel_.frame, &replacePanel_.strip,
                  &replacePanel_.yes, &replacePanel_.no})
                e->Show(0);
            host_.ShowCard(newCard_, false);
            host_.ShowCard(oldCard_, false);
            // Only now is the old skill overwritten. Until this point the grid card and the record
            // still hold it, so going back needs no undoing.
            PlaceLearnedSkill(chosenSlot_);
            host_.BackToGrid();
            break;
        }
        case LearnWait:
            if (host_.Clicked() || host_.Cancelled()) host_.Leave();
            break;
        case LearnNoticeIn: {
            const bool scaled = notice_.StepScale(-0.2f, 1) == -1;
            const bool lit = notice_.StepAlpha(10, 255) == -1;
            if (scaled && lit && (host_.Clicked() || host_.Cancelled())) step_ = LearnNoticeOut;
            break;
        }
        case LearnNoticeOut: {
            const bool scaled = notice_.StepScale(-0.2f, 0) == -1;
            // From 255 at 51 a frame the fade takes five frames, about as long as the shrink from
            // 1 at 0.2.
            const bool faded = notice_.StepAlpha(-51, 0) == -1;
            if (!scaled || !faded) break;
            notice_.Show(0);
            if (learnedPosition_ > 0) {
                gameState.PlayVoice(VoiceSkillLearned, 1);
                banner_.Show(1);
                step_ = LearnBannerIn;
            } else {
                step_ = LearnWait;
            }
            break;
        }
        default:
            break;
    }
}

// Step 6: the player points at a slot of the learned skill's group to replace.
void SkillLevelUp::Pick() {
    // The highlight is cleared every frame and set again only for the card pointed at, so it goes
    // when the pointer leaves.
    host_.Highlight(nullptr);
    if (host_.Cancelled()) {
        for (PictureElement* e :
             {&giveUpPanel_.frame, &giveUpPanel_.strip, &giveUpPanel_.yes, &giveUpPanel_.no})
            e->Show(1);
        step_ = LearnGiveUpOpen;
        return;
    }
    const std::int16_t conflict = ConflictingSlot(learnedGroup_, learnedSkill_);
    for (SkillCard& c : host_.Group(learnedGroup_).cards) {
        // Slots outside the conflict give no sound, highlight or choice.
        if (conflict >= 0 && c.slot != conflict) continue;
        if (!host_.Pointed(c)) continue;
        host_.SoundPointed(&c);
        if (host_.Clicked() && c.HoldsSkill()) {
            gameState.PlaySe(SePick);
            chosenSlot_ = c.slot;
            // The old card is a floating copy with the slot's remaining uses; the grid card itself
            // is left as it was.
            host_.FillCard(oldCard_, c.skill, c.usesLeft, true);
            host_.ShowCard(oldCard_, true);
            oldCardLabel_.Show(1);
            PlaceFloating(oldCard_, oldCardLabel_);
            host_.OpenDetail(c);
            step_ = LearnCardsMeet;
            return;
        }
        host_.Highlight(&c);
        return;
    }
    // Reached only when the pointer is on no slot that may be chosen.
    host_.SoundPointed(nullptr);
}

// Step 12: replace the chosen slot's skill, look at either card, or go back to the choice.
void SkillLevelUp::Confirm() {
    replacePanel_.yesLit.Show(0);
    replacePanel_.noLit.Show(0);
    host_.Highlight(nullptr);
    // Cancel is tested before the cards and buttons, so it wins over a click in the same frame.
    if (host_.Cancelled()) {
        gameState.PlaySe(SeCursor);
        step_ = LearnReplaceBack;
        return;
    }
    // The new card is tested first and wins where the two overlap. A pointed card also returns
    // before the buttons are looked at.
    for (SkillCard* c : {&newCard_, &oldCard_}) {
        if (!host_.Pointed(*c)) continue;
        host_.SoundPointed(c);
        if (host_.Clicked()) {
            gameState.PlaySe(SePick);
            host_.OpenDetail(*c);
            return;
        }
        host_.Highlight(c);
        return;
    }
    host_.SoundPointed(nullptr);
    if (host_.PointedAt(replacePanel_.yesLit)) {
        replacePanel_.yesLit.Show(1);
        if (host_.Clicked()) {
            gameState.PlaySe(SePick);
            const SkillCard& slot = host_.Group(learnedGroup_).cards[chosenSlot_];
            // The new card jumps to the chosen slot at full scale, so that LearnReplaceDone
            // shrinks it there while the old card fades from 255.
            newCard_.left = slot.left;
            newCard_.top = slot.top;
            PlaceFloating(newCard_, newCardLabel_);
            ScaleFloating(newCard_, newCardLabel_, 1);
            for (PictureElement& e : oldCard_.elements) e.SetAlpha(255, 5);
            oldCardLabel_.SetAlpha(255, 5);
            // LearnReplaceDone does not handle the lit copies, so this one is hidden before it
            // starts.
            replacePanel_.yesLit.Show(0);
            step_ = LearnReplaceDone;
        }
        return;
    }
    if (host_.PointedAt(replacePanel_.noLit)) {
        replacePanel_.noLit.Show(1);
        if (host_.Clicked()) {
            gameState.PlaySe(SeCursor);
            step_ = LearnReplaceBack;
        }
    }
}

void SkillMessagePanel::Build(std::int16_t panelSheet, std::int16_t buttonSheet, int stripEntry,
                              float left, float top) {
    x = left;
    y = top;
    const SkillLayoutEntry& f = SkillScreenLayout[15];
    SkillSheetSprite(frame, panelSheet, f.sourceX, f.sourceY, f.width, f.height);
    const SkillLayoutEntry& s = SkillScreenLayout[stripEntry];
    SkillSheetSprite(strip, panelSheet, s.sourceX, s.sourceY, s.width, s.height);
    const SkillLayoutEntry& yesEntry = SkillScreenLayout[19];
    const SkillLayoutEntry& noEntry = SkillScreenLayout[20];
    SkillSheetSprite(yes, buttonSheet, yesEntry.sourceX, yesEntry.sourceY, yesEntry.width,
                     yesEntry.height);
    SkillSheetSprite(no, buttonSheet, noEntry.sourceX, noEntry.sourceY, noEntry.width,
                     noEntry.height);
    SkillSheetSprite(yesLit, buttonSheet, yesEntry.sourceX, yesEntry.sourceY, yesEntry.width,
                     yesEntry.height);
    SkillSheetSprite(noLit, buttonSheet, noEntry.sourceX, noEntry.sourceY, noEntry.width,
                     noEntry.height);
    // All scaled parts share this pivot, so the panel grows from one point. For a panel at (200,
    // 200) the pivot is (328, 253), and the frame's offset of -128, -53 puts its corner back at
    // (200, 200) at full size.
    const float cx = x + 128, cy = y + 53;
    frame.PlaceAboutPivot(cx, cy, -128, -53);
    strip.PlaceAboutPivot(cx, cy, s.offsetX - 128, s.offsetY - 53);
    yes.PlaceAboutPivot(cx, cy, yesEntry.offsetX - 128, yesEntry.offsetY - 53);
    no.PlaceAboutPivot(cx, cy, noEntry.offsetX - 128, noEntry.offsetY - 53);
    // The lit copies are placed directly, without the pivot, and Scale leaves them alone. They
    // match the buttons only at scale 1, so they are shown only in the steps where the panel is
    // fully open.
    yesLit.SetPosition(x + yesEntry.offsetX, y + yesEntry.offsetY);
    noLit.SetPosition(x + noEntry.offsetX, y + noEntry.offsetY);
    yesLit.SetBlendMode(host::gpu::BlendAdditive);
    noLit.SetBlendMode(host::gpu::BlendAdditive);
    // Also sets the stored scale to 0, from which the first Step grows the panel.
    Scale(0, true);
    for (PictureElement* e : {&frame, &strip, &yes, &no, &yesLit, &noLit}) e->Show(0);
}

void SkillMessagePanel::Scale(float value, bool withButtons) {
    scale = value;
    frame.SetScale(value);
    strip.SetScale(value);
    if (withButtons) {
        yes.SetScale(value);
        no.SetScale(value);
    }
}

// The end counts only in the direction of travel: growing answers true at 1, shrinking at 0, and a
// delta of 0 never does. Overshoot is clamped, so 0.95 + 0.1 gives 1. Further calls at the end
// keep answering true, which lets a panel wait for slower cards.
bool SkillMessagePanel::Step(float delta, bool withButtons) {
    float s = scale + delta;
    bool done = false;
    if (s >= 1) {
        s = 1;
        done = delta > 0;
    }
    if (s <= 0) {
        s = 0;
        done = delta < 0;
    }
    Scale(s, withButtons);
    return done;
}
