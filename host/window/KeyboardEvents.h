#pragma once

union SDL_Event;

namespace host {

// Inside host/window only: the pump hands every event it takes to the keyboard state, so the
// state reflects the events taken so far.
void NoteKeyboardEvent(const SDL_Event& event);

}  // namespace host
