/*
 * Registers the module's content with the engine by calling one registration function per content
 * folder, and names the scene the module starts in. RegisterAllContent is a plain sequence of
 * free-function calls: control goes straight through the list, each header above supplies one of
 * the functions, and no state is kept here between calls. A new content folder therefore needs
 * both an include and a call in the list; with the include alone its scenes and templates stay
 * unregistered.
 */
#include "player/ContentRegistry.h"

#include "exhibits/calorie_burn/CalorieBurnGame.h"
#include "exhibits/carousel/CarouselGame.h"
#include "exhibits/lantern_jet/LanternJetExhibit.h"
#include "exhibits/mobius_strip/MobiusStripExhibit.h"
#include "exhibits/travel_time/TravelTimeGame.h"
#include "exhibits/windmill/WindmillExhibit.h"
#include "exhibits/golden_section/GoldenSectionExhibit.h"
#include "exhibits/deep_sea/DeepSeaExhibit.h"
#include "exhibits/eye_structure/EyeStructureExhibit.h"
#include "exhibits/sound_media/SoundMediaExhibit.h"
#include "exhibits/garbage_sorting/GarbageSortingExhibit.h"
#include "exhibits/hydrogen_rocket/HydrogenRocketExhibit.h"
#include "exhibits/rail_game/RailGame.h"
#include "exhibits/engine_quest/EngineQuestExhibit.h"
#include "exhibits/ski_training/SkiTrainingExhibit.h"
#include "framework/boot/BootContent.h"
#include "framework/flow/FlowContent.h"
#include "framework/scenes/SceneSwitchingContent.h"
#include "lessons/iron_making/IronMakingLesson.h"
#include "pages/doppler_effect/DopplerEffectPage.h"
#include "pages/flower_clock/FlowerClockPage.h"
#include "pages/geomagnetic_field/GeomagneticFieldPage.h"
#include "pages/water_lifter/WaterLifterPage.h"
#include "pages/sound_level/SoundLevelPage.h"
#include "pages/wind_intensity/WindIntensityPage.h"
#include "pages/flight/FlightPage.h"
#include "pages/earth_interior/EarthInteriorPage.h"
#include "pages/senses_brain/SensesBrainPage.h"
#include "pages/robot_assembly/RobotAssemblyPage.h"
#include "player/CheckScene.h"
#include "lessons/insects/InsectLesson.h"
#include "lessons/hearing_game/HearingGame.h"
#include "lessons/reveal_match/RevealMatchLesson.h"
#include "lessons/four_operations/FourOperationsLesson.h"
#include "lessons/train/TrainLesson.h"
#include "lessons/dna/DnaLesson.h"
#include "lessons/assemble_spin/AssembleSpinLesson.h"
#include "exhibits/space_station/SpaceStationExhibit.h"

namespace museum {

// The one place that names every content folder's registration.
void RegisterAllContent() {
  // The calls run in the order written and hand back no result, so a registration that goes wrong
  // cannot be noticed here. Since each function is called by name, one that is declared but never
  // defined stops the build at link time instead of leaving its content absent at run time.
  RegisterBootContent();
  RegisterSceneSwitchingContent();
  RegisterFlowContent();
  RegisterIronMakingLesson();
  RegisterFlowerClockPage();
  RegisterWaterLifterPage();
  RegisterGeomagneticFieldPage();
  RegisterDopplerEffectPage();
  RegisterSoundLevelPage();
  RegisterWindIntensityPage();
  RegisterFlightPage();
  RegisterWindmillExhibit();
  RegisterTravelTimeGame();
  RegisterCalorieBurnGame();
  RegisterCarouselGame();
  RegisterLanternJetExhibit();
  RegisterGoldenSectionExhibit();
  RegisterMobiusStripExhibit();
  RegisterDeepSeaExhibit();
  RegisterEyeStructureExhibit();
  RegisterSoundMediaExhibit();
  RegisterGarbageSortingExhibit();
  RegisterEarthInteriorPage();
  RegisterHydrogenRocketExhibit();
  RegisterRailGame();
  RegisterSensesBrainPage();
  RegisterRobotAssemblyPage();
  RegisterEngineQuestExhibit();
  RegisterSkiTrainingExhibit();
  RegisterDnaLesson();
  RegisterAssembleSpinLesson();
  RegisterSpaceStationExhibit();
  RegisterInsectLesson();
  RegisterHearingGame();
  RegisterRevealMatchLesson();
  RegisterFourOperationsLesson();
  RegisterTrainLesson();
  // Comes from the player's own CheckScene.h, not from a content folder.
  RegisterPlayerCheckScene();
}

// Gives just the name; nothing here loads the scene or checks that it is registered.
std::string FirstScene() { return "Boot"; }

}  // namespace museum
