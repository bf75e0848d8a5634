/*
 * Builds a small scene in code and reports what is pressed in it through log lines that begin with
 * "check:". Registration stores a builder; when it runs, it creates the camera, a cube and a
 * canvas, then fills the handles of the CheckPanel on that canvas. The panel's Awake uses those
 * handles without testing them, so they must be assigned before it runs.
 */
#include "player/CheckScene.h"

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "toolkit/scenefx/TimeControl.h"

namespace museum {

namespace {

using namespace engine;

class CheckPanel : public Behaviour {
 public:
  Handle<Button> add, under, close;
  Handle<Toggle> sound;
  Handle<Text> counter;
  Handle<GameObject> popup;
  int count = 0;

  void Awake() override {
    add->onClick.AddListener([this] {
      // The count goes up before it is shown, so the first press gives "1" in both the label and
      // the log.
      counter->setText(std::to_string(++count));
      Debug::Log("check: add " + std::to_string(count));
    });
    // This line in the log means a press got through to the button that the pop-up covers at
    // first.
    under->onClick.AddListener([] { Debug::Log("check: under the pop-up"); });
    close->onClick.AddListener([this] {
      popup->SetActive(false);
      Debug::Log("check: pop-up closed");
    });
    sound->onValueChanged.AddListener([](bool on) { Debug::Log(std::string("check: sound ") + (on ? "on" : "off")); });
  }
  std::string TypeName() const override { return "CheckPanel"; }
};

// A 3D object that answers a tap through the camera that renders it.
class CheckCube : public Behaviour, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override { Debug::Log("check: cube tapped"); }
  std::string TypeName() const override { return "CheckCube"; }
};

GameObject* Box(const char* name, Transform* parent, Vector2 pos, Vector2 size, Color c) {
  auto* go = GameObject::CreateUI(name, parent);
  go->rectTransform()->setSizeDelta(size);
  go->rectTransform()->setAnchoredPosition(pos);
  go->AddComponent<Image>()->setColor(c);
  return go;
}

// Puts the control on the same object as the box's Image, so the coloured rectangle and the
// control share one path.
template <class T>
T* Control(const char* name, Transform* parent, Vector2 pos, Vector2 size, Color c) {
  auto* go = Box(name, parent, pos, size, c);
  return go->AddComponent<T>();
}

}  // namespace

void RegisterPlayerCheckScene() {
  SceneManager::RegisterScene("PlayerCheck", [](Scene) {
    auto* camera = GameObject::Create("Main Camera");
    camera->setTag("MainCamera");
    camera->transform()->setPosition({0, 0, -10});
    camera->AddComponent<Camera>()->setBackgroundColor({0.1f, 0.2f, 0.3f, 1});
    // Left of the screen centre, clear of every UI rectangle.
    auto* cube = GameObject::Create("Cube");
    cube->transform()->setPosition({-2.5f, -2.0f, 0});
    // The cube has no UI rectangle; the collider gives a ray from the camera something to hit.
    cube->AddComponent<BoxCollider>();
    cube->AddComponent<CheckCube>();
    auto* canvasGo = GameObject::CreateUI("Canvas");
    canvasGo->AddComponent<Canvas>();
    auto* root = canvasGo->transform();
    auto* panel = canvasGo->AddComponent<CheckPanel>();
    panel->add = Control<Button>("Add", root, {-400, 200}, {200, 80}, {0.2f, 0.6f, 0.2f, 1});
    auto* label = GameObject::CreateUI("Counter", root);
    label->rectTransform()->setAnchoredPosition({-400, 80});
    panel->counter = label->AddComponent<Text>();
    panel->counter->setText("0");
    // With centred anchors this spans x 200 to 400 and y -40 to 40, wholly inside the pop-up's 0
    // to 600 and -200 to 200.
    panel->under = Control<Button>("Under", root, {300, 0}, {200, 80}, {0.6f, 0.2f, 0.2f, 1});
    panel->sound = Control<Toggle>("Sound", root, {-400, -200}, {80, 80}, {0.9f, 0.9f, 0.2f, 1});
    // The pop-up's backdrop covers the button under it until the pop-up is closed.
    auto* popup = Box("Popup", root, {300, 0}, {600, 400}, {0.1f, 0.1f, 0.3f, 0.9f});
    panel->popup = popup;
    // A child of the pop-up, so it disappears together with it when pressed.
    panel->close = Control<Button>("Close", popup->transform(), {250, 150}, {60, 60}, {1, 1, 1, 1});
    // The debug keys: the back key asks the module to quit, which the player reports and survives.
    GameObject::Create("Debug")->AddComponent<TimeControl>();
  });
}

}  // namespace museum
