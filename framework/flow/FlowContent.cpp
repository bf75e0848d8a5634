#include "framework/flow/FlowContent.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/ar/Tracking.h"
#include "engine/assets/Addressables.h"
#include "engine/assets/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/util/Json.h"
#include "framework/flow/GameMain.h"
#include "framework/mainpad/MainPad.h"
#include "framework/mainpad/UIRoot.h"
#include "framework/recognition/ARRecogNode.h"
#include "framework/recognition/ImageTrackingMultiTargetControl.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// --- UI pieces ---

RectTransform* Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size) {
  auto* rt = go->rectTransform();
  rt->setAnchors(anchorMin, anchorMax);
  rt->setAnchoredPosition(pos);
  rt->setSizeDelta(size);
  return rt;
}

GameObject* Stretched(const char* name, Transform* parent) {
  auto* go = GameObject::CreateUI(name, parent);
  Place(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  return go;
}

// A picture that only decorates: it never takes the pointer, so the page scenes below stay usable.
Image* Decor(GameObject* go, Color c) {
  auto* image = go->AddComponent<Image>();
  image->setColor(c);
  image->setRaycastTarget(false);
  return image;
}

TextMeshLabel* Label(const char* name, Transform* parent, const std::string& text, float size) {
  auto* go = Stretched(name, parent);
  auto* label = go->AddComponent<TextMeshLabel>();
  label->setText(text);
  label->setFontSize(size);
  label->setAlignment(TextAnchor::MiddleCenter);
  label->setRaycastTarget(false);
  return label;
}

template <class T>
T* Control(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
  auto* go = GameObject::CreateUI(name, parent);
  Place(go, anchor, anchor, pos, size);
  auto* image = go->AddComponent<Image>();
  image->setColor(c);
  auto* control = go->AddComponent<T>();
  control->setTargetGraphic(image);
  return control;
}

Button* LabelledButton(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       const std::string& text) {
  auto* button = Control<Button>(name, parent, anchor, pos, size, {0.12f, 0.45f, 0.85f, 1});
  Label("Text", button->transform(), text, 32);
  return button;
}

// --- the AR rig ---

//   ArMode              ARController (display, worker thread)
//     ARSession         ARSession
//       CameraDevice    CameraDevice
//       ImageTracker    ImageTracker
//     MultiTarget       ImageTrackingMultiTargetControl (configuration "ArConfig" from the catalogue)
GameObject* BuildArRig(Transform* parent) {
  auto* rig = GameObject::Create(kArRigTemplate, parent);
  rig->AddComponent<ar::ARController>();
  auto* sessionObject = GameObject::Create("ARSession", rig->transform());
  auto* session = sessionObject->AddComponent<ar::ARSession>();
  GameObject::Create("CameraDevice", sessionObject->transform())->AddComponent<ar::CameraDevice>();
  GameObject::Create("ImageTracker", sessionObject->transform())->AddComponent<ar::ImageTracker>();
  auto* multi = GameObject::Create("MultiTarget", rig->transform());
  auto* control = multi->AddComponent<ImageTrackingMultiTargetControl>();
  control->Session = session;
  control->useBundle = true;
  control->bundleName = "ArConfig";
  return rig;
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
  auto* root = GameObject::CreateUI("StartScreen-" + std::to_string(row.id), parent);
  Place(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  root->AddComponent<Image>()->setColor({0, 0, 0, 0.6f});  // takes the pointer: the scene waits behind it
  auto* card = GameObject::CreateUI("Card", root->transform());
  Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 600});
  Decor(card, {1, 1, 1, 0.95f});
  auto* title = Label("Title", card->transform(), row.title, 56);
  Place(title->gameObject(), {0, 1}, {1, 1}, {0, -90}, {0, 120});
  title->setColor({0.1f, 0.1f, 0.1f, 1});

  auto* screen = root->AddComponent<StartScreen>();
  const bool game = row.opener == "guide";
  auto* tip = Label("Tip", card->transform(), game ? "点击按钮开始游戏" : "点击按钮后将摄像头对准展品图片", 36);
  Place(tip->gameObject(), {0, 0.5f}, {1, 0.5f}, {0, 20}, {0, 80});
  tip->setColor({0.2f, 0.2f, 0.2f, 1});
  if (game) {
    screen->GameId = row.id;
    screen->gameButton = LabelledButton("GameButton", card->transform(), {0.5f, 0}, {0, 110}, {360, 110}, "开始游戏");
  } else {
    screen->ArId = row.id;
    screen->arButton = LabelledButton("ArButton", card->transform(), {0.5f, 0}, {0, 110}, {360, 110}, "开始扫描");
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
  auto* cameraObject = GameObject::Create("Main Camera", flowObject->transform());
  cameraObject->setTag("MainCamera");
  auto* camera = cameraObject->AddComponent<Camera>();
  cameraObject->SetActive(false);
  flow->mainCamera = camera;

  auto* rootObject = UIRoot::Instance()->gameObject();
  auto* canvasObject = GameObject::CreateUI("Canvas", rootObject->transform());
  auto* canvas = canvasObject->AddComponent<Canvas>();
  canvas->setSortingOrder(10);

  auto* padObject = Stretched("MainPad", canvasObject->transform());
  auto* pad = padObject->AddComponent<MainPad>();
  auto* padT = padObject->transform();

  auto* bg = Stretched("BgPad", padT);
  Decor(bg, {0.05f, 0.08f, 0.15f, 0.25f});
  bg->SetActive(false);
  pad->BgPad = bg;

  auto* scan = Stretched("ScanPad", padT);
  auto* frame = GameObject::CreateUI("Frame", scan->transform());
  Place(frame, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {640, 640});
  Decor(frame, {1, 1, 1, 0.15f});
  auto* scanTip = Label("Tip", scan->transform(), "请将摄像头对准展品图片", 36);
  Place(scanTip->gameObject(), {0, 0}, {1, 0}, {0, 120}, {0, 80});
  scan->SetActive(false);
  pad->ScanPad = scan;

  auto* titlePad = GameObject::CreateUI("TitlePad", padT);
  Place(titlePad, {0, 1}, {1, 1}, {0, -60}, {0, 120});
  Decor(titlePad, {0, 0, 0, 0.5f});
  pad->Title = Label("Title", titlePad->transform(), "AR扫描", 48);
  titlePad->SetActive(false);
  pad->TitlePad = titlePad;
  for (const auto& row : rows) {
    if (static_cast<int>(pad->titles.size()) <= row.id) pad->titles.resize(row.id + 1);
    pad->titles[row.id] = row.title;
  }

  auto* back = LabelledButton("Back", padT, {0, 1}, {80, -60}, {120, 100}, "返回");
  back->onClick.AddPersistentListener([pad] { pad->BackToMain(); }, pad);
  auto* sound = Control<Toggle>("Sound", padT, {1, 1}, {-80, -60}, {100, 100}, {0.9f, 0.9f, 0.9f, 1});
  auto* soundOn = GameObject::CreateUI("On", sound->transform());
  Place(soundOn, {0.2f, 0.2f}, {0.8f, 0.8f}, {0, 0}, {0, 0});
  sound->setGraphic(Decor(soundOn, {0.12f, 0.45f, 0.85f, 1}));
  sound->SetIsOnWithoutNotify(true);
  sound->onValueChanged.AddPersistentListener([pad](bool on) { pad->SoundToggle(on); }, pad);

  pad->last = LabelledButton("Last", padT, {0, 0}, {120, 80}, {180, 100}, "上一个");
  pad->last->onClick.AddPersistentListener([] {
    if (auto* g = GameMain::Instance()) g->ChooseLast();
  });
  pad->next = LabelledButton("Next", padT, {1, 0}, {-120, 80}, {180, 100}, "下一个");
  pad->next->onClick.AddPersistentListener([] {
    if (auto* g = GameMain::Instance()) g->ChooseNext();
  });

  auto* slider = Control<Slider>("Slider", padT, {0.5f, 0}, {0, 80}, {800, 40}, {0.3f, 0.3f, 0.3f, 1});
  auto* fillArea = Stretched("Fill Area", slider->transform());
  auto* fill = Stretched("Fill", fillArea->transform());
  Decor(fill, {0.12f, 0.45f, 0.85f, 1});
  slider->setFillRect(fill->rectTransform());
  auto* numberObject = GameObject::CreateUI("Number", slider->transform());
  Place(numberObject, {0.5f, 1}, {0.5f, 1}, {0, 40}, {160, 60});
  pad->number = numberObject->AddComponent<TextMeshLabel>();
  pad->number->setText("0");
  pad->number->setAlignment(TextAnchor::MiddleCenter);
  pad->go = LabelledButton("Go", slider->transform(), {1, 0.5f}, {110, 0}, {160, 80}, "进入");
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
