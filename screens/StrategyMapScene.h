#pragma once

// The scene table's start function of the strategy map (scene 5): the map, its script runner,
// the message window, the command menu, the save / load screen and the confirmation dialog.
void StartStrategyMapScene();
