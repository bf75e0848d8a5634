#pragma once
// Debug keys: Alt + 1 … 9 set the time scale; Escape (the Android back key) asks the module to quit. The
// module runs inside a host app, so this is the module's own quit request, which the player reports; the
// host's process goes on. One request per press.
#include "engine/core/Behaviour.h"

class TimeControl : public engine::Behaviour {
 public:
  void Update() override;
  std::string TypeName() const override { return "TimeControl"; }

 private:
  bool quitAsked_ = false;
};
