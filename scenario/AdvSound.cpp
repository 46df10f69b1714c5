/*
 * Pairs the sound calls with a record in the save block of what should be sounding. During the
 * read-text skip, starts are only recorded, and Restart later plays what the record holds. StopAll
 * silences the sounds but leaves the record as it is.
 */
#include "scenario/AdvSound.h"

#include <algorithm>
#include <iterator>

#include "game/AdvSaveBlock.h"
#include "game/GameState.h"

void AdvSound::Clear() {
    std::fill(std::begin(block_.loopedSe), std::end(block_.loopedSe), std::int16_t{-1});
    block_.bgm = -1;
}

void AdvSound::PlayBgm(std::int16_t n) {
    block_.bgm = n;
    if (!gameState.ReadSkip()) gameState.PlayBgm(n, 0, 0);
}

void AdvSound::StopBgm() {
    block_.bgm = -1;
    gameState.StopBgm();
}

void AdvSound::PlaySeLoop(std::int16_t se) {
    if (se == -1) return;
    // Duplicates are not looked for: an effect started twice takes two entries, and StopSeLoop
    // frees one of them per call.
    for (std::int16_t& entry : block_.loopedSe) {
        if (entry == -1) {
            entry = se;
            if (!gameState.ReadSkip()) gameState.PlaySeLoop(se);
            return;
        }
    }
}

void AdvSound::StopSeLoop(std::int16_t se) {
    if (se == -1) return;
    for (std::int16_t& entry : block_.loopedSe) {
        if (entry == se) {
            entry = -1;
            if (!gameState.ReadSkip()) gameState.StopSe(se);
            return;
        }
    }
}

void AdvSound::StopAll() {
    gameState.StopVoice();
    gameState.StopBgm();
    for (std::int16_t se : block_.loopedSe)
        if (se != -1) gameState.StopSe(se);
    gameState.RequestSeRelease();
}

void AdvSound::Restart() {
    gameState.PlayBgm(block_.bgm, 0, 0);
    for (std::int16_t se : block_.loopedSe)
        if (se != -1) gameState.PlaySeLoop(se);
}
