/*
 * Runs a tap-and-catch lesson as a chain of steps started by buttons, taps, a timer and tween
 * ends. A tap picks an insect, Update flies the net to it, Catch carries it off and a card
 * explains it; closing the card marks it caught, and once the whole finish array is set the book
 * sequence runs. The id in chooseIndex links these steps and selects the entry in the text, sound
 * and picture tables. The flag catching blocks taps from a hit until the card closes, while
 * tracing is true just for the net's flight.
 */
#include "lessons/insects/Logic_AR_4.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/lesson/LessonKit.h"

using namespace engine;

namespace {

using scene_refs::SetOn;
using scene_refs::At;

// Alpha 00 lets these two characters take up width without showing, which indents the paragraph.
// Keep this above the content tables: they concatenate it during static initialisation, which runs
// top to bottom within a file.
const std::string kIndent = "<color=#00000000>空格</color>";
constexpr const char* kAnimalLayer = "Animal";
const Vector3 kNetStart{0, 28.4f, 4.9f};
const Vector3 kNetCarryRotation{0, -33.879f, -47};

// "(Clone)" is what an instantiated template adds to its name.
std::string WithoutClone(std::string name) {
  // Repeated suffixes go too: "hudie(Clone)(Clone)" becomes "hudie", which nameMap can then find.
  const std::string clone = "(Clone)";
  for (auto at = name.find(clone); at != std::string::npos; at = name.find(clone)) name.erase(at, clone.size());
  return name;
}

}  // namespace

// An insect's position here is its id, and the other tables, the icons and the book buttons follow
// the same order. The strings also name the scene objects and the viewer's models, so a rename has
// to be made in step with those.
const std::array<std::string, Logic_AR_4::kInsects> Logic_AR_4::nameArray = {
    "zhonghuahuang", "mifeng", "chan", "wenzi", "cangying", "hudie", "qingting"};
const std::array<std::string, Logic_AR_4::kInsects> Logic_AR_4::soundArray = {
    "蚂蚱声音", "蜜蜂嗡嗡", "蝉的叫声", "蚊子嗡嗡", "苍蝇嗡嗡", "", "蜻蜓嘶嘶"};
const std::array<std::string, Logic_AR_4::kInsects> Logic_AR_4::knowledgeNameStrings = {
    "中华剑角蝗", "蜜蜂", "熊蝉", "蚊子", "苍蝇", "大蓝闪蝶", "红蜻蜓"};
const std::array<std::string, Logic_AR_4::kInsects> Logic_AR_4::knowledgeTitleSoundStrings = {
    "发声方式：摩擦式",     "发声方式：翅膀振动式", "发声方式：鼓膜振动式", "发声方式：翅膀振动式",
    "发声方式：翅膀振动式", "无声",                 "发声方式：翅膀振动式"};
const std::array<std::string, Logic_AR_4::kInsects> Logic_AR_4::knowledgeTitleEatStrings = {
    "取食方式：咀嚼式", "取食方式：嚼吸式", "取食方式：刺吸式", "取食方式：刺吸式",
    "取食方式：舐吸式", "取食方式：虹吸式", "取食方式：咀嚼式"};
const std::array<std::string, Logic_AR_4::kInsects> Logic_AR_4::knowledgeContentSoundStrings = {
    kIndent + "蝗虫是由腿节内侧纵脉相摩擦而发声，这时，腿节如“弓”，前翅纵脉如“弦”，两者摩擦后，发出唧唧声。",
    kIndent + "蜜蜂在空着身子飞的时候发出A调音，每秒振动翅膀440次；如果带着蜜飞行，会发出B调音，每秒只振动翅膀330次。",
    kIndent + "蝉的腹部两侧各有一片弹性很强的薄膜叫声鼓，在肌肉的拉扯下它会产生振动。它的腹部还有一个气囊共鸣器，随着声鼓的振动就会共鸣。声鼓外面又有盖，在它的调节下，叫声就变得忽高忽低了。",
    kIndent + "蚊子是通过翅膀的振动来发声的。由于雌性蚊子体型比较大，它们的翅膀振动频率较慢，所以声音比较低沉些，大约450hz左右；相反的，雄性蚊子震动频率就快些，声音就高一些，大约600hz左右。",
    kIndent + "苍蝇飞的时候发出F调音，每秒振动翅膀352次。",
    kIndent + "蝶类一般为每秒振动翅膀7.5～13次，我们人耳听到的声音振频范围为每秒16～20000次，所以我们听不到蝶类翩翩起舞时发出的声音。",
    kIndent + "红蜻蜓拍打翅膀的速度很慢，每秒仅振动翅膀30次，听不到嗡嗡的声音，只能听到嘶嘶的声音。"};
const std::array<std::string, Logic_AR_4::kInsects> Logic_AR_4::knowledgeContentEatStrings = {
    kIndent + "蝗虫能将禾本科植物咀食殆尽。因此，咀嚼式口器的昆虫对作物的危害是很大的。",
    kIndent + "蜂后以蜂王浆为食。雄峰和工蜂以普通的花粉和花蜜为食。",
    kIndent + "蝉像针一样中空的嘴里可以刺入树体，吸食树液。",
    kIndent + "只有雌蚊才吸血，雌蚊必须吸血其卵巢才能发育，繁衍后代。蚊也是通过吸血传播疾病的。",
    kIndent + "苍蝇的食性很杂，香、甜、酸、臭均喜欢，它取食时要吐出嗉囊液来溶解食物，其习惯是边吃、边吐、边拉。在食物较丰富的情况下，苍蝇每分钟要排便4～5 次。",
    kIndent + "大蓝闪蝶用像吸管一样的喙吸食腐烂水果的汁液存活。",
    kIndent + "红蜻蜓一般在池塘或河边飞行捕食飞虫，能大量捕食蚊、蝇等对人有害的昆虫，实为益虫。"};
// Maps an insect id to an index into eatImages, because insects can share a mouthpart picture: ids
// 2 and 3 (chan and wenzi) both give 1 and show the same one.
const std::array<int, Logic_AR_4::kInsects> Logic_AR_4::_eatAnimaIndex = {0, 4, 1, 1, 3, 2, 0};
// Reads nameArray while statics are initialised, so it has to be defined after it.
const std::map<std::string, int> Logic_AR_4::nameMap = [] {
  std::map<std::string, int> m;
  for (int i = 0; i < kInsects; ++i) m.emplace(nameArray[i], i);
  return m;
}();

// The member initialiser leaves zeros, which could be read as channel numbers; the marker has to
// be in place before PauseLoops can run.
Logic_AR_4::Logic_AR_4() { _sounds.fill(LessonKit::kNoChannel); }

// Wraps a step for a tween callback. The handle is looked up when the callback fires, so a tween
// that outlives this object does nothing instead of calling through a dangling pointer.
std::function<void()> Logic_AR_4::Alive(void (Logic_AR_4::*step)()) {
  return [self = Handle<Logic_AR_4>(this), step] {
    if (Logic_AR_4* s = self.get()) (s->*step)();
  };
}

void Logic_AR_4::ClickSound() { LessonKit::ClickSound(); }
void Logic_AR_4::Close() { LessonKit::Close(); }
void Logic_AR_4::Retry() { LessonKit::Retry(); }

bool Logic_AR_4::AllCaught() const {
  for (bool caught : _finishArray)
    if (!caught) return false;
  return true;
}

void Logic_AR_4::Awake() {
  if (gameDescExitBtn) gameDescExitBtn->onClick.AddListener(this, [this] { GameBegin(); });
  if (close) close->onClick.AddListener(this, [this] { Close(); });
  if (retry) retry->onClick.AddListener(this, [this] { Retry(); });
  if (soundBtn) soundBtn->onClick.AddListener(this, [this] { ClickKnowSound(); });
  if (eatBtn) eatBtn->onClick.AddListener(this, [this] { ClickKnowEat(); });
  if (knowledgeClose) knowledgeClose->onClick.AddListener(this, [this] { CloseKnowledge(); });
  for (int i = 0; i < static_cast<int>(bookBtns.size()); ++i)
    if (Button* b = bookBtns[i].get()) b->onClick.AddListener(this, [this, i] { ClickBookPageAnimal(i); });
  if (bookExit) bookExit->onClick.AddListener(this, [this] { EndGame(); });
  // Scale zero keeps the small models unseen on the closed book until ShowBook grows them.
  for (auto& m : bookAnimalModels)
    if (Transform* t = m.get()) t->setLocalScale(Vector3(0));
}

void Logic_AR_4::OnEnable() {
  SetOn(gameDesc.get(), true);
  // Holds back taps while the intro pad is up; GameBegin releases them.
  catching = true;
  // The butterfly's key is empty: it makes no sound and keeps no channel.
  for (int i = 0; i < kInsects; ++i)
    _sounds[i] = soundArray[i].empty() ? LessonKit::kNoChannel : LessonKit::PlaySfx(soundArray[i], true, 0.2f);
  LessonKit::ShowTitlePad(true);
}

void Logic_AR_4::GameBegin() {
  ClickSound();
  SetOn(gameDesc.get(), false);
  catching = false;
  if (tip) tip->Show();
}

// ------------------------------------------------------------------------------------------- the hunt

void Logic_AR_4::Update() {
  if (!catching && Input::GetMouseButtonDown(0)) {
    const Vector3 p = Input::mousePosition();
    TapAt({p.x, p.y});
  }
  if (!tracing) return;
  GameObject* insect = target.get();
  Transform* net = wangzi.get();
  if (!insect || !net) {
    // Nothing left to fly to: back to hunting rather than a net that never lands.
    Debug::LogError("Logic_AR_4: the net or its insect is gone; the catch is dropped");
    tracing = catching = false;
    SetOn(catchPage.get(), false);
    return;
  }
  const Vector3 d = insect->transform()->position() - net->position();
  // The distance is tested before moving, so the net cannot overshoot and LookRotation never gets
  // a zero vector. An insect staying at (-16, -3.5, 24) is about 40.48 from the start; after 80
  // steps of 0.5 about 0.48 is left, and the next check lands the net. The step is per frame, so
  // flight time depends on frame rate.
  if (glm::length(d) < speed) {
    tracing = false;
    Catch();
    return;
  }
  net->setRotation(LookRotation(d));
  net->Translate(net->forward() * speed, Space::World);
}

void Logic_AR_4::TapAt(Vector2 screen) {
  if (catching) return;
  Camera* cam = mainCamera.get();
  if (!cam) return;
  RaycastHit hit;
  if (!Physics::Raycast(cam->ScreenPointToRay(screen), hit, 1000, LayerMask::GetMask(kAnimalLayer))) return;
  GameObject* go = hit.gameObject();
  if (!go) return;
  const std::string name = WithoutClone(go->name());
  Debug::Log("  " + name);
  auto it = nameMap.find(name);
  // Rejects objects that are not insects and insects whose card has already been closed, before
  // any state changes.
  if (it == nameMap.end() || _finishArray[it->second]) return;
  ClickSound();
  target = go;
  chooseName = name;
  // From here Update flies the net, beginning in the same frame as the tap. catching stays true
  // through the flight, the carry and the card.
  catching = tracing = true;
  if (Transform* net = wangzi.get()) {
    // A leftover carry tween would pull the net away from the start pose set next.
    tw::Kill(net);
    net->setPosition(kNetStart);
    net->setRotation(Quaternion(1, 0, 0, 0));
  }
  chooseIndex = it->second;
  SetOn(catchPage.get(), true);
}

void Logic_AR_4::PauseLoops(bool pause) {
  for (int i = 0; i < kInsects; ++i) LessonKit::PauseLoop(_sounds[i], soundArray[i], pause);
}

void Logic_AR_4::Catch() {
  PauseLoops(true);
  // Order matters: everything was paused just above, and now the caught insect's own loop resumes
  // so that it is heard alone beside its card.
  if (chooseIndex >= 0) LessonKit::PauseLoop(_sounds[chooseIndex], soundArray[chooseIndex], false);
  LessonKit::PlaySfx("抓住昆虫");

  Transform* net = wangzi.get();
  GameObject* insect = target.get();
  if (net && insect) {
    const Vector3 p0 = net->localPosition();
    // Points are relative to where the net landed: from (-16, -3.5) it passes (-16, -13.5) and
    // (-36, -23.5) and ends at (-96, -28.5), down and out to the left.
    const std::vector<Vector3> path{{p0.x, p0.y - 10, p0.z}, {p0.x - 20, p0.y - 20, p0.z}, {p0.x - 80, p0.y - 25, p0.z}};
    // As a child of the net the insect travels along with it, so just the net needs tweens.
    insect->transform()->SetParent(net, true);
    tw::DOLocalPath(net, path, 1, tw::PathType::CatmullRom, 10).SetEase(tw::Ease::InQuad);
    tw::DOLocalRotate(net, kNetCarryRotation, 1).OnComplete([h = Handle<GameObject>(insect)] {
      if (GameObject* g = h.get()) g->SetActive(false);
    });
  }
  if (FloatingItem* icon = At(floatingItems, chooseIndex))
    if (Transform* on = icon->transform()->Find("on"))
      if (auto* img = on->gameObject()->GetComponent<Image>()) tw::DOFade(img, 1, 1);
  // The one second matches the carry tweens, so the card opens as the net finishes its path.
  Invoke("ShowKnowledge", 1, [this] { ShowKnowledge(); });
}

// ------------------------------------------------------------------------------------------- the card

void Logic_AR_4::ShowKnowledge() {
  SetOn(catchPage.get(), false);
  if (sketchImage) sketchImage->SetSketch(_sketchGroup, chooseName);
  SetOn(knowledge.get(), true);
  if (auto* audio = SimpleAudioMgr::Instance()) audio->PauseMusic(true);
  // Opening on the sound tab also clears a feeding picture left from the previous insect and fills
  // in the labels.
  ClickKnowSound();
}

void Logic_AR_4::Labels(const std::string& title, const std::string& content) {
  if (chooseIndex < 0 || chooseIndex >= kInsects) return;
  if (knowledgeName) knowledgeName->setText(knowledgeNameStrings[chooseIndex]);
  if (knowledgeTitle) knowledgeTitle->setText(title);
  if (knowledgeContent) knowledgeContent->setText(content);
}

void Logic_AR_4::FadeTabs(Button* dim, Button* lit) {
  if (dim)
    if (auto* g = dim->gameObject()->GetComponent<CanvasGroup>()) tw::DOFade(g, 0.6f, 0.3f);
  if (lit) {
    if (auto* g = lit->gameObject()->GetComponent<CanvasGroup>()) tw::DOFade(g, 1, 0.3f);
    lit->transform()->SetAsLastSibling();
  }
}

void Logic_AR_4::ClickKnowSound() {
  ClickSound();
  for (auto& e : eatImages) SetOn(e.get(), false);
  if (sketchImage) sketchImage->gameObject()->SetActive(true);
  FadeTabs(eatBtn.get(), soundBtn.get());
  if (chooseIndex >= 0 && chooseIndex < kInsects)
    Labels(knowledgeTitleSoundStrings[chooseIndex], knowledgeContentSoundStrings[chooseIndex]);
}

void Logic_AR_4::ClickKnowEat() {
  ClickSound();
  if (chooseIndex >= 0 && chooseIndex < kInsects) {
    // Turns on one picture without hiding the others; that is enough because ClickKnowSound hides
    // them all whenever a card opens.
    if (GameObject* pic = At(eatImages, _eatAnimaIndex[chooseIndex])) pic->SetActive(true);
  }
  if (sketchImage) sketchImage->gameObject()->SetActive(false);
  FadeTabs(soundBtn.get(), eatBtn.get());
  if (chooseIndex >= 0 && chooseIndex < kInsects)
    Labels(knowledgeTitleEatStrings[chooseIndex], knowledgeContentEatStrings[chooseIndex]);
}

void Logic_AR_4::CloseKnowledge() {
  ClickSound();
  // Must be set before CheckBook runs, or the last catch would not open the book.
  if (chooseIndex >= 0 && chooseIndex < kInsects) _finishArray[chooseIndex] = true;
  SetOn(knowledge.get(), false);
  if (FloatingItem* icon = At(floatingItems, chooseIndex)) {
    icon->Stop();
    Transform* t = icon->transform();
    if (book) tw::DOLocalMove(t, book->localPosition(), 0.5f);
    // The book check waits until the icon has shrunk into the book spot. Without an icon there is
    // no tween to wait for, so the other branch checks at once.
    tw::DOScale(t, 0.0f, 0.5f).OnComplete(Alive(&Logic_AR_4::CheckBook));
  } else {
    CheckBook();
  }
  PauseLoops(false);
  if (auto* audio = SimpleAudioMgr::Instance()) audio->PauseMusic(false);
  catching = false;
}

// ------------------------------------------------------------------------------------------- the book

void Logic_AR_4::CheckBook() {
  if (AllCaught()) ShowBook();
}

// Timeline in seconds: 0 to 1 the book moves, grows and turns; 1 to 2 it comes closer; at 2 it
// starts to open while sliding to the centre until 2.5; the models grow until 4.2; after a pause
// the page UI appears at 4.7.
void Logic_AR_4::ShowBook() {
  for (auto& m : bookAnimalModels)
    if (Transform* t = m.get()) t->setLocalScale(Vector3(0));
  SetOn(bookModelBg.get(), true);
  // Syncing has to stop first, since the marker's following of the book spot would compete with
  // the tweens below.
  if (bookModelSync) bookModelSync->isSyncing = false;
  Animator* anim = bookModel.get();
  if (!anim) {
    Debug::LogError("Logic_AR_4: the book model is missing; the book page opens at once");
    ShowBookPage();
    return;
  }
  Transform* b = anim->transform();
  b->setLocalPosition(bookbeginpos0);
  b->setLocalEulerAngles(bookbeginrotation);
  b->setLocalScale(bookbeginscale);
  anim->Play("Idle");

  _bookSequence.Kill();
  auto seq = tw::NewSequence();
  seq.Append(tw::DOLocalMove(b, bookbeginpos1, 1));
  seq.Join(tw::DOScale(b, bookendscale, 1));
  seq.Join(tw::DOLocalRotate(b, bookendrotation, 1));
  seq.Append(tw::DOLocalMove(b, bookendpos0, 1));
  seq.InsertCallback(2, [h = Handle<Animator>(anim)] {
    if (Animator* a = h.get()) a->Play("Open");
  });
  seq.Append(tw::DOLocalMove(b, bookendpos, 0.5f));
  bool first = true;
  for (auto& m : bookAnimalModels) {
    Transform* t = m.get();
    if (!t) continue;
    // The models are built large, so this tiny scale is their full size: a width of 110 becomes
    // 0.22 in the book's units.
    auto grow = tw::DOScale(t, 0.002f, 1.7f);
    // The first live model extends the timeline and the rest join it, so they all grow together.
    if (first) seq.Append(grow);
    else seq.Join(grow);
    first = false;
  }
  // With no model to grow, an equal pause keeps the page UI at 4.7 seconds.
  if (first) seq.AppendInterval(1.7f);
  seq.AppendInterval(0.5f);
  seq.AppendCallback(Alive(&Logic_AR_4::ShowBookPage));
  seq.SetTarget(this);
  _bookSequence = seq;
}

void Logic_AR_4::ShowBookPage() {
  SetOn(bookPage.get(), true);
  if (bookSketchImage) bookSketchImage->gameObject()->SetActive(false);
  LessonKit::PlaySfx("宝书音效");
}

void Logic_AR_4::ClickBookPageAnimal(int i) {
  ClickSound();
  if (i < 0 || i >= kInsects) return;
  chooseBookIndex = i;
  if (SketchImage* view = bookSketchImage.get()) {
    view->SetSketch(_sketchGroup, nameArray[i]);
    view->gameObject()->SetActive(true);
  }
}

void Logic_AR_4::EndGame() {
  ClickSound();
  LessonKit::ShowTitlePad(false);
  HideBook();
  SetOn(bookPage.get(), false);
  SetOn(gameEnd.get(), true);
}

void Logic_AR_4::HideBook() {
  Animator* anim = bookModel.get();
  if (!anim) return;
  // Negative speed with a start at normalised time 1 plays the opening clip backwards from its
  // end, which closes the book.
  anim->setSpeed(-1);
  anim->Play("Open", -1, 1);
  Transform* b = anim->transform();
  // Stops an opening sequence that may still be running, so that two sequences never move the book
  // at once.
  _bookSequence.Kill();
  auto seq = tw::NewSequence();
  seq.Append(tw::DOLocalMove(b, bookendpos0, 1));
  seq.Append(tw::DOLocalMove(b, bookbeginpos0, 1));
  seq.Join(tw::DOScale(b, bookbeginscale, 1));
  seq.Join(tw::DOLocalRotate(b, bookbeginrotation, 1));
  // The book holds its place for 2.2 seconds while it closes, then takes two more to return,
  // ending at about 4.2.
  seq.SetDelay(2.2f);
  seq.OnComplete([self = Handle<Logic_AR_4>(this)] {
    Logic_AR_4* s = self.get();
    if (!s) return;
    if (s->bookModelSync) s->bookModelSync->isSyncing = true;
    if (Animator* a = s->bookModel.get()) {
      // Speed is still -1 from the closing, and Idle would otherwise run backwards.
      a->setSpeed(1);
      a->Play("Idle");
    }
    SetOn(s->bookModelBg.get(), false);
  });
  seq.SetTarget(this);
  _bookSequence = seq;
}
