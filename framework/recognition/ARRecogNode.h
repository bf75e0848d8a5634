#pragma once
// What a recognised picture opens: exhibit id and page scene. ARRecogNode sits on a recognition template,
// whose TargetFound list (bound in the template's data) calls FoundAR; RecognizeAR is the plain form that
// scene data calls directly.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"

class ARRecogNode : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "ARRecogNode"; }

  int arId = 0;
  std::string arScene;
  engine::EventList<> TargetFound;
  engine::EventList<> TargetLost;

  // RecognizeArSignal(arId, arScene).
  void FoundAR();
};

class RecognizeAR : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "RecognizeAR"; }

  int arId = 0;
  std::string arScene;

  // RecognizeArSignal(arId, arScene).
  void FoundAR();
};
