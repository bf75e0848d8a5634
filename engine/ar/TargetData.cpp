/*
 * Turns a picture into a small normalised fingerprint, scores two fingerprints against each other,
 * and stores a named fingerprint as a checksummed binary record. Pixels go through GreyGrid to a
 * 64x64 grey grid; ComputeFingerprint averages that grid into the thumbnail and FillHistogram
 * takes edge directions from the same grid. Making a target runs this path once on the source
 * picture, and a camera frame must go through the same path for its score to mean anything. The
 * encoder and decoder mirror each other field by field, so a change to one needs the same change
 * in the other; the file functions wrap them and put the path into the error text.
 */
#include "engine/ar/TargetData.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace engine::ar {
namespace {

using Fp = Fingerprint;

// Gradients are taken on a grid twice as fine as the thumbnail, so each histogram cell sees 16x16 samples.
constexpr int kGrid = Fp::kThumbSize * 2;
// Standard deviation, in grey levels of 255, below which a picture counts as having no texture. Normalising
// such a picture would only amplify quantisation and sensor noise.
constexpr float kBlankStdDev = 1.0f;

constexpr char kMagic[4] = {'E', 'T', 'D', 'F'};
// Magic, version, flags, width, height, three layout sizes and name length: 24 bytes. The name
// starts right after it, so this is also the offset where DecodeTargetData finds the name.
constexpr std::size_t kFixedHeader = 4 + 2 + 2 + 4 + 4 + 2 + 2 + 2 + 2;
// 1024 thumbnail values plus 128 histogram values give 1152 floats, or 4608 bytes in the file.
constexpr std::size_t kPayloadFloats =
    Fp::kThumbSize * Fp::kThumbSize + Fp::kCells * Fp::kCells * Fp::kDirections;
constexpr std::uint16_t kFlagBlank = 1;

void SetError(std::string* error, std::string text) {
  // A null pointer means the caller does not want the reason, so the functions here can report
  // without testing for it.
  if (error) *error = std::move(text);
}

// One source pixel's share of one output cell, for box-filter resampling along one axis.
struct Tap {
  int src;
  int dst;
  float weight;
};

// Box filter from `n` source samples to `kGrid` cells: every cell averages the source span it covers,
// counting partly covered samples by their overlap. Taps come sorted by source index.
std::vector<Tap> BoxTaps(int n) {
  std::vector<Tap> taps;
  taps.reserve(static_cast<std::size_t>(n) + kGrid);
  const double cell = static_cast<double>(n) / kGrid;  // source samples per cell
  for (int s = 0; s < n; ++s) {
    // With n = 96 a cell spans 1.5 samples: sample 1 covers 1 to 2, so it gives 0.5 / 1.5 = 1/3 to
    // cell 0 and the same to cell 1. With n = 32 a cell spans half a sample, and each sample fills
    // two cells with weight 1.
    const int first = static_cast<int>(std::floor(s / cell));
    // The end of the last sample divides to 64, one past the last cell, hence the clamp.
    const int last = std::min(kGrid - 1, static_cast<int>(std::floor((s + 1) / cell)));
    for (int d = first; d <= last; ++d) {
      const double lo = std::max<double>(s, d * cell);
      const double hi = std::min<double>(s + 1, (d + 1) * cell);
      // A sample ending exactly on a cell border reaches the next cell with zero overlap; that
      // empty tap is dropped. Dividing by the cell span makes a cell's weights add up to 1, so
      // grey levels keep their range.
      if (hi > lo) taps.push_back({s, d, static_cast<float>((hi - lo) / cell)});
    }
  }
  return taps;
}

// Horizontal taps grouped by output cell. Taps come sorted by source with their cells in step, so each cell's
// taps are consecutive and in source order: a cell summed on its own adds the same terms in the same order as
// the tap-by-tap walk, but the cells' sums no longer wait on one another.
struct CellTaps {
  std::vector<int> src;
  std::vector<float> weight;
  // The taps of cell d lie in [begin[d], begin[d + 1]); the extra last entry closes the final
  // cell.
  std::array<std::size_t, kGrid + 1> begin{};
  explicit CellTaps(const std::vector<Tap>& taps) {
    src.reserve(taps.size());
    weight.reserve(taps.size());
    std::size_t i = 0;
    for (int d = 0; d < kGrid; ++d) {
      begin[d] = src.size();
      // The index i is never reset, so this depends on the taps' cells never decreasing, which
      // BoxTaps guarantees.
      for (; i < taps.size() && taps[i].dst == d; ++i) {
        src.push_back(taps[i].src);
        weight.push_back(taps[i].weight);
      }
    }
    begin[kGrid] = src.size();
  }
};

// Luminance of a row of pixels; element-wise, so vectorised code gives the same values.
__attribute__((optimize("tree-vectorize"))) void RowLuminance(const std::uint8_t* p, int width, float* lum) {
  for (int x = 0; x < width; ++x) {
    const float l = 0.299f * p[4 * x] + 0.587f * p[4 * x + 1] + 0.114f * p[4 * x + 2];
    // Blends the pixel over white by its alpha: alpha 0 gives 255 whatever the colour, and alpha
    // 255 gives the plain luminance.
    const float a = p[4 * x + 3] * (1.0f / 255.0f);
    lum[x] = l * a + 255.0f * (1.0f - a);
  }
}

__attribute__((optimize("tree-vectorize"))) void AddWeightedRow(float* out, float w, const float* row) {
  for (int i = 0; i < kGrid; ++i) out[i] += w * row[i];
}

// Luminance of the whole image resampled to kGrid x kGrid, in grey levels 0..255.
std::array<float, kGrid * kGrid> GreyGrid(const Image& image) {
  const CellTaps xTaps(BoxTaps(image.width));
  const std::vector<Tap> yTaps = BoxTaps(image.height);
  std::array<float, kGrid * kGrid> grid{};
  std::vector<float> lum(static_cast<std::size_t>(image.width));
  std::array<float, kGrid> row{};
  // Position in yTaps, carried across rows. Both the taps and the loop run in source order, so one
  // forward pass serves the whole image.
  std::size_t yt = 0;
  for (int y = 0; y < image.height; ++y) {
    RowLuminance(image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4, image.width, lum.data());
    for (int d = 0; d < kGrid; ++d) {
      float acc = 0.0f;
      for (std::size_t k = xTaps.begin[d]; k < xTaps.begin[d + 1]; ++k) acc += xTaps.weight[k] * lum[xTaps.src[k]];
      row[d] = acc;
    }
    // One source row may feed several grid rows: in an image 32 pixels high, row 0 goes to grid
    // rows 0 and 1 with weight 1. In a tall image many rows add their shares to the same grid row.
    for (; yt < yTaps.size() && yTaps[yt].src == y; ++yt)
      AddWeightedRow(grid.data() + yTaps[yt].dst * kGrid, yTaps[yt].weight, row.data());
  }
  return grid;
}

// Adds each gradient's strength to the direction bins of its cell, then centres the 128 values and
// scales them to unit length. Scaling removes the effect of contrast, which is why the raw grey
// grid can be passed in.
void FillHistogram(const std::array<float, kGrid * kGrid>& g, Fp& fp) {
  constexpr int kCellSide = kGrid / Fp::kCells;
  constexpr float kBinWidth = 2.0f * std::numbers::pi_v<float> / Fp::kDirections;
  auto& h = fp.histogram;
  // The outermost grid samples are skipped because the central differences need a neighbour on
  // both sides.
  for (int y = 1; y < kGrid - 1; ++y) {
    for (int x = 1; x < kGrid - 1; ++x) {
      const float gx = g[y * kGrid + x + 1] - g[y * kGrid + x - 1];
      const float gy = g[(y + 1) * kGrid + x] - g[(y - 1) * kGrid + x];
      const float mag = std::sqrt(gx * gx + gy * gy);
      if (mag <= 0.0f) continue;
      // Split each sample between its two nearest directions so a slight rotation of an edge moves its
      // weight smoothly instead of flipping it into the next bin.
      float pos = (std::atan2(gy, gx) + std::numbers::pi_v<float>) / kBinWidth - 0.5f;
      // Bin centres sit at half steps, so angles in the first half bin come out negative and wrap
      // round to share weight between bins 7 and 0. An edge with gx > 0 and gy = 0 has angle 0,
      // giving 4 - 0.5 = 3.5: half its strength goes to bin 3 and half to bin 4.
      if (pos < 0.0f) pos += Fp::kDirections;
      // The remainder also covers a tiny negative position that rounds to exactly 8 after the
      // wrap.
      const int b0 = static_cast<int>(pos) % Fp::kDirections;
      const int b1 = (b0 + 1) % Fp::kDirections;
      const float frac = pos - std::floor(pos);
      const int cell = (y / kCellSide) * Fp::kCells + (x / kCellSide);
      h[cell * Fp::kDirections + b0] += mag * (1.0f - frac);
      h[cell * Fp::kDirections + b1] += mag * frac;
    }
  }
  // Centre before normalising: every picture has some gradient in every cell and direction, and that
  // common part would make any two histograms look alike.
  double mean = 0.0;
  for (float v : h) mean += v;
  mean /= h.size();
  for (float& v : h) v = static_cast<float>(v - mean);
  double norm = 0.0;
  for (float v : h) norm += static_cast<double>(v) * v;
  norm = std::sqrt(norm);
  // Nothing is left after centring when the values are all equal. Dividing by such a norm would
  // blow up rounding residue, so the histogram becomes zero; its cosine with anything is then 0
  // and it cannot reach the match threshold.
  if (norm <= 1e-6) {
    h.fill(0.0f);
    return;
  }
  for (float& v : h) v = static_cast<float>(v / norm);
}

// Little-endian writer and reader of the file's fields.
struct Writer {
  // Refers to the caller's buffer, so EncodeTargetData can mix these calls with direct inserts and
  // the bytes stay in order.
  std::vector<std::uint8_t>& out;
  void U16(std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
};

// Reads are not bounds-checked: DecodeTargetData must compare the length with the header size, and
// later with the full size, before it reads.
struct Reader {
  std::span<const std::uint8_t> in;
  std::size_t pos = 0;
  std::uint16_t U16() {
    const std::uint16_t v = static_cast<std::uint16_t>(in[pos] | (in[pos + 1] << 8));
    pos += 2;
    return v;
  }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    // The byte is widened before the shift; as a promoted int, a top byte of 128 or more would be
    // shifted into the sign bit.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[pos + i]) << (8 * i);
    pos += 4;
    return v;
  }
  float F32() { return std::bit_cast<float>(U32()); }
};

std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
  // The inner call with a null buffer returns zlib's starting value for a CRC-32.
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace

Fingerprint ComputeFingerprint(const Image& image) {
  // Starts out blank with zero vectors, so the early returns below already hand back a valid blank
  // result.
  Fp fp;
  if (!image.IsValid()) return fp;
  const auto grid = GreyGrid(image);

  double sum = 0.0;
  for (int y = 0; y < Fp::kThumbSize; ++y) {
    for (int x = 0; x < Fp::kThumbSize; ++x) {
      const float* g = grid.data() + (2 * y) * kGrid + 2 * x;
      // Averages a 2x2 block of the grid, taking 64x64 down to 32x32.
      const float v = 0.25f * (g[0] + g[1] + g[kGrid] + g[kGrid + 1]);
      fp.thumb[y * Fp::kThumbSize + x] = v;
      sum += v;
    }
  }
  const double mean = sum / fp.thumb.size();
  double var = 0.0;
  for (float v : fp.thumb) var += (v - mean) * (v - mean);
  const double stddev = std::sqrt(var / fp.thumb.size());
  // Thumbnail values split evenly between 100 and 101 have a deviation of 0.5 and count as blank.
  // The negated test also sends a NaN deviation this way. The raw averages must be cleared, as a
  // blank fingerprint promises zero vectors.
  if (!(stddev >= kBlankStdDev)) {
    fp.thumb.fill(0.0f);
    return fp;
  }
  for (float& v : fp.thumb) v = static_cast<float>((v - mean) / stddev);
  FillHistogram(grid, fp);
  fp.blank = false;
  return fp;
}

float Similarity(const Fingerprint& a, const Fingerprint& b) {
  if (a.blank || b.blank) return 0.0f;
  float corr = 0.0f;
  for (std::size_t i = 0; i < a.thumb.size(); ++i) corr += a.thumb[i] * b.thumb[i];
  // With zero mean and unit variance on both sides, the mean product is the correlation; the
  // histograms have unit length, so their plain dot product is the cosine.
  corr /= static_cast<float>(a.thumb.size());
  float cosine = 0.0f;
  for (std::size_t i = 0; i < a.histogram.size(); ++i) cosine += a.histogram[i] * b.histogram[i];
  // Taking the minimum lets either part veto: a correlation of 0.9 with a cosine of 0.5 scores 0.5
  // and is no match.
  const float s = std::min(corr, cosine);
  // Rounding can push two equal fingerprints slightly above 1, so the result is clamped. A minimum
  // that is not finite becomes 0, the same score as for a blank.
  return std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

bool Matches(const Fingerprint& frame, const Fingerprint& target) {
  // The limit itself counts as a match. Blanks score 0 and so stay below it.
  return Similarity(frame, target) >= kMatchThreshold;
}

std::optional<TargetData> MakeTargetData(const Image& picture, std::string_view name, std::string* error) {
  if (!picture.IsValid()) {
    SetError(error, fmt::format("cannot make target '{}': the picture is not a valid image", name));
    return std::nullopt;
  }
  TargetData t;
  t.name = std::string(name);
  // The original size is kept as information; the fingerprint itself is computed from the
  // stretched square.
  t.width = picture.width;
  t.height = picture.height;
  t.fingerprint = ComputeFingerprint(picture);
  if (t.fingerprint.blank) {
    SetError(error, fmt::format("cannot make target '{}': the picture has no texture (a uniform colour) "
                                "and could never be recognised",
                                name));
    return std::nullopt;
  }
  return t;
}

std::vector<std::uint8_t> EncodeTargetData(const TargetData& t, std::string* error) {
  std::vector<std::uint8_t> out;
  // The name length is stored in 16 bits, so a longer name would wrap and shift everything the
  // reader expects after it.
  if (t.name.size() > 0xFFFF) {
    SetError(error, fmt::format("cannot store target: name of {} bytes is longer than 65535", t.name.size()));
    return out;
  }
  // The sizes are written as unsigned; a negative one would turn into a huge value that the
  // decoder refuses.
  if (t.width < 0 || t.height < 0) {
    SetError(error, fmt::format("cannot store target '{}': negative size {}x{}", t.name, t.width, t.height));
    return out;
  }
  out.reserve(kFixedHeader + t.name.size() + kPayloadFloats * 4 + 4);
  Writer w{out};
  out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
  w.U16(TargetData::kVersion);
  w.U16(t.fingerprint.blank ? kFlagBlank : 0);
  w.U32(static_cast<std::uint32_t>(t.width));
  w.U32(static_cast<std::uint32_t>(t.height));
  w.U16(Fp::kThumbSize);
  w.U16(Fp::kCells);
  w.U16(Fp::kDirections);
  w.U16(static_cast<std::uint16_t>(t.name.size()));
  out.insert(out.end(), t.name.begin(), t.name.end());
  for (float v : t.fingerprint.thumb) w.F32(v);
  for (float v : t.fingerprint.histogram) w.F32(v);
  // The checksum is computed before U32 appends it, so it covers everything written so far but not
  // itself.
  w.U32(Crc(out));
  return out;
}

std::optional<TargetData> DecodeTargetData(std::span<const std::uint8_t> bytes, std::string* error) {
  auto fail = [&](std::string why) {
    SetError(error, std::move(why));
    return std::nullopt;
  };
  if (bytes.empty()) return fail("no data (empty file)");
  // The length test comes first so that memcmp never reads past a very short input.
  if (bytes.size() < sizeof(kMagic) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
    return fail("not a target data file (bad magic)");
  if (bytes.size() < kFixedHeader)
    return fail(fmt::format("truncated: {} bytes, the header alone needs {}", bytes.size(), kFixedHeader));
  Reader r{bytes, sizeof(kMagic)};
  const std::uint16_t version = r.U16();
  // Checked before the remaining fields, whose meaning depends on the version.
  if (version != TargetData::kVersion)
    return fail(
        fmt::format("unsupported version {} (this build reads version {})", version, TargetData::kVersion));
  const std::uint16_t flags = r.U16();
  const std::uint32_t width = r.U32();
  const std::uint32_t height = r.U32();
  const std::uint16_t thumbSize = r.U16();
  const std::uint16_t cells = r.U16();
  const std::uint16_t directions = r.U16();
  if (thumbSize != Fp::kThumbSize || cells != Fp::kCells || directions != Fp::kDirections)
    return fail(fmt::format("unsupported fingerprint layout {}/{}/{} (expected {}/{}/{})", thumbSize, cells,
                            directions, Fp::kThumbSize, Fp::kCells, Fp::kDirections));
  // Larger values would not fit the int fields they are converted to below.
  if (width > 0x7FFFFFFF || height > 0x7FFFFFFF)
    return fail(fmt::format("picture size {}x{} out of range", width, height));
  const std::uint16_t nameLen = r.U16();
  // The name "cat" gives 24 + 3 + 4608 + 4 = 4639 bytes. The length must match exactly, which
  // fixes the checksum's place in the last four bytes and covers the unchecked reads below.
  const std::size_t expected = kFixedHeader + nameLen + kPayloadFloats * 4 + 4;
  if (bytes.size() < expected)
    return fail(fmt::format("truncated: {} bytes, expected {}", bytes.size(), expected));
  if (bytes.size() > expected)
    return fail(fmt::format("{} unexpected bytes after the end of the data", bytes.size() - expected));
  // A separate reader fetches the checksum, leaving r at the start of the name.
  const std::uint32_t stored = Reader{bytes, expected - 4}.U32();
  if (stored != Crc(bytes.first(expected - 4))) return fail("checksum mismatch (the file is damaged)");

  TargetData t;
  t.name.assign(reinterpret_cast<const char*>(bytes.data() + r.pos), nameLen);
  r.pos += nameLen;
  t.width = static_cast<int>(width);
  t.height = static_cast<int>(height);
  t.fingerprint.blank = (flags & kFlagBlank) != 0;
  for (float& v : t.fingerprint.thumb) v = r.F32();
  for (float& v : t.fingerprint.histogram) v = r.F32();
  // A matching checksum shows that the bytes are as they were written, not that they are usable
  // numbers, so NaN and infinity are refused separately.
  const auto finite = [](float v) { return std::isfinite(v); };
  if (!std::all_of(t.fingerprint.thumb.begin(), t.fingerprint.thumb.end(), finite) ||
      !std::all_of(t.fingerprint.histogram.begin(), t.fingerprint.histogram.end(), finite))
    return fail("fingerprint holds values that are not finite numbers");
  return t;
}

bool WriteTargetData(const TargetData& target, const std::filesystem::path& path, std::string* error) {
  std::string why;
  // Encoding comes before the file is opened, so a target that cannot be encoded leaves an
  // existing file untouched. Success always yields bytes, so an empty result can only mean
  // failure.
  const std::vector<std::uint8_t> bytes = EncodeTargetData(target, &why);
  if (bytes.empty()) {
    SetError(error, fmt::format("target data '{}': {}", path.string(), why));
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    SetError(error, fmt::format("target data '{}': cannot create: {}", path.string(), std::strerror(errno)));
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, and a full disk may show up only here, so the stream is
  // tested afterwards.
  out.close();
  if (!out) {
    // The error-code overload keeps a failed removal from throwing and hiding the write error,
    // which is what gets reported.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    SetError(error, fmt::format("target data '{}': write failed", path.string()));
    return false;
  }
  return true;
}

std::optional<TargetData> ReadTargetData(const std::filesystem::path& path, std::string* error) {
  namespace fs = std::filesystem;
  const auto fail = [&](const std::string& why) {
    SetError(error, fmt::format("target data '{}': {}", path.string(), why));
    return std::nullopt;
  };
  try {
    std::error_code ec;
    // Follows links, so a link is judged by what it points to. A missing path may show as an error
    // code or as a not-found status; the next test handles both.
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return fail("cannot open: " + (ec ? ec.message() : "no such file"));
    if (fs::is_directory(status)) return fail("it is a folder, not a file");
    // Tested before opening, because opening a pipe can block until something writes to it.
    if (!fs::is_regular_file(status)) return fail("it is not a regular file (a device, pipe or socket)");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return fail("cannot read its size: " + ec.message());
    // Tested before the buffer is allocated, so the reported size cannot cause a huge allocation.
    if (size > kMaxTargetFileBytes)
      return fail(fmt::format("{} bytes is larger than any target data file ({} at most)", size,
                              kMaxTargetFileBytes));
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(fmt::format("cannot open: {}", std::strerror(errno)));
    // Read what the size said and no more: the file may grow while it is read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken delivers fewer bytes and fails here. An empty
    // file passes with a count of 0 and is refused by DecodeTargetData.
    if (in.bad() || static_cast<std::uintmax_t>(in.gcount()) != size) return fail("read failed");
    std::string why;
    auto t = DecodeTargetData(bytes, &why);
    if (!t) return fail(why);
    return t;
  } catch (const std::exception& e) {
    // Turns exceptions such as a failed allocation into an ordinary error result.
    return fail(std::string("read failed: ") + e.what());
  }
}

}  // namespace engine::ar
