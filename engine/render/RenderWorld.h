#pragma once
// Render state that belongs to the current player (internal to engine/render).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Textures.h"

namespace engine::render_detail {

struct LayerEntry {
  int id;
  int order;
  ScreenPainter::Layer fn;
};

struct CameraLayerEntry {
  int id;
  int order;
  ScreenPainter::CameraLayer fn;
};

struct RenderWorld {
  std::vector<Handle<Camera>> cameras;  // enabled cameras, in enable order
  Handle<Camera> painting;              // camera whose background is being painted
  FrameBuffer frame;
  bool painted = false;  // the frame shows the last render step
  std::int64_t paintCount = 0;
  std::vector<LayerEntry> layers;
  std::vector<CameraLayerEntry> cameraLayers;
  int nextLayer = 0;
  std::vector<std::string> pendingCaptures;
  std::vector<std::shared_ptr<RenderTexture>> pool;  // released temporaries
  std::vector<std::weak_ptr<RenderTexture>> lent;     // temporaries in use
  RenderTexture::PoolStats stats;
};

// Paints the frame buffer now.
void PaintFrameNow();
// The render step: the frame now stands for this step's world; painted at once only for pending captures.
void RenderStep();

// The state of the current player; the first call with a new player registers the render step and the
// reset at its shutdown.
RenderWorld& World();

}  // namespace engine::render_detail
