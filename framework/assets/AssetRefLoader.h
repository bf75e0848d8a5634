#pragma once
// Asset references (a catalogue key naming one object template) and a loader that instantiates them in
// order, collecting the new objects in a list. The tasks are asynchronous operations that complete on the
// main loop; a routine can co_await them.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/Addressables.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

// Names one catalogued object template.
struct AssetReference {
  std::string RuntimeKey;
  AssetReference() = default;
  explicit AssetReference(std::string key) : RuntimeKey(std::move(key)) {}
  // Instantiated with no parent, in local placement.
  engine::AsyncOperationHandle<engine::Handle<engine::GameObject>> InstantiateAsync() const {
    return engine::Addressables::InstantiateAsync(RuntimeKey, nullptr);
  }
};

// The list a task fills. Shared, so that it stays valid however long the task runs.
template <class T>
using AssetRefList = std::shared_ptr<std::vector<engine::Handle<T>>>;

class AssetRefLoader {
 public:
  // Instantiates the reference, waits for it and appends the new object to completedObjs as a T (the
  // object itself for GameObject, else its T component; an empty entry when it has none). A failed
  // instantiation fails the task with its message.
  template <class T>
  static engine::AsyncOp CreateAssetAddToList(const AssetReference& reference, AssetRefList<T> completedObjs) {
    return CreateAssetsAddToList<T>({reference}, std::move(completedObjs));
  }

  // The same for every reference, one after another in list order, each waited for before the next starts.
  // The first failure ends the task; objects already made stay in the list.
  template <class T>
  static engine::AsyncOp CreateAssetsAddToList(std::vector<AssetReference> references, AssetRefList<T> completedObjs) {
    auto task = std::make_shared<engine::AsyncOperation>();
    if (!completedObjs) completedObjs = std::make_shared<std::vector<engine::Handle<T>>>();
    Next<T>(std::make_shared<std::vector<AssetReference>>(std::move(references)), 0, std::move(completedObjs), task);
    return task;
  }

 private:
  template <class T>
  static void Next(std::shared_ptr<std::vector<AssetReference>> refs, std::size_t index, AssetRefList<T> list,
                   engine::AsyncOp task) {
    if (index >= refs->size()) {
      task->SetProgress(1);
      task->Succeed();
      return;
    }
    task->SetProgress(static_cast<float>(index) / static_cast<float>(refs->size()));
    auto handle = (*refs)[index].InstantiateAsync();
    handle.Completed([refs, index, list, task](engine::AsyncOperationHandle<engine::Handle<engine::GameObject>> h) {
      if (h.Status() != engine::AsyncStatus::Succeeded) {
        task->Fail(fmt::format("AssetRefLoader: instantiating '{}' failed: {}", (*refs)[index].RuntimeKey,
                               h.OperationException()));
        return;
      }
      engine::GameObject* go = h.Result().get();
      if constexpr (std::is_same_v<T, engine::GameObject>) list->emplace_back(go);
      else list->emplace_back(go ? go->GetComponent<T>() : nullptr);
      Next<T>(refs, index + 1, list, task);
    });
  }
};
