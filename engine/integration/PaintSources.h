#pragma once
// What the painters sample: the pixels behind a texture (a Texture2D's own pixels, the device camera
// texture's last frame) and the device camera picture itself. Internal to the integration layer.
#include <memory>

#include "engine/ar/ImageIO.h"
#include "engine/core/Assets.h"
#include "engine/render/FrameBuffer.h"

namespace engine::integration::detail {

struct Sampled {
  TextureView view;
  std::shared_ptr<const void> keep;  // holds the pixels while the view is used
};

// The texture's pixels; an empty view when it has none (a plain texture, a render target, a camera
// texture before its first frame).
Sampled Sample(const std::shared_ptr<Texture>& texture);
Sampled Sample(std::shared_ptr<const ar::Image> picture);

}  // namespace engine::integration::detail
