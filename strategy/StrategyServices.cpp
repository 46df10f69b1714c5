#include "strategy/StrategyServices.h"

void SetStartingSquad() {
    // Not built yet: the squad operations that place squad 0 (members 3, 7 and 5) at node 9
    // and mark it able to act come with the squads.
}
