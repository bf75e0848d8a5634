#include "framework/assets/AssetRefObjectData.h"

void AssetRefObjectData::Start() {
  _references.push_back(_sqrARef);
  StartCoroutine(LoadAll());
}

engine::Routine AssetRefObjectData::LoadAll() {
  // The task runs on by itself; nothing waits for it.
  AssetRefLoader::CreateAssetsAddToList<engine::GameObject>(_references, _completedObj);
  co_return;
}
