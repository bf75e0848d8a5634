#include "framework/flow/FlowContent.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/Addressables.h"
#include "engine/assets/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/util/Json.h"
#include "framework/flow/GameMain.h"
#include "framework/mainpad/MainPad.h"
#include "framework/mainpad/UIRoot.h"
#include "framework/recognition/ARRecogNode.h"
#include "framework/recognition/ImageTrackingMultiTargetControl.h"
#include "framework/scenekit/SceneParts.h"

namespace fs = std::filesystem;
using namespace engine;
namespace kit = scenekit;

namespace {

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// --- the AR rig ---

//   ArMode              ARController (display, worker thread)
//     ARSession         ARSession
//       CameraDevice    CameraDevice
//       ImageTracker    ImageTracker
//     MultiTarget       ImageTrackingMultiTargetControl (configuration "ArConfig" from the catalogue)
GameObject* BuildArRig(Transform* parent) {
  const kit::ArRig rig = kit::MakeArRig(kArRigTemplate, parent);
  auto* multi = GameObject::Create("MultiTarget", rig.root->transform());
  auto* control = multi->AddComponent<ImageTrackingMultiTargetControl>();
  control->Session = rig.session;
  control->useBundle = true;
  control->bundleName = "ArConfig";
  return rig.root;
}

// --- recognition templates ---

GameObject* BuildRecogTemplate(const ExhibitRow& row, Transform* parent) {
  auto* go = GameObject::Create("ARRecog-" + std::to_string(row.id), parent);
  auto* node = go->AddComponent<ARRecogNode>();
  node->arId = row.id;
  node->arScene = row.scene;
  node->TargetFound.AddPersistentListener([node] { node->FoundAR(); }, node);
  return go;
}

// --- guide screens ---

//   StartScreen-<id>    full-screen backdrop, StartScreen
//     Card
//       Title           the exhibit's title
//       Tip             what the button does
//       ArButton        "开始扫描" (exhibits opened by their picture)  or  GameButton "开始游戏" (games)
GameObject* BuildGuideScreen(const ExhibitRow& row, Transform* parent) {
  // The backdrop takes the pointer: the scene waits behind it.
  auto* root = kit::Backdrop("StartScreen-" + std::to_string(row.id), parent, {0, 0, 0, 0.6f})->gameObject();
  auto* card = kit::Decor("Card", root->transform(), {0, 0}, {900, 600}, {1, 1, 1, 0.95f});
  auto* title = kit::MeshLabel("Title", card->transform(), {0, -90}, {0, 120}, row.title, 56);
  kit::Anchor(title->gameObject(), {0, 1}, {1, 1}, {0, -90}, {0, 120});
  title->setColor({0.1f, 0.1f, 0.1f, 1});

  auto* screen = root->AddComponent<StartScreen>();
  const bool game = row.opener == "guide";
  auto* tip = kit::MeshLabel("Tip", card->transform(), {0, 20}, {0, 80},
                             game ? "点击按钮开始游戏" : "点击按钮后将摄像头对准展品图片", 36);
  kit::Anchor(tip->gameObject(), {0, 0.5f}, {1, 0.5f}, {0, 20}, {0, 80});
  tip->setColor({0.2f, 0.2f, 0.2f, 1});
  auto* button = kit::MakeButton(game ? "GameButton" : "ArButton", card->transform(), {0, 110}, {360, 110},
                                 game ? "开始游戏" : "开始扫描");
  kit::Pin(button->gameObject(), {0.5f, 0});
  if (game) {
    screen->GameId = row.id;
    screen->gameButton = button;
  } else {
    screen->ArId = row.id;
    screen->arButton = button;
  }
  return root;
}

// --- scenes ---

//   GameMain                GameMain (ArMode, mainCamera), kept across scenes
//     Main Camera           Camera, on while scanning
//   UIRoot                  UIRoot, kept across scenes
//     Canvas                overlay canvas drawn over every scene
//       MainPad             MainPad
//         BgPad             background pad
//         ScanPad           scan frame and tip
//         TitlePad / Title  the current exhibit's title
//         Back              MainPad.BackToMain
//         Sound             toggle, MainPad.SoundToggle
//         Last, Next        development builds: GameMain.ChooseLast / ChooseNext
//         Slider            development builds: exhibit chooser, with its Number label and Go button
void BuildInit(const std::vector<ExhibitRow>& rows) {
  // The two kept managers are made through Instance() and moved to the kept objects once built, so they wake
  // there rather than with this scene: the lookup of a manager that wakes with its scene does not see that
  // scene yet (it would make a second, empty manager and drop this one), and a root leaving the scene while
  // the scene wakes its roots makes the next root miss its wake-up.
  auto* flow = GameMain::Instance();
  auto* flowObject = flow->gameObject();
  flow->ArMode = ObjectTemplate{kArRigTemplate, kArRigTemplate};
  auto* camera = kit::MakeCamera("Main Camera", {0, 0, 0}, true, flowObject->transform());
  camera->gameObject()->SetActive(false);
  flow->mainCamera = camera;

  auto* rootObject = UIRoot::Instance()->gameObject();
  auto* canvas = kit::MakeCanvas("Canvas", rootObject->transform(), {0, 0}, 10);

  auto* padObject = kit::Panel("MainPad", canvas->transform());
  auto* pad = padObject->AddComponent<MainPad>();
  auto* padT = padObject->transform();

  pad->BgPad = kit::Backdrop("BgPad", padT, {0.05f, 0.08f, 0.15f, 0.25f}, false, false)->gameObject();

  auto* scan = kit::Panel("ScanPad", padT);
  kit::Decor("Frame", scan->transform(), {0, 0}, {640, 640}, {1, 1, 1, 0.15f});
  auto* scanTip = kit::MeshLabel("Tip", scan->transform(), {0, 120}, {0, 80}, "请将摄像头对准展品图片", 36);
  kit::Anchor(scanTip->gameObject(), {0, 0}, {1, 0}, {0, 120}, {0, 80});
  scan->SetActive(false);
  pad->ScanPad = scan;

  auto* titlePad = kit::Decor("TitlePad", padT, {0, -60}, {0, 120}, {0, 0, 0, 0.5f});
  kit::Anchor(titlePad->gameObject(), {0, 1}, {1, 1}, {0, -60}, {0, 120});
  pad->Title = kit::MeshLabel("Title", titlePad->transform(), {0, 0}, {0, 0}, "AR扫描", 48);
  kit::Stretch(pad->Title->gameObject());
  titlePad->gameObject()->SetActive(false);
  pad->TitlePad = titlePad->gameObject();
  for (const auto& row : rows) {
    if (static_cast<int>(pad->titles.size()) <= row.id) pad->titles.resize(row.id + 1);
    pad->titles[row.id] = row.title;
  }

  auto* back = kit::MakeButton("Back", padT, {80, -60}, {120, 100}, "返回");
  kit::Pin(back->gameObject(), {0, 1});
  back->onClick.AddPersistentListener([pad] { pad->BackToMain(); }, pad);
  auto* sound = kit::MakeToggle("Sound", padT, {-80, -60}, {100, 100}, {0.9f, 0.9f, 0.9f, 1});
  kit::Pin(sound->gameObject(), {1, 1});
  sound->onValueChanged.AddPersistentListener([pad](bool on) { pad->SoundToggle(on); }, pad);

  pad->last = kit::MakeButton("Last", padT, {120, 80}, {180, 100}, "上一个");
  kit::Pin(pad->last->gameObject(), {0, 0});
  pad->last->onClick.AddPersistentListener([] {
    if (auto* g = GameMain::Instance()) g->ChooseLast();
  });
  pad->next = kit::MakeButton("Next", padT, {-120, 80}, {180, 100}, "下一个");
  kit::Pin(pad->next->gameObject(), {1, 0});
  pad->next->onClick.AddPersistentListener([] {
    if (auto* g = GameMain::Instance()) g->ChooseNext();
  });

  auto* slider = kit::MakeSlider("Slider", padT, {0, 80}, {800, 40}, {0.3f, 0.3f, 0.3f, 1});
  kit::Pin(slider->gameObject(), {0.5f, 0});
  pad->number = kit::MeshLabel("Number", slider->transform(), {0, 40}, {160, 60}, "0");
  kit::Pin(pad->number->gameObject(), {0.5f, 1});
  pad->go = kit::MakeButton("Go", slider->transform(), {110, 0}, {160, 80}, "进入");
  kit::Pin(pad->go->gameObject(), {1, 0.5f});
  pad->Slider = slider;

  Object::DontDestroyOnLoad(flowObject);
  Object::DontDestroyOnLoad(rootObject);
}

void RegisterRows(const std::vector<ExhibitRow>& rows) {
  for (const auto& row : rows) {
    Templates::Register("StartScreen-" + std::to_string(row.id),
                        [row](Transform* parent) { return BuildGuideScreen(row, parent); });
    if (row.opener == "picture")
      Templates::Register("ARRecog-" + std::to_string(row.id),
                          [row](Transform* parent) { return BuildRecogTemplate(row, parent); });
  }
}

}  // namespace

std::optional<std::vector<ExhibitRow>> ReadExhibitTable() {
  const fs::path folder = Addressables::ContentFolder();
  auto fail = [&](const std::string& why) -> std::optional<std::vector<ExhibitRow>> {
    Debug::LogError("Exhibit table: " + why);
    return std::nullopt;
  };
  const auto manifestText = ReadFile(folder / Addressables::kManifestName);
  if (!manifestText) return fail("no catalogue in '" + folder.string() + "'");
  std::string error;
  const auto catalogue = Catalogue::Parse(*manifestText, &error);
  if (!catalogue) return fail("the catalogue cannot be read: " + error);
  const CatalogueEntry* entry = catalogue->Find("Exhibits");
  if (!entry || entry->file.empty()) return fail("the catalogue has no entry 'Exhibits'");
  const auto text = ReadFile(folder / entry->file);
  if (!text) return fail("cannot read '" + (folder / entry->file).string() + "'");

  std::vector<ExhibitRow> rows;
  try {
    const Json table = engine::ParseJson(*text);
    for (const Json& r : table.at("exhibits")) {
      ExhibitRow row;
      row.id = engine::JsonGet<int>(r.at("id"));
      row.key = r.at("key").get<std::string>();
      row.title = r.at("title").get<std::string>();
      row.scene = r.at("scene").get<std::string>();
      row.opener = r.at("opener").get<std::string>();
      if (row.id != static_cast<int>(rows.size()))
        return fail("row " + std::to_string(rows.size()) + " has id " + std::to_string(row.id) +
                    "; ids run 0, 1, 2, ... in order");
      rows.push_back(std::move(row));
    }
  } catch (const std::exception& e) {
    return fail("'" + (folder / entry->file).string() + "': " + detail::JsonErrorText(e));
  }
  return rows;
}

void RegisterFlowContent() {
  const std::vector<ExhibitRow> rows = ReadExhibitTable().value_or(std::vector<ExhibitRow>{});
  RegisterRows(rows);
  Templates::Register(kArRigTemplate, [](Transform* parent) { return BuildArRig(parent); });
  SceneManager::RegisterScene("Init", [rows](Scene) { BuildInit(rows); });
  // The scanning scene holds nothing: the rig lives under the flow controller, the pads under the UI root.
  SceneManager::RegisterScene("Empty", [](Scene) {});
}
