// The learning steps of a level-up visit: the class-change notice, the banner, the learned
// skill into a free slot, or the choice of a slot to replace with its give-up and replace panels.
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "screens/SkillSetupScreen.h"

namespace {

constexpr float NewCardRest[2] = {192, 180}, NewCardStart[2] = {832, 180};
constexpr float OldCardRest[2] = {192, 240}, OldCardStart[2] = {-292, 240};

// Moves a floating card toward x by its velocity, which changes by `change` a frame; it ends
// exactly at x, also when it runs out of speed first. True once there.
bool Travel(SkillCard& c, float x, float change) {
    const float before = c.left;
    const float way = x > before ? 1.0f : -1.0f;
    c.velocity += change;
    float next = before + way * (c.velocity > 0 ? c.velocity : 0);
    const bool arrived = (way > 0 ? next >= x : next <= x) || c.velocity <= 0;
    if (arrived) next = x;
    c.left = next;
    return arrived;
}

}  // namespace

void SkillSetupScreen::PlaceFloating(SkillCard& card, PictureElement& label) {
    PlaceCard(card, card.left, card.top);
    // The card's label stands 108 left of and 20 above the card, pivoting with it.
    const float cx = card.left + SkillCard::Width / 2, cy = card.top + SkillCard::Height / 2;
    label.SetPosition(cx, cy);
    label.SetOrigin(108 + SkillCard::Width / 2, 20 + SkillCard::Height / 2);
}

void SkillSetupScreen::ScaleFloating(SkillCard& card, PictureElement& label, float scale) {
    ScaleCard(card, scale);
    label.SetScale(scale);
}

void SkillSetupScreen::Learn() {
    switch (learnStep) {
        case LearnBannerIn: {
            const bool scaled = banner.StepScale(-0.2f, 1) == -1;
            const bool lit = banner.StepAlpha(12, 255) == -1;
            if (scaled && lit && (Clicked() || Cancelled())) learnStep = LearnBannerOut;
            break;
        }
        case LearnBannerOut: {
            const bool scaled = banner.StepScale(-0.1f, 0) == -1;
            const bool faded = banner.StepAlpha(-25, 0) == -1;
            if (!scaled || !faded) break;
            banner.Show(0);
            newSkillLabel.Show(1);
            FillDetail(newCard);
            for (PictureElement& e : panel) e.SetColor(Dimmed, Dimmed, Dimmed);
            for (PictureElement& e : frames) e.SetColor(Dimmed, Dimmed, Dimmed);
            learnStep = LearnLabelGrow;
            break;
        }
        case LearnLabelGrow:
            if (newSkillLabel.StepScale(0.1f, 1) != -1) break;
            mainState = SkillScreenDetail;
            shrinkOnClose = &newSkillLabel;
            if (FreeSlot(learnedGroup) >= 0 && ConflictingSlot(learnedGroup, learnedSkill) < 0) {
                learnStep = LearnSlideIn;
            } else {
                choosePanel.frame.Show(1);
                choosePanel.strip.Show(1);
                chooseLabel.Show(1);
                learnStep = LearnChooseOpen;
            }
            break;
        case LearnSlideIn: {
            ShowElement(&dimmer, 1);
            const bool there = Travel(newCard, NewCardRest[0], -1);
            PlaceFloating(newCard, newCardLabel);
            if (!there) break;
            ShowElement(&dimmer, 0);
            const SkillCard& slot = groups[learnedGroup].cards[FreeSlot(learnedGroup)];
            newCard.left = slot.left;
            newCard.top = slot.top;
            PlaceFloating(newCard, newCardLabel);
            ScaleFloating(newCard, newCardLabel, 1);
            learnStep = LearnShrinkIn;
            break;
        }
        case LearnShrinkIn: {
            const bool gone = newCardLabel.StepScale(-0.06f, 0) == -1;
            ScaleFloating(newCard, newCardLabel, newCardLabel.Scale());
            if (!gone) break;
            ShowCard(newCard, false);
            newCardLabel.Show(0);
            PlaceLearnedSkill(FreeSlot(learnedGroup));
            AllColours(Bright);
            mainState = SkillScreenGrid;
            break;
        }
        case LearnChooseOpen: {
            const bool panelDone = choosePanel.Step(0.1f, false);
            const bool labelDone = chooseLabel.StepScale(0.1f, 1) == -1;
            if (!panelDone || !labelDone) break;
            DimGroups(Dimmed, learnedGroup);
            const std::int16_t conflict = ConflictingSlot(learnedGroup, learnedSkill);
            if (conflict >= 0)
                for (SkillCard& c : groups[learnedGroup].cards)
                    if (c.slot != conflict) ColourCard(c, Dimmed);
            learnStep = LearnChoose;
            break;
        }
        case LearnChoose:
            LearnPick();
            break;
        case LearnGiveUpOpen:
            if (giveUpPanel.Step(0.1f, true)) learnStep = LearnGiveUp;
            break;
        case LearnGiveUp:
            giveUpPanel.yesLit.Show(0);
            giveUpPanel.noLit.Show(0);
            if (PointedAt(giveUpPanel.yesLit)) {
                giveUpPanel.yesLit.Show(1);
                if (Clicked()) {
                    gameState.PlaySe(SePick);
                    Leave();
                    return;
                }
            } else if (PointedAt(giveUpPanel.noLit)) {
                giveUpPanel.noLit.Show(1);
                if (Clicked()) {
                    gameState.PlaySe(SeCursor);
                    learnStep = LearnGiveUpClose;
                    break;
                }
            }
            if (Cancelled()) {
                gameState.PlaySe(SeCursor);
                learnStep = LearnGiveUpClose;
            }
            break;
        case LearnGiveUpClose:
            if (!giveUpPanel.Step(-0.1f, true)) break;
            for (PictureElement* e : {&giveUpPanel.frame, &giveUpPanel.strip, &giveUpPanel.yes,
                                      &giveUpPanel.no, &giveUpPanel.yesLit, &giveUpPanel.noLit})
                e->Show(0);
            learnStep = LearnChoose;
            break;
        case LearnCardsMeet: {
            const bool newThere = Travel(newCard, NewCardRest[0], -1);
            const bool oldThere = Travel(oldCard, OldCardRest[0], -1.75f);
            PlaceFloating(newCard, newCardLabel);
            PlaceFloating(oldCard, oldCardLabel);
            if (!newThere || !oldThere) break;
            for (PictureElement* e :
                 {&replacePanel.frame, &replacePanel.strip, &replacePanel.yes, &replacePanel.no})
                e->Show(1);
            learnStep = LearnReplaceOpen;
            break;
        }
        case LearnReplaceOpen:
            if (replacePanel.Step(0.1f, true)) learnStep = LearnReplace;
            break;
        case LearnReplace:
            LearnConfirm();
            break;
        case LearnReplaceBack: {
            const bool shut = replacePanel.Step(-0.1f, true);
            const bool newBack = Travel(newCard, NewCardStart[0], 1);
            const bool oldBack = Travel(oldCard, OldCardStart[0], 1);
            PlaceFloating(newCard, newCardLabel);
            PlaceFloating(oldCard, oldCardLabel);
            if (!shut || !newBack || !oldBack) break;
            for (PictureElement* e :
                 {&replacePanel.frame, &replacePanel.strip, &replacePanel.yes, &replacePanel.no})
                e->Show(0);
            newCard.velocity = oldCard.velocity = 40;
            learnStep = LearnChoose;
            break;
        }
        case LearnReplaceDone: {
            bool done = true;
            for (PictureElement& e : oldCard.elements) done = (e.StepAlpha(-20, 0) == -1) && done;
            done = (oldCardLabel.StepAlpha(-20, 0) == -1) && done;
            const bool gone = newCardLabel.StepScale(-0.06f, 0) == -1;
            ScaleFloating(newCard, newCardLabel, newCardLabel.Scale());
            done = replacePanel.Step(-0.1f, true) && gone && done;
            done = choosePanel.Step(-0.1f, false) && done;
            if (!done) break;
            for (PictureElement* e : {&chooseLabel, &newCardLabel, &oldCardLabel,
                                      &choosePanel.frame, &choosePanel.strip, &replacePanel.frame,
                                      &replacePanel.strip, &replacePanel.yes, &replacePanel.no})
                e->Show(0);
            ShowCard(newCard, false);
            ShowCard(oldCard, false);
            PlaceLearnedSkill(chosenSlot);
            AllColours(Bright);
            mainState = SkillScreenGrid;
            break;
        }
        case LearnWait:
            if (Clicked() || Cancelled()) Leave();
            break;
        case LearnNoticeIn: {
            const bool scaled = notice.StepScale(-0.2f, 1) == -1;
            const bool lit = notice.StepAlpha(10, 255) == -1;
            if (scaled && lit && (Clicked() || Cancelled())) learnStep = LearnNoticeOut;
            break;
        }
        case LearnNoticeOut: {
            const bool scaled = notice.StepScale(-0.2f, 0) == -1;
            const bool faded = notice.StepAlpha(-51, 0) == -1;
            if (!scaled || !faded) break;
            notice.Show(0);
            if (learnedPosition > 0) {
                gameState.PlayVoice(VoiceSkillLearned, 1);
                banner.Show(1);
                learnStep = LearnBannerIn;
            } else {
                learnStep = LearnWait;
            }
            break;
        }
        default:
            break;
    }
}

// Step 6: the player points at a slot of the learned skill's group to replace.
void SkillSetupScreen::LearnPick() {
    ShowElement(&highlight, 0);
    if (Cancelled()) {
        for (PictureElement* e :
             {&giveUpPanel.frame, &giveUpPanel.strip, &giveUpPanel.yes, &giveUpPanel.no})
            e->Show(1);
        learnStep = LearnGiveUpOpen;
        return;
    }
    const std::int16_t conflict = ConflictingSlot(learnedGroup, learnedSkill);
    for (SkillCard& c : groups[learnedGroup].cards) {
        if (conflict >= 0 && c.slot != conflict) continue;
        if (!Pointed(c)) continue;
        cursorSound.Update(&c, SePointed);
        if (Clicked() && c.HoldsSkill()) {
            gameState.PlaySe(SePick);
            chosenSlot = c.slot;
            FillCard(oldCard, c.skill, c.usesLeft, true);
            ShowCard(oldCard, true);
            oldCardLabel.Show(1);
            PlaceFloating(oldCard, oldCardLabel);
            OpenDetail(c);
            learnStep = LearnCardsMeet;
            return;
        }
        MoveElement(&highlight, c.left, c.top);
        ShowElement(&highlight, 1);
        return;
    }
    cursorSound.SetCurrent(nullptr);
}

// Step 12: replace the chosen slot's skill, look at either card, or go back to the choice.
void SkillSetupScreen::LearnConfirm() {
    replacePanel.yesLit.Show(0);
    replacePanel.noLit.Show(0);
    ShowElement(&highlight, 0);
    if (Cancelled()) {
        gameState.PlaySe(SeCursor);
        learnStep = LearnReplaceBack;
        return;
    }
    for (SkillCard* c : {&newCard, &oldCard}) {
        if (!Pointed(*c)) continue;
        cursorSound.Update(c, SePointed);
        if (Clicked()) {
            gameState.PlaySe(SePick);
            OpenDetail(*c);
            return;
        }
        MoveElement(&highlight, c->left, c->top);
        ShowElement(&highlight, 1);
        return;
    }
    cursorSound.SetCurrent(nullptr);
    if (PointedAt(replacePanel.yesLit)) {
        replacePanel.yesLit.Show(1);
        if (Clicked()) {
            gameState.PlaySe(SePick);
            const SkillCard& slot = groups[learnedGroup].cards[chosenSlot];
            newCard.left = slot.left;
            newCard.top = slot.top;
            PlaceFloating(newCard, newCardLabel);
            ScaleFloating(newCard, newCardLabel, 1);
            for (PictureElement& e : oldCard.elements) e.SetAlpha(255, 5);
            oldCardLabel.SetAlpha(255, 5);
            replacePanel.yesLit.Show(0);
            learnStep = LearnReplaceDone;
        }
        return;
    }
    if (PointedAt(replacePanel.noLit)) {
        replacePanel.noLit.Show(1);
        if (Clicked()) {
            gameState.PlaySe(SeCursor);
            learnStep = LearnReplaceBack;
        }
    }
}
