/*
 * Runs a round of the calorie game as a chain in which each tween's completion starts the next
 * stage. ChoseAction records the exercise, and ClickQueding turns the two choices into minutes and
 * a bar duration; once the result page has faded in, the bar fills, and its end calls Finished,
 * which builds the sentence. The food comes from the strip: DragButtonItem keeps
 * DragButtons::foodIndex current while the strip moves, and only the release copies it to the
 * manager. ClickChongwan resets the pages and the bar for another round.
 */
#include "exhibits/calorie_burn/Game20Manager.h"

#include <charconv>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Selectable.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;

namespace {
// The exercise order is shared by kStates, by the rows of kMinutes and by the actions and bes
// arrays; ChoseAction also relies on index 1 being swimming. Reorder them together.
constexpr const char* kActions[] = {"跑步", "游泳", "跳绳", "跳舞"};
constexpr const char* kStates[] = {"pao", "youyong", "tiaoshen", "taowu"};
constexpr const char* kFoodsText[] = {"1罐150g的爆米花", "1罐330ml的可乐", "1块100g 的巧克力",
                                      "1个200g的汉堡包", "1根200g的胡萝卜", "1个300g的苹果"};

void SetActive(const Handle<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

const char* Game20Manager::ActionText(int index) {
  return index >= 0 && index < kExercises ? kActions[index] : "";
}
const char* Game20Manager::FoodText(int index) { return index >= 0 && index < kFoods ? kFoodsText[index] : ""; }

void Game20Manager::ChoseAction(int index) {
  if (index < 0 || index >= kExercises) return;
  if (renwu) {
    Transform* t = renwu->transform();
    Vector3 pos{0, 0, 0}, euler{0, 0, 0};
    // Only swimming takes its pose from t2; the other exercises return the character to the local
    // origin, which also undoes an earlier swimming pose.
    if (index == 1 && t2) {
      pos = t2->localPosition();
      euler = t2->localEulerAngles();
    }
    tw::DOLocalMove(t, pos, 0.25f);
    tw::DOLocalRotate(t, euler, 0.25f);
    renwu->Play(kStates[index]);
  }
  action = kActions[index];
  for (auto& b : bes)
    if (b) b->setEnabled(false);
  if (bes[index]) bes[index]->setEnabled(true);
  actionIndex = index;
  // Speed 0 holds the character still in the state just chosen until ClickQueding's fade has ended
  // and sets the speed to 1.
  if (renwu) renwu->setSpeed(0);
}

void Game20Manager::ClickQueding() {
  // Without an exercise the sentence would name none; the visitor must pick one first.
  if (action.empty()) return;
  if (foodIndex >= 0 && foodIndex < kFoods) food = kFoodsText[foodIndex];
  for (auto& f : foods) SetActive(f, false);
  for (auto& a : actions) SetActive(a, false);
  SetActive(actions[actionIndex], true);
  if (foodIndex >= 0 && foodIndex < kFoods) SetActive(foods[foodIndex], true);
  // Swimming (row 1) and the hamburger (column 3) give 60 minutes, and 60 * 0.15 makes the bar
  // fill for 9 seconds.
  const int minutes = kMinutes[actionIndex][foodIndex >= 0 && foodIndex < kFoods ? foodIndex : 0];
  time_t = std::to_string(minutes);
  time = static_cast<float>(minutes) * 0.15f;

  if (main) main->gameObject()->SetActive(false);
  if (!result) return;
  result->setAlpha(0);
  result->gameObject()->SetActive(true);
  // The tweens may still be running when this component is destroyed, so their callbacks hold a
  // handle and test it before use.
  Handle<Game20Manager> self(this);
  tw::DOFade(result.get(), 1, 0.25f).OnComplete([self] {
    if (!self) return;
    if (self->yundongzhong) self->yundongzhong->Play();
    if (self->bgm) self->bgm->Pause();
    if (self->renwu) self->renwu->setSpeed(1);
    if (!self->jindu) return;
    tw::DOFillAmount(self->jindu.get(), 1, self->time).SetEase(tw::Ease::Linear).OnComplete([self] {
      if (self) self->Finished();
    });
  });
}

void Game20Manager::Finished() {
  if (yundongzhong) yundongzhong->Pause();
  if (bgm) bgm->Play();
  if (renwu) renwu->setSpeed(0);
  if (yundongwancheng) yundongwancheng->Play();
  if (!wenzi) return;
  Transform* t = wenzi->transform();
  Vector3 p = t->localPosition();
  // A previous round left the text opaque at y 400, so both are put back before it fades in and
  // rises again.
  t->setLocalPosition({p.x, 0, p.z});
  wenzi->setColor({1, 1, 1, 0});
  wenzi->setText("你需要" + action + "约" + time_t + "分钟才能消耗掉" + food + "的热量");
  wenzi->gameObject()->SetActive(true);
  Handle<Game20Manager> self(this);
  tw::DOFade(wenzi.get(), 1, 0.25f).OnComplete([self] {
    if (!self || !self->wenzi) return;
    tw::DOLocalMoveY(self->wenzi->transform(), 400, 0.5f).OnComplete([self] {
      if (!self) return;
      SetActive(self->wancheng, true);
      SetActive(self->chongwan, true);
    });
  });
}

void Game20Manager::ClickChongwan() {
  SetActive(wancheng, false);
  SetActive(chongwan, false);
  if (wenzi) wenzi->gameObject()->SetActive(false);
  if (result) result->gameObject()->SetActive(false);
  // The fill tween runs from the current amount to 1, so without this reset a second round would
  // have nothing to fill.
  if (jindu) jindu->setFillAmount(0);
  if (!main) return;
  main->setAlpha(0);
  main->gameObject()->SetActive(true);
  tw::DOFade(main.get(), 1, 0.25f);
}

void Game20Manager::ClickWancheng() {
  if (auto* end = Kem::Game_End::Instance()) end->Open();
  else Debug::LogError("Game20Manager: the scene has no end panel");
}

void Game20Manager::ShowPop() {
  if (!pop || !target) return;
  // A pop-up hidden earlier comes back opaque, so that it can be shown more than once.
  pop->gameObject()->SetActive(true);
  pop->setAlpha(1);
  Handle<Game20Manager> self(this);
  tw::DOMove(pop->transform(), target->position(), 0.5f).OnComplete([self] {
    if (!self || !self->pop) return;
    Transform* button = self->pop->transform()->GetChild(1);
    if (auto* b = button ? button->GetComponent<Button>() : nullptr) b->setInteractable(true);
  });
}

void Game20Manager::HidePop() {
  if (!pop) return;
  Handle<Game20Manager> self(this);
  tw::DOFade(pop.get(), 0, 0.25f).OnComplete([self] {
    if (self && self->pop) self->pop->gameObject()->SetActive(false);
  });
}

// --- the food strip ---

void DragButtons::OnBeginDrag(PointerEventData&) {
  for (auto& item : allItem)
    if (item) tw::DOFade(item.get(), 0.25f, 0.15f);
}

void DragButtons::OnDrag(PointerEventData& e) {
  Vector3 p = transform()->localPosition();
  transform()->setLocalPosition({p.x + e.delta.x, p.y, p.z});
}

void DragButtons::OnEndDrag(PointerEventData&) {
  if (foodIndex < 0 || foodIndex >= Game20Manager::kFoods) return;
  if (auto& item = allItem[foodIndex]) {
    // allItem keeps its own order, so moving the object among its siblings does not change which
    // food an index means.
    item->transform()->SetSiblingIndex(Game20Manager::kFoods - 1);
    tw::DOFade(item.get(), 1, 0.25f);
  }
  // The strip's resting places lie 306 apart: food 0 at 750, food 2 at 138, food 5 at -780.
  tw::DOLocalMoveX(transform(), Game20Manager::StripX(foodIndex), 0.25f);
  if (g2m) g2m->foodIndex = foodIndex;
}

void DragButtonItem::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !dbs) return;
  const std::string& name = other->gameObject()->name();
  int index = -1;
  // The whole name must be a number: "3" gives 3, while "3a" leaves a character over, "food" fails
  // to parse and "6" is out of range.
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
  if (ec != std::errc() || end != name.data() + name.size() || index < 0 || index >= Game20Manager::kFoods) return;
  dbs->foodIndex = index;
}

// --- highlights and layout ---

// The icon goes inactive with its page; an animator out of the hierarchy takes no state.
void ButtonEfect::OnEnable() {
  if (icon && icon->gameObject()->activeInHierarchy()) icon->Play("blink");
}

void ButtonEfect::OnDisable() {
  if (icon && icon->gameObject()->activeInHierarchy()) icon->Play("New State");
}

void ButtonEfect::Update() {
  // Scaling by the frame time keeps the pace independent of the frame rate; at speed 90 a full
  // turn takes 4 seconds.
  if (quan) quan->Rotate({0, 0, -speed * Time::deltaTime()}, Space::Self);
}

void ScrollItem::Update() {
  // The comparison is exact, so the target's scale has to reach 1 itself, not merely come near it.
  if (!state || !target || target->localScale().x != 1.0f) return;
  state = false;
  Vector3 p = transform()->localPosition();
  transform()->setLocalPosition({p.x, 0, p.z});
}
