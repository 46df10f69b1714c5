#include "scenario/AdvOpcodeHandlers.h"

#include "scenario/AdvOpcodesPictures.h"
#include "scenario/AdvOpcodesSound.h"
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
    AdvOpMessage,                // 0 MESSAGE
    AdvSkipOperands,             // 1 END_BLOCK
    AdvSkipOperands,             // 2 LINE_END
    AdvSkipOperands,             // 3 LINE_STOP
    AdvOpCameraToPortrait,       // 4 CAMERA_TO_PORTRAIT
    AdvOpSetCharacter,           // 5 SET_CHARACTER
    AdvOpSetExpression,          // 6 SET_EXPRESSION
    AdvOpShowBackground,         // 7 SHOW_BACKGROUND
    AdvOpShowPortrait,           // 8 SHOW_PORTRAIT
    AdvOpHidePortrait,           // 9 HIDE_PORTRAIT
    AdvOpFadeInPortrait,         // 10 FADE_IN_PORTRAIT
    AdvOpFadeOutPortrait,        // 11 FADE_OUT_PORTRAIT
    AdvOpFadeInBackground,       // 12 FADE_IN_BACKGROUND
    AdvOpFadeOutBackground,      // 13 FADE_OUT_BACKGROUND
    AdvOpSetSpeaker,             // 14 SET_SPEAKER
    AdvOpShowNamePlate,          // 15 SHOW_NAME_PLATE
    AdvOpHideNamePlates,         // 16 HIDE_NAME_PLATES
    AdvOpSetPortraitPosition,    // 17 SET_PORTRAIT_POSITION
    AdvOpSetPortraitHeight,      // 18 SET_PORTRAIT_HEIGHT
    AdvOpPanCamera,              // 19 PAN_CAMERA
    AdvOpScrollBackground,       // 20 SCROLL_BACKGROUND
    AdvOpPlayBgm,                // 21 PLAY_BGM
    AdvOpPlaySe,                 // 22 PLAY_SE
    AdvOpSetEffectWait,          // 23 SET_EFFECT_WAIT
    AdvOpShowOverlay,            // 24 SHOW_OVERLAY
    AdvOpSetOverlayColor,        // 25 SET_OVERLAY_COLOR
    AdvOpSetOverlayAlpha,        // 26 SET_OVERLAY_ALPHA
    AdvOpSetOverlayBlend,        // 27 SET_OVERLAY_BLEND
    AdvOpStepOverlayAlpha,       // 28 STEP_OVERLAY_ALPHA
    AdvOpStepPortraitMove,       // 29 STEP_PORTRAIT_MOVE
    AdvOpWait,                   // 30 WAIT
    AdvOpChoice,                 // 31 CHOICE
    AdvSkipOperands,             // 32 CHOICE_END
    AdvOpEndScript,              // 33 END_SCRIPT
    AdvOpWaitEffects,            // 34 WAIT_EFFECTS
    AdvOpStepCamera,             // 35 STEP_CAMERA
    AdvOpPlacePortraitInDepth,   // 36 PLACE_PORTRAIT_IN_DEPTH
    AdvOpSetSceneOffset,         // 37 SET_SCENE_OFFSET
    AdvOpVibrateCamera,          // 38 VIBRATE_CAMERA
    AdvOpPanCameraRelative,      // 39 PAN_CAMERA_RELATIVE
    AdvOpStopBackgroundMotion,   // 40 STOP_BACKGROUND_SCROLL
    AdvOpSwayBackground,         // 41 SWAY_BACKGROUND
    AdvOpStopBackgroundMotion,   // 42 STOP_BACKGROUND_SWAY
    AdvOpJump,                   // 43 JUMP
    AdvOpJumpByChoice,           // 44 JUMP_BY_CHOICE
    AdvOpChangeParameter,        // 45 CHANGE_PARAMETER
    AdvOpSetFlag,                // 46 SET_FLAG
    AdvOpJumpIfFlag,             // 47 JUMP_IF_FLAG
    AdvOpEndReadSkip,            // 48 END_READ_SKIP
    AdvOpTintAll,                // 49 TINT_ALL
    AdvOpTintBackground,         // 50 TINT_BACKGROUND
    AdvOpTintPortraits,          // 51 TINT_PORTRAITS
    AdvOpFadeInOverlay,          // 52 FADE_IN_OVERLAY
    AdvOpFadeOverlayTo,          // 53 FADE_OVERLAY_TO
    AdvOpStopBgm,                // 54 STOP_BGM
    AdvOpSetShear,               // 55 SET_SHEAR
    AdvOpSetPortraitDepth,       // 56 SET_PORTRAIT_DEPTH
    AdvOpShowEventPicture,       // 57 SHOW_EVENT_PICTURE
    AdvOpDriftPortrait,          // 58 DRIFT_PORTRAIT
    AdvOpCrossfade,              // 59 CROSSFADE
    AdvOpSetColorOperation,      // 60 SET_COLOR_OPERATION
    AdvOpStartOverlayPulse,      // 61 START_OVERLAY_PULSE
    AdvOpStopOverlayPulse,       // 62 STOP_OVERLAY_PULSE
    AdvOpSetZoom,                // 63 SET_ZOOM
    AdvOpAddZoom,                // 64 ADD_ZOOM
    AdvOpSetPortraitOrigin,      // 65 SET_PORTRAIT_ORIGIN
    AdvOpSetPortraitScale,       // 66 SET_PORTRAIT_SCALE
    AdvOpAddPortraitScale,       // 67 ADD_PORTRAIT_SCALE
    AdvOpSetPortraitRotation,    // 68 SET_PORTRAIT_ROTATION
    AdvOpAddPortraitRotation,    // 69 ADD_PORTRAIT_ROTATION
    AdvOpPlaySeLoop,             // 70 PLAY_SE_LOOP
    AdvOpStopSeLoop,             // 71 STOP_SE_LOOP
    AdvOpPlayVoice,              // 72 PLAY_VOICE
    AdvOpStopVoice,              // 73 STOP_VOICE
    AdvOpSetPortraitAlpha,       // 74 SET_PORTRAIT_ALPHA
    AdvOpStepPortraitAlpha,      // 75 STEP_PORTRAIT_ALPHA
    AdvOpStepPortraitScale,      // 76 STEP_PORTRAIT_SCALE
    AdvOpStepZoom,               // 77 STEP_ZOOM
    AdvOpSetGhosts,              // 78 SET_GHOSTS
    AdvOpSetGhostOffset,         // 79 SET_GHOST_OFFSET
    AdvOpAddGhostOffset,         // 80 ADD_GHOST_OFFSET
    AdvOpStepGhostOffset,        // 81 STEP_GHOST_OFFSET
    AdvOpSetCamera,              // 82 SET_CAMERA
    AdvOpCentreCamera,           // 83 CENTRE_CAMERA
    AdvOpSetSecondHalf,          // 84 SET_SECOND_HALF
    AdvOpShakeScreen,            // 85 SHAKE_SCREEN
    AdvOpStopShake,              // 86 STOP_SHAKE
    AdvOpWipe,                   // 87 WIPE
    AdvOpWipeToBlack,            // 88 WIPE_TO_BLACK
    AdvOpClockWipe,              // 89 CLOCK_WIPE
    AdvOpWipeToFirstBackground,  // 90 WIPE_TO_FIRST_BACKGROUND
    AdvOpEventBattle,            // 91 EVENT_BATTLE
    AdvOpEndReplay,              // 92 END_REPLAY
    AdvOpWindow,                 // 93 WINDOW
    AdvSkipOperands,             // 94 MAP_BRIGHTNESS
    AdvOpBgmOption,              // 95 BGM_OPTION
    AdvOpSetPortraitFilter,      // 96 SET_PORTRAIT_FILTER
    AdvOpClearWindow,            // 97 CLEAR_WINDOW
    AdvOpSetStageByChoice,       // 98 SET_STAGE_BY_CHOICE
    AdvOpSetStage,               // 99 SET_STAGE
    AdvOpTestParameter,          // 100 TEST_PARAMETER
    AdvOpJumpIfFlags,            // 101 JUMP_IF_FLAGS
    AdvOpJumpByFlags,            // 102 JUMP_BY_FLAGS
    AdvOpHealSquads,             // 103 HEAL_SQUADS
    AdvOpMoveInsets,             // 104 MOVE_INSETS
    AdvOpDropNextMessage,        // 105 DROP_NEXT_MESSAGE
    AdvOpSetPortraitBlend,       // 106 SET_PORTRAIT_BLEND
    AdvOpSavePrompt,             // 107 SAVE_PROMPT
    AdvOpCharacterScreen,        // 108 CHARACTER_SCREEN
    AdvOpFormationScreen,        // 109 FORMATION_SCREEN
    AdvOpSetFlagNot,             // 110 SET_FLAG_NOT
    AdvOpSetEventUnit,           // 111 SET_EVENT_UNIT
    AdvOpStartEventBattle,       // 112 START_EVENT_BATTLE
    AdvOpLockMember,             // 113 LOCK_MEMBER
    AdvOpAssignToSquad,          // 114 ASSIGN_TO_SQUAD
    AdvOpJoinOrLeave,            // 115 JOIN_OR_LEAVE
    AdvOpSaveLineup,             // 116 SAVE_LINEUP
    AdvOpRestoreLineup,          // 117 RESTORE_LINEUP
    AdvOpRemoveGuests,           // 118 REMOVE_GUESTS
    AdvOpMapBattle,              // 119 MAP_BATTLE
    AdvOpSetSquadActed,          // 120 SET_SQUAD_ACTED
    AdvOpTestInPlay,             // 121 TEST_IN_PLAY
    AdvOpSetChapter,             // 122 SET_CHAPTER
    AdvOpPlayMovie,              // 123 PLAY_MOVIE
    AdvOpToTitle,                // 124 TO_TITLE
    AdvOpShowEnding,             // 125 SHOW_ENDING
    AdvOpUnlockBuildCrew,        // 126 UNLOCK_BUILD_CREW
    AdvOpUnlockTraining,         // 127 UNLOCK_TRAINING
    AdvOpChangeParameterQuiet,   // 128 CHANGE_PARAMETER_QUIET
    AdvOpLockSquad,              // 129 LOCK_SQUAD
    AdvOpSetSquadNode,           // 130 SET_SQUAD_NODE
    AdvOpCentreMapOnNode,        // 131 CENTRE_MAP_ON_NODE
    AdvOpRemoveFromSquad,        // 132 REMOVE_FROM_SQUAD
    AdvOpSetBaseOwner,           // 133 SET_BASE_OWNER
    AdvOpSetOwnerFlag,           // 134 SET_OWNER_FLAG
    AdvOpAddManaReserve,         // 135 ADD_MANA_RESERVE
    AdvOpSwitchForm3,            // 136 SWITCH_FORM_3
    AdvOpSwitchForm6,            // 137 SWITCH_FORM_6
    AdvOpHandOverCharacters,     // 138 HAND_OVER_CHARACTERS
    AdvOpMapBackdropOff,         // 139 MAP_BACKDROP_OFF
    AdvOpSetFormationSwitchA,    // 140 SET_FORMATION_SWITCH_A
    AdvOpSetFormationSwitchB,    // 141 SET_FORMATION_SWITCH_B
    AdvOpAddFacility,            // 142 ADD_FACILITY
    AdvOpRemoveFacility,         // 143 REMOVE_FACILITY
    AdvOpSetCommandMenuLimit,    // 144 SET_COMMAND_MENU_LIMIT
};
