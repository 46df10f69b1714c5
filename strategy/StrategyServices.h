#pragma once

// The strategy map's operations that the game core calls through its upper-layer table.

// Puts the player's squad 0 with the members 3, 7 and 5 at map node 9, able to act.
void SetStartingSquad();
