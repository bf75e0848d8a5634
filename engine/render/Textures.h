#pragma once
// CPU-side textures: Texture2D keeps its pixels (read and written by code, encoded to PNG), RenderTexture is
// a render target whose size and format are kept (nothing is drawn into it), with the usual pool of
// temporary targets.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextureFormat { RGB24, RGBA32, ARGB32 };

class Texture2D : public Texture {
 public:
  // A texture of the given size, every pixel clear (0, 0, 0, 0); a negative size is logged and taken as 0.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }
  // Pixels are stored 8 bits per channel; a format without alpha keeps alpha at 1.
  void SetPixel(int x, int y, const Color& c);  // outside the texture: ignored
  Color GetPixel(int x, int y) const;           // outside the texture: the nearest edge pixel
  void SetPixels(const std::vector<Color>& colors);  // whole texture, rows from the bottom
  void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
  std::vector<Color> GetPixels() const;
  std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
  // Copies `source` (screen pixels, origin bottom-left) of the last painted screen frame into the texture
  // at (destX, destY). Parts outside the screen or the texture are left out with a warning.
  void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);
  // Marks the pixels as uploaded.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  int applyCount() const { return applyCount_; }
  // True when pixels changed since the last Apply.
  bool pendingApply() const { return pendingApply_; }
  // PNG bytes: RGB for RGB24, RGBA otherwise.
  std::vector<std::uint8_t> EncodeToPNG() const;
  // RGBA8, row 0 at the bottom.
  const std::vector<std::uint8_t>& rawData() const { return pixels_; }

 private:
  TextureFormat format_;
  bool mipChain_;
  std::vector<std::uint8_t> pixels_;
  int applyCount_ = 0;
  bool pendingApply_ = false;
};

enum class RenderTextureFormat { Default, ARGB32, ARGBHalf, RGB565, Depth };

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depth = 24, RenderTextureFormat format = RenderTextureFormat::Default);
  bool isRenderTexture() const override { return true; }

  int depth;  // bits of the depth buffer: 0, 16 or 24
  RenderTextureFormat format;

  bool Create() { created_ = true; return true; }
  void Release() { created_ = false; }
  bool IsCreated() const { return created_; }
  bool isTemporary() const { return temporary_; }

  // A target of exactly this size, depth and format: a released one when the pool has one, else a new one.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                     RenderTextureFormat format = RenderTextureFormat::Default);
  // Gives a temporary target back to the pool. Releasing one twice, or one that did not come from
  // GetTemporary, is logged and ignored.
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

  struct PoolStats {
    int gets = 0;      // GetTemporary calls that returned a target
    int releases = 0;  // accepted ReleaseTemporary calls
    int created = 0;   // targets the pool had to make
    int reused = 0;    // gets served from released targets
    int inUse = 0;     // taken and not released
    int pooled = 0;    // released and waiting for reuse
  };
  // The pool belongs to the current player and is emptied when it goes.
  static PoolStats temporaryStats();

 private:
  bool created_ = false;
  bool temporary_ = false;
  bool inPool_ = false;
};

}  // namespace engine
