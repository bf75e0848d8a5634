/*
 * Turns a picture or a texture into a pixel view paired with a shared pointer that owns those
 * pixels, or an empty view when there are none to read.
 */
#include "engine/integration/PaintSources.h"

#include "engine/device/WebCamTexture.h"
#include "engine/render/Textures.h"

namespace engine::integration::detail {

Sampled Sample(std::shared_ptr<const ar::Image> picture) {
  Sampled s;
  if (!picture || !picture->IsValid()) return s;
  s.view = TextureView{picture->rgba.data(), picture->width, picture->height, true};
  // Moved only after the view is filled, since the move leaves picture empty.
  s.keep = std::move(picture);
  return s;
}

Sampled Sample(const std::shared_ptr<Texture>& texture) {
  if (!texture) return {};
  if (auto* t2 = dynamic_cast<Texture2D*>(texture.get())) {
    const auto& px = t2->rawData();
    // The view gets no length, so the buffer must match: 2 x 3 pixels need exactly 24 values.
    if (t2->width <= 0 || t2->height <= 0 || px.size() != std::size_t(t2->width) * t2->height * 4) return {};
    Sampled s;
    s.view = TextureView{px.data(), t2->width, t2->height, false};
    s.keep = texture;
    return s;
  }
  if (auto* cam = dynamic_cast<device::WebCamTexture*>(texture.get())) return Sample(cam->currentFrame());
  return {};
}

}  // namespace engine::integration::detail
