#pragma once
// A 3D object registered by group and index, so that UI elements (ObjectMarkerUISync) and lesson code find
// it: ObjectMarker::GetMark(group, index).
//
// The registry is static: per group, the markers in order of registration. A marker joins its group when
// it wakes and leaves when it is destroyed. When a scene unloads, exactly the markers that are in that scene
// then go (a marker moved to another scene since it registered stays): the late unload of the loading scene
// never takes the markers of the lesson that just arrived. Entries hold weak handles, so a destroyed marker
// reads as absent at once.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class ObjectMarker : public engine::Behaviour {
 public:
  int group = 0;
  // Looked up by value, not by position.
  int index = 0;
  // The marker's point is its world position plus offset.
  engine::Vector3 offset{0, 0, 0};

  // --- registry ---
  // Appends `mark` to the group (a marker already there is not added twice).
  static void Add(int group, ObjectMarker* mark);
  static void Remove(int group, ObjectMarker* mark);
  // The first live marker of the group whose index equals `index`; nullptr when there is none.
  static ObjectMarker* GetMark(int group, int index);
  // The group's live markers in registration order; empty when the group is missing.
  static std::vector<ObjectMarker*> GetMarks(int group);
  static bool HasGroup(int group);
  // Calls `action(position, marker)` for each live marker of the group, in order.
  static void Foreach(int group, const std::function<void(int, ObjectMarker*)>& action);
  // Number of live markers in every group (diagnostics and tests).
  static int Count();

  engine::Vector3 Position() const;
  void SetPosition(const engine::Vector3& pos);

  void Awake() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "ObjectMarker"; }

 private:
  struct Entry {
    engine::Handle<ObjectMarker> marker;
  };
  using Registry = std::map<int, std::vector<Entry>>;
  static Registry& Marks();
  static void Compact(std::vector<Entry>& list);
  static void OnSceneUnloaded(int sceneHandle);
};
