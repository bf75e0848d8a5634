#pragma once
// Stops an AR rig for good: its display and worker thread (the rig's ARController) and its session's frame
// path are disposed, then the rig is deactivated. The flow's own rig is destroyed afterwards; a scene's own
// rig stays in its scene, stopped, until the scene unloads.
namespace engine {
class GameObject;
}

void DisposeArRig(engine::GameObject* rig);
