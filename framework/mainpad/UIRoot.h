#pragma once
// The persistent UI root: the object under which the main pad lives from "Init" on. No behaviour of its own.
#include <string>

#include "framework/core/SingletonMono.h"

class UIRoot : public SingletonMono<UIRoot> {
 public:
  std::string TypeName() const override { return "UIRoot"; }
};
