#pragma once
// The game data regions of the game object: record tables, characters, squads, bases, queues
// and resources.
#include "game/Base.h"
#include "game/BuiltInTables.h"
#include "game/CharacterTable.h"
#include "game/HandOverState.h"
#include "game/OrderQueues.h"
#include "game/RecordTables.h"
#include "game/Resources.h"
#include "game/Squad.h"
