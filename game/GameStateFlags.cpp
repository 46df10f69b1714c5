/*
 * Exposes GameState's progress marks and story values through small setters and getters. The marks
 * sit in four separate flag sets and are reached by number, so number 5 in one set says nothing
 * about number 5 in another. The story values sit together in story_, and their plain setters
 * store what they are given without a range check. Setting the chapter and recording a cleared
 * game go through story_'s own methods instead.
 */
#include "game/GameState.h"

void GameState::SetFlag(std::int32_t n) {
    gameFlags_.Set(n);
}
void GameState::ClearFlag(std::int32_t n) {
    gameFlags_.Clear(n);
}
// The result is exactly 1 or 0, so callers may compare it with 1.
std::int32_t GameState::TestFlag(std::int32_t n) {
    return gameFlags_.Test(n) ? 1 : 0;
}

void GameState::SetEventPictureSeen(std::int16_t n) {
    eventPicturesSeen_.Set(n);
}
std::int16_t GameState::EventPictureSeen(std::int16_t n) {
    return eventPicturesSeen_.Test(n);
}
void GameState::SetScriptRead(std::int16_t n) {
    scriptsRead_.Set(n);
}
std::int16_t GameState::ScriptRead(std::int16_t n) {
    return scriptsRead_.Test(n);
}
// Works both ways, unlike SetScriptRead, which can only set: a zero `on` takes the mark away, and
// any other value, -1 included, sets it.
void GameState::SetMapScriptRead(std::int16_t n, std::int32_t on) {
    mapScriptsRead_.Assign(n, on != 0);
}
std::int16_t GameState::MapScriptRead(std::int16_t n) {
    return mapScriptsRead_.Test(n);
}

void GameState::SetChapter(std::int16_t c) {
    story_.SetChapter(c);
}
std::int16_t GameState::Chapter() {
    return story_.chapter;
}
void GameState::SetCommandMenuLimit(std::int16_t v) {
    story_.commandMenuLimit = v;
}
std::int16_t GameState::CommandMenuLimit() {
    return story_.commandMenuLimit;
}
void GameState::SetRoute(std::int16_t r) {
    story_.route = r;
}
std::int16_t GameState::Route() {
    return story_.route;
}
void GameState::RecordGameCleared() {
    story_.RecordGameCleared();
}
std::int16_t GameState::ClearCount() {
    return static_cast<std::int16_t>(story_.clearCount);
}
std::int16_t GameState::RoutesCleared() {
    return story_.routesCleared;
}
void GameState::SetRoutesCleared(std::int16_t v) {
    story_.routesCleared = v;
}
void GameState::SetDefeatReason(std::int16_t v) {
    story_.defeatReason = v;
}
std::int16_t GameState::DefeatReason() {
    return story_.defeatReason;
}
void GameState::SetEndingNumber(std::int16_t e) {
    story_.endingNumber = e;
}
std::int16_t GameState::EndingNumber() {
    return story_.endingNumber;
}
void GameState::SetScriptAfterMovie(std::int16_t s) {
    story_.scriptAfterMovie = s;
}
std::int16_t GameState::ScriptAfterMovie() {
    return story_.scriptAfterMovie;
}
void GameState::SetReplayMode(std::int16_t v) {
    story_.replayMode = v;
}
std::int16_t GameState::ReplayMode() {
    return story_.replayMode;
}
