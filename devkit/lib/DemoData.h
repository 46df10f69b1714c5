#pragma once
#include <map>
#include <string>
#include <vector>

#include "devkit/lib/ArchivePacker.h"

namespace devkit {

// The circle constant the demo's drawn pictures were made with.
constexpr double Pi = 3.14159265358979;

// The demo data set: the game's data made here, of our own content. Each archive pair has one
// builder that fills its packer (DemoData<What>.cpp); a builder returns false with a reason.
using PairBuilder = bool (*)(ArchivePacker& packer, std::string* error);
// The single files without an index (the record tables) each have a builder of their bytes.
using FileBuilder = bool (*)(Bytes& out, std::string* error);

struct DemoPair {
    int number;  // dataNN
    bool scrambled;
    PairBuilder build;
};

struct DemoFile {
    const char* name;  // file name inside DATA
    FileBuilder build;
};

bool BuildDemoPictures(ArchivePacker& packer, std::string* error);          // data01
bool BuildDemoScenarioScripts(ArchivePacker& packer, std::string* error);   // data05
bool BuildDemoAnimationScripts(ArchivePacker& packer, std::string* error);  // data06
bool BuildDemoMapScripts(ArchivePacker& packer, std::string* error);        // data07
bool BuildDemoSpeechLines(ArchivePacker& packer, std::string* error);       // data08
bool BuildDemoMapRules(ArchivePacker& packer, std::string* error);          // data09
bool BuildDemoGrowthTables(ArchivePacker& packer, std::string* error);      // data11
bool BuildDemoVoiceIds(ArchivePacker& packer, std::string* error);          // data12
bool BuildDemoMusic(ArchivePacker& packer, std::string* error);             // data02
bool BuildDemoEffects(ArchivePacker& packer, std::string* error);           // data03
bool BuildDemoVoices(ArchivePacker& packer, std::string* error);            // data04
bool BuildDemoSystemVoices(ArchivePacker& packer, std::string* error);      // data10

// The ending's pictures, put into the picture pair by its builder.
bool PutDemoEndingPictures(ArchivePacker& packer, std::string* error);
// The same pictures by number as PNG files; empty when the font cannot be opened.
std::map<int, Bytes> DemoEndingPictures();

// The battle stages' scenery pictures (strips, far layers, skies, props and the stand-in),
// each by its picture number; empty for a number that is none of them.
Bytes DemoStagePicture(int number);
void PutDemoStagePictures(ArchivePacker& packer);
// The pictures the demo animation scripts show (700..713).
void PutDemoAnimationPictures(ArchivePacker& packer);
// The strategy map's effect pictures (four sequences from 9057), by number as PNG files.
std::map<int, Bytes> DemoMapEffectPictures();
void PutDemoMapEffectPictures(ArchivePacker& packer);

// The story scene's frame sheet (64 x 64) and interface sheet (256 x 256) as PNG files; the
// interface sheet is empty when the font cannot be opened.
Bytes AdvFrameSheet();
// The logo, the title's backdrop and its menu sheets.
bool BuildDemoTitlePictures(ArchivePacker& packer, std::string* error);
// The options screen's sheet; it carries the title load screen's backdrop too, so it is put
// after the title's pictures.
bool BuildDemoOptionsPictures(ArchivePacker& packer, std::string* error);
// The scene replay's sheet, thumbnails and the small menus' sheet of the new-game notice.
bool BuildDemoReplayPictures(ArchivePacker& packer, std::string* error);
// The map command menu's popup sheet, list frame, row marks and captions.
bool BuildDemoCommandMenuPictures(ArchivePacker& packer, std::string* error);
// The panels over the map: set-up and squad panel sheets, plates, icons and name sheets.
bool BuildDemoMapPanelPictures(ArchivePacker& packer, std::string* error);
// The command menu's training, release, transfer and replay screens' pictures (after the map
// panels': the character name strips replace plates there).
bool BuildDemoTrainingPictures(ArchivePacker& packer, std::string* error);
// The same pictures by number, encoded; empty (and the error said) when they cannot be drawn.
std::map<int, Bytes> DemoMapPanelPictures(std::string* error);
// The command menu's facility screens: crew names, facility pictures and pages, the screens'
// sheet, the base overview's sheet and the list titles.
bool BuildDemoFacilityScreenPictures(ArchivePacker& packer, std::string* error);
// The same pictures by number, encoded; empty (and the error said) when they cannot be drawn.
std::map<int, Bytes> DemoFacilityScreenPictures(std::string* error);
// The gallery's sheet, two thumbnails and its one wide picture.
bool BuildDemoGalleryPictures(ArchivePacker& packer, std::string* error);
// The music room's sheet and its little player's frames and notes.
bool BuildDemoMusicRoomPictures(ArchivePacker& packer, std::string* error);
// The character status and squad formation screens' pictures.
bool BuildDemoStatusScreenPictures(ArchivePacker& packer, std::string* error);
bool BuildDemoSkillSetupPictures(ArchivePacker& packer, std::string* error);
// The stage result screen's sheet and the best characters' faces.
bool BuildDemoStageResultPictures(ArchivePacker& packer, std::string* error);
// The battle HUD, overlay and portrait pictures, and the battle speech sets.
bool BuildDemoBattleHudPictures(ArchivePacker& packer, std::string* error);
bool BuildDemoBattleSpeech(ArchivePacker& packer, std::string* error);
// The same pictures by number as PNG files; empty when the font cannot be opened.
std::map<int, Bytes> DemoStageResultPictures();
Bytes AdvInterfaceSheet();

// The strategy map's pictures by number: the 72 backdrop tiles, the node-icon sheet, the
// clouds, the map's sprites and the squad markers, as PNG files.
std::map<int, Bytes> DemoMapPictures();

// The path of a demo script source in devkit/data/scripts, found from the source tree.
std::string DemoScriptSource(const char* name);

// Every pair and single file of the demo set, in the order they are written.
const std::vector<DemoPair>& DemoPairs();
// The sound pairs, opened by the sound pools when a sound plays; encoding them takes a while,
// so the data folders that tests make leave them out.
const std::vector<DemoPair>& DemoSoundPairs();
const std::vector<DemoFile>& DemoFiles();

// Writes the whole set into `folder` (which must exist) as dataNN.gd / dataNN.dll and the
// single files.
bool WriteDemoData(const std::string& folder, std::string* error);
// Writes the single files (the record tables) into `folder`.
bool WriteDemoFiles(const std::string& folder, std::string* error);
// Writes the given pairs into `folder`.
bool WriteDemoPairs(const std::string& folder, const std::vector<DemoPair>& pairs,
                    std::string* error);

}  // namespace devkit
