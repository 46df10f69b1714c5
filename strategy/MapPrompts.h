#pragma once

class MapDisplayHost;

// The map's yes / no prompts: the save prompt, which opens the save screen on a yes, and the
// rest prompt of a squad on a node, which gives mana or the members' condition. Their state is
// their mode's parameters.
class MapPrompts {
  public:
    // Map modes 21 and 25.
    void SavePromptStep(MapDisplayHost& map);
    void RestPromptStep(MapDisplayHost& map);
};
