// The scene "Game_33":
//
//   RailCamera                  orthographic, tagged MainCamera: one world unit is one screen pixel, the
//                               origin at the screen's centre, so the UI buttons sit on the junctions
//   Tracks (guiDaoParent)       Track_0 (Display_RailCtr) .. Track_5 (Level_n_RailCtr): rail pieces g1..
//                               (mesh renderers) and the stations
//   Trains_0 .. Trains_5        levelScenes: the tutorial's orange and red, then each level's trains in
//                               table order (a spare with a digit starts where it takes over)
//   Canvas
//     Game33                    Game_33_Contro
//       Display                 the tutorial layer: DisplayLight (Red, Green, Btn), DisplaySquareTip
//                               (Normal, Thrown), Hand, DisplayTip (Label, Icon_0..Icon_2)
//       Level1 .. Level5        each level's switches Switch1.. (Normal, Thrown) and signal Light
//       Time                    the countdown veil; Counts/0..3
//       Title                   title card; its last child StartBtn
//       PopTitle                Game_33_PopTitle: Card, Exit
//       LevelTips               Game_33_LevelTipCtr (raw image): Panel_0..Panel_4, each child 0 Go
//       GameFeild               fail box veil; Box: Restart, Replay
//       Audio1 Audio2 Audio3    click and tip, failure, level won
//     GameEnd                   the end panel
//
// The main pad stays drawn over the game: the title pad along the top 120 px and, in development builds,
// the exhibit chooser along the bottom 180 px. Track, trains and buttons keep between them.
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "exhibits/rail_game/Game_33_Contro.h"
#include "exhibits/rail_game/RailGame.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;

namespace {

// The camera stands at z = -10, so a smaller z is nearer to it: trains are 8 units away, rails 10
// and stations 11. Trains therefore cover the rails, and rails run over the station boxes.
constexpr float kRailZ = 0;
constexpr float kStationZ = 1;
constexpr float kTrainZ = -2;

constexpr Color kOrange{1, 0.55f, 0.1f, 1};
constexpr Color kGreen{0.15f, 0.7f, 0.3f, 1};
constexpr Color kRed{0.9f, 0.2f, 0.2f, 1};
constexpr Color kRail{0.3f, 0.3f, 0.35f, 1};
constexpr Color kSwitchRail{0.95f, 0.7f, 0.1f, 1};

// Matches by prefix, so a spare such as "orange1" gets the colour of the train it takes over from.
// A name that starts with neither "orange" nor "green" comes out red, a misspelt one included.
Color ColourOf(const std::string& train) {
  if (train.rfind("orange", 0) == 0) return kOrange;
  if (train.rfind("green", 0) == 0) return kGreen;
  return kRed;
}
// Mixes 40% of the colour with 60% white, so a station reads as a lighter version of its train.
// The green channel of kGreen, 0.7, becomes 0.6 + 0.4 * 0.7 = 0.88.
Color Pale(Color c) { return {0.6f + 0.4f * c.r, 0.6f + 0.4f * c.g, 0.6f + 0.4f * c.b, 1}; }

struct Piece {  // a switch piece runs from its junction (a)
  const char* name;
  Vector2 a, b;
  bool switchPiece = false;
};
// The start is not a waypoint: arrival number k in the level rules is waypoints[k - 1]. Speed is
// in world units per second, since the train divides distance by it to get the travel time.
struct TrainPlan {
  const char* name;
  Vector2 start;
  std::vector<Vector2> waypoints;
  float speed;
};
struct Station {
  const char* colour;
  Vector2 at;
};
// The order of trains and switches is a contract with the rule tables in RailLevels.cpp. Trains
// become children of their root in this order, as in LevelDef::trains, and switches[0] is the
// switch that a rule calls 1.
struct Plan {
  std::vector<Piece> pieces;
  std::vector<Station> stations;
  std::vector<TrainPlan> trains;  // in table order
  std::vector<Vector2> switches;  // button positions, switch 1 first
  bool signal = false;
  Vector2 light{0, 0};
};

// The track plans. The timings these waypoints and speeds give, with the taps that win each level, are
// what the unit tests and the visits play.
std::vector<Plan> Plans() {
  // Index 0 is the tutorial and index n is level n. Keep the layout between y = -360 and y = 420
  // to stay clear of the two pads. The tightest spots are the level 4 orange station at y = 380,
  // whose 72 high box reaches 416, and the stations at y = -300, which reach down to -336.
  std::vector<Plan> plans(6);
  // Tutorial: orange waits at the signal while red turns off at the switch.
  plans[0] = {{{"g3", {-880, 0}, {0, 0}},
               {"g4", {-850, 250}, {0, 0}},
               {"g1", {0, 0}, {0, -300}, true},
               {"g2", {0, 0}, {300, 0}, true}},
              {{"orange", {300, 0}}, {"red", {0, -300}}},
              {{"orange", {-850, 0}, {{-300, 0}, {300, 0}}, 137.5f},
               {"red", {-850, 250}, {{0, 0}, {0, -300}}, 93.3f}},
              {{0, 120}},
              true,
              {-300, 130}};
  // Switch 1 has to change between the two trains. Green meets it after 380 / 120 = 3.2 s and
  // needs it thrown; orange meets it after 300 / 120 + 600 / 120 = 7.5 s plus one turn and needs
  // it normal. Moving a waypoint or changing a speed shifts this window.
  plans[1] = {{{"g3", {-800, 300}, {-800, 0}},
               {"g8", {-200, 0}, {-800, 0}, true},
               {"g1", {-200, 0}, {-200, 380}, true},
               {"g5", {-200, 0}, {400, 0}},
               {"g4", {400, 0}, {800, 0}, true},
               {"g2", {400, 0}, {400, -250}, true}},
              {{"green", {800, 0}}, {"orange", {400, -250}}},
              {{"orange", {-800, 300}, {{-800, 0}, {-200, 0}, {400, 0}}, 120},
               {"green", {-200, 380}, {{-200, 0}, {400, 0}, {800, 0}}, 120},
               {"orange1", {400, 0}, {{400, -250}}, 120}},
              {{-320, -90}, {520, -100}}};
  // Red reaches switch 1 after 390 / 150 = 2.6 s and green reaches its signal stop at (-580, 100)
  // after 270 / 90 = 3 s. The spares red1 and red2 each start exactly where the previous red train
  // stops, so a handover shows no jump.
  plans[2] = {{{"g9", {-880, 100}, {-580, 100}},
               {"g10", {-300, 100}, {-580, 100}, true},
               {"g2", {-300, 100}, {-300, -290}, true},
               {"g5", {-300, 100}, {300, 100}},
               {"g3", {300, 100}, {300, 330}, true},
               {"g7", {300, 100}, {800, 100}, true},
               {"g8", {300, 330}, {-100, 330}}},
              {{"green", {800, 100}}, {"red", {-100, 330}}},
              {{"red", {-300, -290}, {{-300, 100}, {300, 100}}, 150},
               {"green", {-850, 100}, {{-580, 100}, {300, 100}, {800, 100}}, 90},
               {"red1", {300, 100}, {{300, 330}}, 150},
               {"red2", {300, 330}, {{-100, 330}}, 150}},
              {{-420, 0}, {420, 210}},
              true,
              {-580, 210}};
  // Red stops at (-400, 40) for the signal after 340 / 110 = 3.1 s; green meets switch 1 after 450
  // / 130 = 3.5 s. Red's next leg runs through the junction at (-400, -150) without a waypoint
  // there, so it raises no numbered arrival at that switch.
  plans[3] = {{{"g1", {-850, -150}, {-400, -150}},
               {"g12", {-400, -150}, {150, -150}, true},
               {"g3", {150, -150}, {150, -300}},
               {"g5", {-400, 380}, {-400, 40}},
               {"g6", {-400, 40}, {-400, -150}},
               {"g2", {-400, -150}, {-400, -300}, true},
               {"g7", {-400, -300}, {150, -300}},
               {"g4", {150, -300}, {600, -100}, true},
               {"g13", {150, -300}, {800, -300}, true},
               {"g8", {600, -100}, {600, 250}}},
              {{"red", {800, -300}}, {"green", {600, 250}}},
              {{"red", {-400, 380}, {{-400, 40}, {-400, -300}}, 110},
               {"green", {-850, -150}, {{-400, -150}, {150, -150}, {150, -300}}, 130},
               {"green1", {150, -300}, {{600, -100}}, 130},
               {"red1", {-400, -300}, {{800, -300}}, 160},
               {"green2", {600, -100}, {{600, 250}}, 130}},
              {{-530, -240}, {30, -220}},
              true,
              {-520, 60}};
  // Orange meets switch 1 after 300 / 150 = 2 s, just before red reaches the signal stop after 200
  // / 90 = 2.2 s. Red's last waypoint is the corner at (600, 100), not the station 250 units below
  // it.
  plans[4] = {{{"g1", {-880, 100}, {-650, 100}},
               {"g8", {-400, 100}, {-650, 100}, true},
               {"g2", {-400, 100}, {-400, -200}, true},
               {"g5", {-400, 100}, {200, 100}},
               {"g3", {200, 100}, {200, 380}, true},
               {"g11", {200, 100}, {600, 100}, true},
               {"g6", {600, 100}, {600, -150}}},
              {{"orange", {200, 380}}, {"red", {600, -150}}},
              {{"orange", {-400, -200}, {{-400, 100}, {200, 100}}, 150},
               {"red", {-850, 100}, {{-650, 100}, {200, 100}, {600, 100}}, 90},
               {"orange1", {200, 100}, {{200, 380}}, 150}},
              {{-520, 0}, {320, 210}},
              true,
              {-650, 210}};
  // Waypoints exist only where a rule has to act. Green goes from its signal stop at (650, 50)
  // straight to (0, 50), past the junction at (350, 50), and orange goes from (-850, 50) to (0,
  // 50), past the one at (-350, 50). Adding a waypoint there would renumber the arrivals that
  // follow and break the rule tables.
  plans[5] = {{{"g3", {-850, 330}, {-850, 50}},
               {"g5", {-850, 50}, {-350, 50}},
               {"g6", {-650, -250}, {-350, 50}},
               {"g1", {-350, 50}, {-350, 330}, true},
               {"g7", {-350, 50}, {0, 50}, true},
               {"g4", {0, 50}, {0, -250}, true},
               {"g13", {0, 50}, {350, 50}, true},
               {"g2", {350, 50}, {350, 330}, true},
               {"g14", {350, 50}, {650, 50}, true},
               {"g8", {650, 50}, {880, 50}}},
              {{"green", {-350, 330}}, {"red", {0, -250}}, {"orange", {350, 330}}},
              {{"red", {-650, -250}, {{-350, 50}, {0, 50}, {0, -250}}, 120},
               {"green", {850, 50}, {{650, 50}, {0, 50}, {-350, 50}, {-350, 330}}, 130},
               {"orange", {-850, 330}, {{-850, 50}, {0, 50}, {350, 50}}, 170},
               {"orange1", {350, 50}, {{350, 330}}, 170}},
              {{-470, -40}, {110, -60}, {470, 160}},
              true,
              {650, 160}};
  return plans;
}

// Builds a box around the midpoint and turns it about z to lie along a to b. The length gets 14
// extra, the rail's thickness, so each end reaches 7 past its point and corners close without a
// notch. From (0, 0) to (0, -300) the centre is (0, -150), the angle -90 degrees and the length
// 314.
MeshRenderer* Segment(const std::string& name, Vector2 a, Vector2 b, Color c, Transform* parent) {
  const Vector2 d = b - a;
  const Vector2 mid = (a + b) * 0.5f;
  auto* node = kit::Node(name, parent, {mid.x, mid.y, kRailZ});
  node->transform()->setLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * 180.0f / Mathf::PI});
  return kit::AddBoxShape(node, {glm::length(d) + 14, 14, 1}, c);
}

// A plain piece is one segment. A switch piece starts at its junction: only its first stretch there is the
// piece that the switch draws or hides, the rest of the line stays, so both routes keep their track and
// the junction shows which of them is set.
constexpr float kSwitchStub = 110;
// Returns the part that the caller may hand to a rail set. For a switch piece from (0, 0) to (0,
// -300), the stub ends at (0, -110) and is returned, while the rest down to (0, -300) becomes a
// separate "_line" node. A switch piece of 110 or less is all stub, which also keeps a zero length
// out of the division.
MeshRenderer* RailPiece(const Piece& p, Transform* parent) {
  if (!p.switchPiece) return Segment(p.name, p.a, p.b, kRail, parent);
  const Vector2 d = p.b - p.a;
  const float length = glm::length(d);
  const Vector2 stubEnd = length > kSwitchStub ? p.a + d * (kSwitchStub / length) : p.b;
  if (length > kSwitchStub) Segment(std::string(p.name) + "_line", stubEnd, p.b, kRail, parent);
  return Segment(p.name, p.a, stubEnd, kSwitchRail, parent);
}

// Adds the level's own rail set and fills its fields with the switch stubs. The type is a template
// parameter because the sets have different fields, so each level needs its own instantiation.
template <class RailSet>
void BuildTrack(Transform* track, const Plan& plan) {
  auto* set = track->gameObject()->AddComponent<RailSet>();
  for (const Piece& p : plan.pieces) {
    MeshRenderer* r = RailPiece(p, track);
    // Plain pieces are drawn but not stored, as no switch shows or hides them.
    if (!p.switchPiece) continue;
    const std::string n = p.name;
    // Every switch piece is a field of the rail set of the same name.
    if constexpr (requires { set->g1; }) if (n == "g1") set->g1 = r;
    // The requires test drops the assignment at compile time for a set without that field; a plain
    // runtime test would not compile. A switch piece with a name not listed here would still be
    // drawn but reach no field, so a new name needs its own line.
    if constexpr (requires { set->g2; }) if (n == "g2") set->g2 = r;
    if constexpr (requires { set->g3; }) if (n == "g3") set->g3 = r;
    if constexpr (requires { set->g4; }) if (n == "g4") set->g4 = r;
    if constexpr (requires { set->g7; }) if (n == "g7") set->g7 = r;
    if constexpr (requires { set->g8; }) if (n == "g8") set->g8 = r;
    if constexpr (requires { set->g10; }) if (n == "g10") set->g10 = r;
    if constexpr (requires { set->g11; }) if (n == "g11") set->g11 = r;
    if constexpr (requires { set->g12; }) if (n == "g12") set->g12 = r;
    if constexpr (requires { set->g13; }) if (n == "g13") set->g13 = r;
    if constexpr (requires { set->g14; }) if (n == "g14") set->g14 = r;
  }
  for (const Station& s : plan.stations)
    kit::AddBoxShape(kit::Node(std::string("Station_") + s.colour, track, {s.at.x, s.at.y, kStationZ}), {96, 72, 1},
                     Pale(ColourOf(s.colour)));
}

// One controller serves all trains of the scene. The state names must equal the strings of
// Game_33_TweenTrain::DirName, which PlayAnim passes to the animator. Both turns last
// kTurnSeconds, the same time the train waits before it reports the turn as finished.
std::shared_ptr<AnimatorController> TrainStates() {
  auto c = AnimatorController::Create("Train");
  c->AddState("Stop", "Stop", 1.0f, true);  // the default
  c->AddState("Right", "Right", Game_33_TweenTrain::kTurnSeconds);
  c->AddState("Left", "Left", Game_33_TweenTrain::kTurnSeconds);
  return c;
}

// The node is placed and gets its animator before the train component, because the component's
// Awake looks up the animator and saves the current position as the place to return to on a reset.
Game_33_TweenTrain* BuildTrain(const TrainPlan& t, Transform* root, const std::shared_ptr<AnimatorController>& states) {
  auto* go = kit::Node(t.name, root, {t.start.x, t.start.y, kTrainZ});
  kit::AddBoxShape(go, {58, 40, 1}, ColourOf(t.name));
  kit::AddBoxShape(kit::Node("Cab", go->transform(), {0, 0, -0.5f}), {22, 22, 1}, {1, 1, 1, 1});
  kit::AddAnimator(go, states);
  auto* train = go->AddComponent<Game_33_TweenTrain>();
  // Waypoints get the same z as the train. A different z would pull the train out of its layer
  // while it moves and add to the distance from which the travel time is computed.
  for (Vector2 w : t.waypoints) train->endPos.push_back({w.x, w.y, kTrainZ});
  train->speed = t.speed;
  return train;
}

// Game_33_SquareTip::Awake picks the two labels by child index, normal first and thrown second.
// Swapping these two lines would make the button show the opposite of the switch's position.
Game_33_SquareTip* SwitchButton(const std::string& name, Transform* parent, Vector2 pos) {
  auto* b = kit::Control<Button>(name, parent, pos, {120, 76}, {0.95f, 0.85f, 0.35f, 0.95f});
  kit::Label("Normal", b->transform(), {0, 0}, {120, 76}, "直行", 30)->setColor({0.1f, 0.1f, 0.1f, 1});
  kit::Label("Thrown", b->transform(), {0, 0}, {120, 76}, "变轨", 30)->setColor({0.7f, 0.1f, 0.1f, 1});
  return b->gameObject()->AddComponent<Game_33_SquareTip>();
}

// Game_33_LightBtn::Awake expects red, green and button as children 0, 1 and 2. The button is
// almost transparent and covers the whole 80 by 80 area, so a tap beside the 64 wide lamp still
// counts.
Game_33_LightBtn* Signal(const std::string& name, Transform* parent, Vector2 pos) {
  auto* light = kit::Rect(name, parent, pos, {80, 80});
  kit::Decor("Red", light->transform(), {0, 0}, {64, 64}, kRed);
  kit::Decor("Green", light->transform(), {0, 0}, {64, 64}, {0.2f, 0.85f, 0.3f, 1});
  kit::Control<Button>("Btn", light->transform(), {0, 0}, {80, 80}, {0, 0, 0, 0.08f});
  return light->AddComponent<Game_33_LightBtn>();
}

// Builds the world first, then the UI under an inactive root, and activates both at the very end.
// Components that read their fields on waking would otherwise run before those fields are set.
void BuildScene(Scene) {
  auto* cam = kit::MakeCamera("RailCamera", {0, 0, -10});
  cam->setOrthographic(true);
  // This is half of the view's height: y runs from -540 to 540, 1080 units in all.
  cam->setOrthographicSize(540);
  cam->setClearFlags(CameraClearFlags::SolidColor);
  cam->setBackgroundColor({0.86f, 0.9f, 0.84f, 1});

  const std::vector<Plan> plans = Plans();
  // Inactive while built: each rail set wakes with its pieces in place and draws its normal routes.
  auto* tracks = kit::Node("Tracks", nullptr, {0, 0, 0}, false);
  const auto states = TrainStates();
  std::vector<GameObject*> trainRoots;
  // Counts from 0 to include the tutorial. Plans() returns six entries, so kLevels must not exceed
  // 5 unless a plan, a rail set and a case below are added.
  for (int i = 0; i <= Game_33_Contro::kLevels; ++i) {
    Transform* track = kit::Node("Track_" + std::to_string(i), tracks->transform(), {0, 0, 0})->transform();
    // The rail set is a template argument and has to be known at compile time, hence one case for
    // each track instead of a lookup by i.
    switch (i) {
      case 0: BuildTrack<Display_RailCtr>(track, plans[0]); break;
      case 1: BuildTrack<Level_1_RailCtr>(track, plans[1]); break;
      case 2: BuildTrack<Level_2_RailCtr>(track, plans[2]); break;
      case 3: BuildTrack<Level_3_RailCtr>(track, plans[3]); break;
      case 4: BuildTrack<Level_4_RailCtr>(track, plans[4]); break;
      case 5: BuildTrack<Level_5_RailCtr>(track, plans[5]); break;
    }
    // The train roots sit at the origin with no parent, so the plan's coordinates are world
    // positions, which is what the trains' tweens use. They are pushed in index order, so
    // trainRoots[n] belongs to level n.
    auto* root = kit::Node("Trains_" + std::to_string(i), nullptr, {0, 0, 0});
    for (const TrainPlan& t : plans[i].trains) BuildTrain(t, root->transform(), states);
    trainRoots.push_back(root);
  }

  auto* canvas = kit::MakeCanvas();
  // Created inactive, so that the controller and the widgets below wake after their references are
  // filled in.
  auto* root = kit::Panel("Game33", canvas->transform(), false);
  auto* c = root->AddComponent<Game_33_Contro>();
  Transform* R = root->transform();
  c->guiDaoParent = tracks->transform();
  for (GameObject* r : trainRoots) c->levelScenes.emplace_back(r);
  // Child 0 is orange and child 1 is red, from the order in plans[0].
  for (int i = 0; i < 2; ++i) c->display.emplace_back(trainRoots[0]->transform()->GetChild(i)->GetComponent<Game_33_TweenTrain>());

  // --- tutorial layer ---
  auto* tutorial = kit::Panel("Display", R);
  c->displayLight = Signal("DisplayLight", tutorial->transform(), plans[0].light);
  c->displaySquareTip = SwitchButton("DisplaySquareTip", tutorial->transform(), plans[0].switches[0]);
  auto* hand = kit::Decor("Hand", tutorial->transform(), {0, 0}, {70, 90}, {1, 0.85f, 0.7f, 0.95f}, false);
  kit::Label("Text", hand->transform(), {0, 0}, {70, 90}, "点", 40)->setColor({0.3f, 0.2f, 0.1f, 1});
  c->hand = dynamic_cast<RectTransform*>(hand->transform());
  auto* bar = kit::SlideBar("DisplayTip", tutorial->transform(), {0.5f, 0}, {0, -200}, {1500, 170},
                            {0.1f, 0.15f, 0.3f, 0.85f});
  auto* barRect = dynamic_cast<RectTransform*>(bar->transform());
  barRect->setPivot({0.5f, 0});
  // The bar's text is child 0 and the icons are added behind it, so fetch it by index before or
  // after but keep it first. Centred at x = 60 and 1300 wide it starts at -590, which leaves 20
  // units to the icons, whose right edge is at -660 + 50 = -610.
  if (auto* label = bar->transform()->GetChild(0)->GetComponent<TextMeshLabel>()) {
    label->setFontSize(34);
    label->setColor(kit::kWhite);
    kit::Place(label->gameObject(), {60, 0}, {1300, 160});
  }
  const char* icons[] = {"灯", "轨", "站"};
  const Color iconColours[] = {kRed, {0.95f, 0.85f, 0.35f, 1}, kGreen};
  // All three icons share one position and would overlap if shown together. Their order is lamp,
  // track, station.
  for (int i = 0; i < 3; ++i) {
    auto* icon = kit::Decor("Icon_" + std::to_string(i), bar->transform(), {-660, 0}, {100, 100}, iconColours[i], false);
    kit::Label("Text", icon->transform(), {0, 0}, {100, 100}, icons[i], 48);
  }
  c->displayTip = barRect;

  // --- level layers ---
  std::vector<Handle<Game_33_SquareTip>>* tips[] = {&c->level_1_SquareTip, &c->level_2_SquareTip,
                                                    &c->level_3_SquareTip, &c->level_4_SquareTip,
                                                    &c->level_5_SquareTip};
  // Level 1 has no signal, so its entry is null. The plan.signal test in the loop below is what
  // keeps it from being dereferenced; setting signal in plans[1] needs a light field here as well.
  Handle<Game_33_LightBtn>* lights[] = {nullptr, &c->level_2_Light, &c->level_3_Light, &c->level_4_Light,
                                        &c->level_5_Light};
  Handle<Transform>* layers[] = {&c->level1, &c->level2, &c->level3, &c->level4, &c->level5};
  for (int n = 1; n <= Game_33_Contro::kLevels; ++n) {
    // Level 1's layer is the one that starts active.
    auto* layer = kit::Panel("Level" + std::to_string(n), R, n == 1);
    *layers[n - 1] = layer->transform();
    const Plan& plan = plans[n];
    // Buttons are appended in plan order, so the element at index k is switch k + 1.
    for (int k = 0; k < static_cast<int>(plan.switches.size()); ++k)
      tips[n - 1]->emplace_back(SwitchButton("Switch" + std::to_string(k + 1), layer->transform(), plan.switches[k]));
    if (plan.signal) *lights[n - 1] = Signal("Light", layer->transform(), plan.light);
    kit::Label("Name", layer->transform(), {-780, 370}, {300, 60}, "第" + std::to_string(n) + "关", 40)
        ->setColor({0.15f, 0.15f, 0.15f, 1});
  }

  // --- countdown ---
  auto* time = kit::Backdrop("Time", R, {0, 0, 0, 0.7f}, false, false);
  auto* counts = kit::Rect("Counts", time->transform(), {0, 60}, {300, 300});
  // Child k shows the number k, and child 0 shows the word for departure in place of a zero.
  // Building them in ascending order keeps the child index equal to the count. All start hidden.
  for (int k = 0; k <= 3; ++k) {
    auto* label = kit::MeshLabel(std::to_string(k), counts->transform(), {0, 0}, {300, 300},
                                 k == 0 ? "出发！" : std::to_string(k), k == 0 ? 120.0f : 200.0f);
    label->setColor(kit::kWhite);
    label->gameObject()->SetActive(false);
  }
  c->time = time->transform();

  // --- title ---
  auto* title = kit::Backdrop("Title", R, {0.12f, 0.22f, 0.38f, 1});
  kit::MeshLabel("Name", title->transform(), {0, 170}, {1200, 160}, "铁路信号", 110)->setColor(kit::kWhite);
  kit::MeshLabel("Intro", title->transform(), {0, 20}, {1300, 100}, "扳动道岔、控制红绿灯，让每列高铁安全到达同色车站",
                 40)->setColor({0.85f, 0.9f, 1, 1});
  kit::MakeButton("StartBtn", title->transform(), {0, -170}, {320, 120}, "开始游戏", {0.95f, 0.55f, 0.15f, 1});
  c->title = title->transform();

  // --- intro pop-up ---
  auto* popBg = kit::Backdrop("PopTitle", R, kit::kClear);
  auto* pop = popBg->gameObject()->AddComponent<Game_33_PopTitle>();
  auto* card = kit::Picture("Card", popBg->transform(), {0, 0}, {1100, 600}, {1, 1, 0.95f, 0.97f});
  kit::Label("Text", card->transform(), {0, 80}, {980, 360},
             "铁路上的高铁要按颜色开进自己的车站。红绿灯让高铁停下或前进，道岔决定它直行还是转弯。先看一遍演示吧！", 38)
      ->setColor({0.15f, 0.15f, 0.15f, 1});
  pop->exit = kit::MakeButton("Exit", card->transform(), {0, -200}, {300, 100}, "看演示");

  // --- level panels ---
  auto* tipsRoot = kit::Panel("LevelTips", R);
  auto* veil = tipsRoot->AddComponent<RawImage>();
  veil->setColor({0.08f, 0.12f, 0.22f, 1});
  auto* tipCtr = tipsRoot->AddComponent<Game_33_LevelTipCtr>();
  // Panel i leads into level i + 1 and reports what was just finished: panel 0 follows the
  // tutorial, panel 4 announces that level 4 is passed and starts level 5. Finishing level 5 has
  // no panel here, as its rules use GameWon and the end panel.
  for (int i = 0; i < Game_33_Contro::kLevels; ++i) {
    auto* panel = kit::Rect("Panel_" + std::to_string(i), tipsRoot->transform(), {0, 0}, {1000, 560});
    // Built before the text so that the button is child 0 of its panel.
    kit::MakeButton("Go", panel->transform(), {0, -160}, {320, 110}, "开始第" + std::to_string(i + 1) + "关",
                    {0.95f, 0.55f, 0.15f, 1});
    kit::AddImage(panel, {1, 1, 0.95f, 0.97f}, false);
    const std::string text = i == 0 ? "演示结束，开始闯关吧！" : "第" + std::to_string(i) + "关通过！";
    kit::MeshLabel("Text", panel->transform(), {0, 90}, {900, 160}, text, 56)->setColor({0.15f, 0.15f, 0.15f, 1});
  }

  // --- fail box ---
  auto* fail = kit::Backdrop("GameFeild", R, {0, 0, 0, 0}, true, false);
  auto* box = kit::Picture("Box", fail->transform(), {0, 0}, {900, 500}, {1, 1, 1, 0.97f});
  kit::MakeButton("Restart", box->transform(), {-200, -140}, {300, 100}, "重新开始");
  kit::MakeButton("Replay", box->transform(), {200, -140}, {300, 100}, "再试一次", {0.95f, 0.55f, 0.15f, 1});
  kit::MeshLabel("Text", box->transform(), {0, 80}, {800, 140}, "哎呀，高铁出事故了！", 56)->setColor(kRed);
  c->gameFeild = fail->transform();

  c->audioPlay1 = kit::Sound("Audio1", R, TrackType::Sound, "点击");
  c->audioPlay2 = kit::Sound("Audio2", R, TrackType::Sound, "游戏失败");
  // The node is called Audio3, but it fills the audioPlay2 field of the level panels' component.
  // The controller's own audioPlay2, set just above, is the failure sound.
  tipCtr->audioPlay2 = kit::Sound("Audio3", R, TrackType::Sound, "游戏胜利");

  // The end panel gets its own two sources, though they name the same clips as Audio1 and Audio3.
  auto* endClick = kit::Sound("EndClick", R, TrackType::Sound, "点击");
  auto* endVictory = kit::Sound("EndVictory", R, TrackType::Sound, "游戏胜利");
  kit::EndPanel(canvas->transform(), "五关全部通过，你是优秀的调度员！", endClick, endVictory);
  // The tracks go first, so the rail sets are awake, with their stubs assigned, by the time the
  // controller wakes. Both calls must stay behind the last field assignment.
  tracks->SetActive(true);
  root->SetActive(true);
}

}  // namespace

// Passes the builder function, not a finished scene, so registration has to come before the scene
// is opened by name.
void RegisterRailGame() { SceneManager::RegisterScene(rail_game::kSceneName, BuildScene); }
