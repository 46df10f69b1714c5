#include "scenario/AdvOpcodeHandlers.h"

#include "scenario/AdvOpcodesStrategy.h"
#include "scenario/AdvOpcodesText.h"
#include "scenario/ScenarioScript.h"

void AdvSkipOperands(AdvInterpreter&, const std::int16_t*) {}

void AdvSkipMessageBlock(AdvInterpreter& scene, const std::int16_t*) {
    std::int32_t next = 0;
    ScriptError error = scene.Script().ReadMessageBlock(
        scene.Pc(), [](const ScriptLine&) {}, next);
    if (error != ScriptError::None) {
        scene.Fail(error, scene.Pc());
        return;
    }
    scene.SetPc(next);
}

void AdvSkipChoiceBlock(AdvInterpreter& scene, const std::int16_t*) {
    std::int32_t next = 0;
    ScriptError error = scene.Script().ReadChoiceBlock(
        scene.Pc(), [](const ScriptLine&) {}, next);
    if (error != ScriptError::None) {
        scene.Fail(error, scene.Pc());
        return;
    }
    scene.SetPc(next);
}

// Slots that still hold a skipping handler are filled in by the opcode families as they are
// built; MESSAGE and CHOICE pass over their text meanwhile so that a script can run through.
const std::array<AdvOpcodeHandler, AdvOpcodeCount> AdvOpcodeHandlers = {
    AdvOpMessage,       // 0 MESSAGE
    AdvSkipOperands,      // 1 END_BLOCK
    AdvSkipOperands,      // 2 LINE_END
    AdvSkipOperands,      // 3 LINE_STOP
    AdvSkipOperands,      // 4 CAMERA_TO_PORTRAIT
    AdvSkipOperands,      // 5 SET_CHARACTER
    AdvSkipOperands,      // 6 SET_EXPRESSION
    AdvSkipOperands,      // 7 SHOW_BACKGROUND
    AdvSkipOperands,      // 8 SHOW_PORTRAIT
    AdvSkipOperands,      // 9 HIDE_PORTRAIT
    AdvSkipOperands,      // 10 FADE_IN_PORTRAIT
    AdvSkipOperands,      // 11 FADE_OUT_PORTRAIT
    AdvSkipOperands,      // 12 FADE_IN_BACKGROUND
    AdvSkipOperands,      // 13 FADE_OUT_BACKGROUND
    AdvSkipOperands,      // 14 SET_SPEAKER
    AdvSkipOperands,      // 15 SHOW_NAME_PLATE
    AdvSkipOperands,      // 16 HIDE_NAME_PLATES
    AdvSkipOperands,      // 17 SET_PORTRAIT_POSITION
    AdvSkipOperands,      // 18 SET_PORTRAIT_HEIGHT
    AdvSkipOperands,      // 19 PAN_CAMERA
    AdvSkipOperands,      // 20 SCROLL_BACKGROUND
    AdvSkipOperands,      // 21 PLAY_BGM
    AdvSkipOperands,      // 22 PLAY_SE
    AdvSkipOperands,      // 23 SET_EFFECT_WAIT
    AdvSkipOperands,      // 24 SHOW_OVERLAY
    AdvSkipOperands,      // 25 SET_OVERLAY_COLOR
    AdvSkipOperands,      // 26 SET_OVERLAY_ALPHA
    AdvSkipOperands,      // 27 SET_OVERLAY_BLEND
    AdvSkipOperands,      // 28 STEP_OVERLAY_ALPHA
    AdvSkipOperands,      // 29 STEP_PORTRAIT_MOVE
    AdvSkipOperands,      // 30 WAIT
    AdvOpChoice,        // 31 CHOICE
    AdvSkipOperands,      // 32 CHOICE_END
    AdvOpEndScript,     // 33 END_SCRIPT
    AdvSkipOperands,      // 34 WAIT_EFFECTS
    AdvSkipOperands,      // 35 STEP_CAMERA
    AdvSkipOperands,      // 36 PLACE_PORTRAIT_IN_DEPTH
    AdvSkipOperands,      // 37 SET_SCENE_OFFSET
    AdvSkipOperands,      // 38 VIBRATE_CAMERA
    AdvSkipOperands,      // 39 PAN_CAMERA_RELATIVE
    AdvSkipOperands,      // 40 STOP_BACKGROUND_SCROLL
    AdvSkipOperands,      // 41 SWAY_BACKGROUND
    AdvSkipOperands,      // 42 STOP_BACKGROUND_SWAY
    AdvOpJump,          // 43 JUMP
    AdvOpJumpByChoice,  // 44 JUMP_BY_CHOICE
    AdvOpChangeParameter, // 45 CHANGE_PARAMETER
    AdvOpSetFlag,       // 46 SET_FLAG
    AdvOpJumpIfFlag,    // 47 JUMP_IF_FLAG
    AdvOpEndReadSkip,   // 48 END_READ_SKIP
    AdvSkipOperands,      // 49 TINT_ALL
    AdvSkipOperands,      // 50 TINT_BACKGROUND
    AdvSkipOperands,      // 51 TINT_PORTRAITS
    AdvSkipOperands,      // 52 FADE_IN_OVERLAY
    AdvSkipOperands,      // 53 FADE_OVERLAY_TO
    AdvSkipOperands,      // 54 STOP_BGM
    AdvSkipOperands,      // 55 SET_SHEAR
    AdvSkipOperands,      // 56 SET_PORTRAIT_DEPTH
    AdvSkipOperands,      // 57 SHOW_EVENT_PICTURE
    AdvSkipOperands,      // 58 DRIFT_PORTRAIT
    AdvSkipOperands,      // 59 CROSSFADE
    AdvSkipOperands,      // 60 SET_COLOR_OPERATION
    AdvSkipOperands,      // 61 START_OVERLAY_PULSE
    AdvSkipOperands,      // 62 STOP_OVERLAY_PULSE
    AdvSkipOperands,      // 63 SET_ZOOM
    AdvSkipOperands,      // 64 ADD_ZOOM
    AdvSkipOperands,      // 65 SET_PORTRAIT_ORIGIN
    AdvSkipOperands,      // 66 SET_PORTRAIT_SCALE
    AdvSkipOperands,      // 67 ADD_PORTRAIT_SCALE
    AdvSkipOperands,      // 68 SET_PORTRAIT_ROTATION
    AdvSkipOperands,      // 69 ADD_PORTRAIT_ROTATION
    AdvSkipOperands,      // 70 PLAY_SE_LOOP
    AdvSkipOperands,      // 71 STOP_SE_LOOP
    AdvSkipOperands,      // 72 PLAY_VOICE
    AdvSkipOperands,      // 73 STOP_VOICE
    AdvSkipOperands,      // 74 SET_PORTRAIT_ALPHA
    AdvSkipOperands,      // 75 STEP_PORTRAIT_ALPHA
    AdvSkipOperands,      // 76 STEP_PORTRAIT_SCALE
    AdvSkipOperands,      // 77 STEP_ZOOM
    AdvSkipOperands,      // 78 SET_GHOSTS
    AdvSkipOperands,      // 79 SET_GHOST_OFFSET
    AdvSkipOperands,      // 80 ADD_GHOST_OFFSET
    AdvSkipOperands,      // 81 STEP_GHOST_OFFSET
    AdvSkipOperands,      // 82 SET_CAMERA
    AdvSkipOperands,      // 83 CENTRE_CAMERA
    AdvSkipOperands,      // 84 SET_SECOND_HALF
    AdvSkipOperands,      // 85 SHAKE_SCREEN
    AdvSkipOperands,      // 86 STOP_SHAKE
    AdvSkipOperands,      // 87 WIPE
    AdvSkipOperands,      // 88 WIPE_TO_BLACK
    AdvSkipOperands,      // 89 CLOCK_WIPE
    AdvSkipOperands,      // 90 WIPE_TO_FIRST_BACKGROUND
    AdvOpEventBattle,     // 91 EVENT_BATTLE
    AdvSkipOperands,      // 92 END_REPLAY
    AdvOpWindow,        // 93 WINDOW
    AdvSkipOperands,      // 94 MAP_BRIGHTNESS
    AdvSkipOperands,      // 95 BGM_OPTION
    AdvSkipOperands,      // 96 SET_PORTRAIT_FILTER
    AdvOpClearWindow,   // 97 CLEAR_WINDOW
    AdvOpSetStageByChoice, // 98 SET_STAGE_BY_CHOICE
    AdvOpSetStage,        // 99 SET_STAGE
    AdvOpTestParameter, // 100 TEST_PARAMETER
    AdvOpJumpIfFlags,   // 101 JUMP_IF_FLAGS
    AdvOpJumpByFlags,   // 102 JUMP_BY_FLAGS
    AdvOpHealSquads,      // 103 HEAL_SQUADS
    AdvSkipOperands,      // 104 MOVE_INSETS
    AdvOpDropNextMessage, // 105 DROP_NEXT_MESSAGE
    AdvSkipOperands,      // 106 SET_PORTRAIT_BLEND
    AdvOpSavePrompt,    // 107 SAVE_PROMPT
    AdvSkipOperands,      // 108 CHARACTER_SCREEN
    AdvSkipOperands,      // 109 FORMATION_SCREEN
    AdvOpSetFlagNot,    // 110 SET_FLAG_NOT
    AdvOpSetEventUnit,    // 111 SET_EVENT_UNIT
    AdvOpStartEventBattle, // 112 START_EVENT_BATTLE
    AdvOpLockMember,      // 113 LOCK_MEMBER
    AdvOpAssignToSquad,   // 114 ASSIGN_TO_SQUAD
    AdvOpJoinOrLeave,     // 115 JOIN_OR_LEAVE
    AdvOpSaveLineup,      // 116 SAVE_LINEUP
    AdvOpRestoreLineup,   // 117 RESTORE_LINEUP
    AdvOpRemoveGuests,    // 118 REMOVE_GUESTS
    AdvOpMapBattle,       // 119 MAP_BATTLE
    AdvOpSetSquadActed,   // 120 SET_SQUAD_ACTED
    AdvOpTestInPlay,    // 121 TEST_IN_PLAY
    AdvOpSetChapter,      // 122 SET_CHAPTER
    AdvSkipOperands,      // 123 PLAY_MOVIE
    AdvSkipOperands,      // 124 TO_TITLE
    AdvSkipOperands,      // 125 SHOW_ENDING
    AdvOpUnlockBuildCrew, // 126 UNLOCK_BUILD_CREW
    AdvOpUnlockTraining,  // 127 UNLOCK_TRAINING
    AdvOpChangeParameterQuiet, // 128 CHANGE_PARAMETER_QUIET
    AdvOpLockSquad,       // 129 LOCK_SQUAD
    AdvOpSetSquadNode,    // 130 SET_SQUAD_NODE
    AdvOpCentreMapOnNode, // 131 CENTRE_MAP_ON_NODE
    AdvOpRemoveFromSquad, // 132 REMOVE_FROM_SQUAD
    AdvOpSetBaseOwner,    // 133 SET_BASE_OWNER
    AdvOpSetOwnerFlag,    // 134 SET_OWNER_FLAG
    AdvOpAddManaReserve,  // 135 ADD_MANA_RESERVE
    AdvOpSwitchForm3,     // 136 SWITCH_FORM_3
    AdvOpSwitchForm6,     // 137 SWITCH_FORM_6
    AdvOpHandOverCharacters, // 138 HAND_OVER_CHARACTERS
    AdvOpMapBackdropOff,  // 139 MAP_BACKDROP_OFF
    AdvOpSetFormationSwitchA, // 140 SET_FORMATION_SWITCH_A
    AdvOpSetFormationSwitchB, // 141 SET_FORMATION_SWITCH_B
    AdvOpAddFacility,     // 142 ADD_FACILITY
    AdvOpRemoveFacility,  // 143 REMOVE_FACILITY
    AdvOpSetCommandMenuLimit, // 144 SET_COMMAND_MENU_LIMIT
};
