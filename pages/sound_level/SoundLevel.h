#pragma once
// The sound level page: a scenery picture with four sound sources, opened one after another (leaves in the
// wind, a cicada, a car horn, a speaking person). Each press plays the source, shows the sound-wave effect
// at it and slides in a tip with its level in decibels. Between the cicada and the car a noise button opens
// the noise pop, whose close drives the car in; the speaking person ends the page.
//
// Player 2 carries the looping sounds (wind, then cicada) until the horn replaces them; it is given a fixed
// channel in the scene so that each new clip takes over the old loop's channel.
#include <array>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "toolkit/pagekit/ControParent.h"
#include "toolkit/pagekit/PagePieces.h"

class AR_12_Contro : public ControParent {
 public:
  std::string TypeName() const override { return "AR_12_Contro"; }

  engine::Handle<engine::RectTransform> popTitle;        // backdrop; child 0 the card, its child 1 close
  engine::Handle<engine::RectTransform> pop2;            // the noise pop; child 0's child 1 closes it
  engine::Handle<engine::RectTransform> hopPointParent;  // child i is the hot point of source i
  engine::Handle<engine::RectTransform> tips;            // the decibel tip; child 0 its text-mesh label
  engine::Handle<engine::RectTransform> tip2;            // a text-mesh label faded in after the cicada
  engine::Handle<engine::Button> zaoYinBtn;
  engine::Handle<engine::GameObject> particle;
  engine::Handle<engine::GameObject> scenery;
  engine::Handle<engine::GameObject> chan;
  engine::Handle<engine::GameObject> person;  // with an armature playing "newAnimation"
  engine::Handle<engine::GameObject> car;
  engine::Handle<engine::GameObject> chat;

  std::array<std::string, 4> level{"20dB", "100dB", "90dB", "60dB"};

  static constexpr float kTipShown = 348;
  static constexpr float kTipHidden = -500;
  static constexpr float kTitleAlpha = 135 / 255.0f;
  static inline const char* kTipPrefix = "声波分贝数值：";

  void Awake() override;
  void Start() override;

  void PopTitle(bool playBack);
  void UI_Event();
  void ResetUI();
  void HotPointClickEvent(int index);
  void ShowTip(int index, bool wait, float time, float delay);
  void HideTip();
  void ShowTip2();
  void HideTip2();
  void CloudSound();

  engine::Routine Wait(int index, float time);
  engine::Routine WaitBtn();
  engine::Routine WaitCar();
  engine::Routine WaitPerson();

 private:
  engine::Transform* HotPoint(int i) const;
  void CloseNoisePop();

  pagekit::TitlePop title_;
  pagekit::SlidePanel tip_;
};
