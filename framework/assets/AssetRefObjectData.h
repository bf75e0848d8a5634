#pragma once
// Instantiates its references on its first frame and collects the new objects.
#include <vector>

#include "engine/core/Behaviour.h"
#include "framework/assets/AssetRefLoader.h"

class AssetRefObjectData : public engine::Behaviour {
 public:
  AssetReference _sqrARef;
  std::vector<AssetReference> _references;
  AssetRefList<engine::GameObject> _completedObj = std::make_shared<std::vector<engine::Handle<engine::GameObject>>>();

  void Start() override;
  std::string TypeName() const override { return "AssetRefObjectData"; }

 private:
  engine::Routine LoadAll();
};
