#pragma once
// Readable failure messages for vectors and colours.
#include <ostream>

#include "engine/core/Math.h"

namespace glm {
inline void PrintTo(const vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace glm

namespace engine {
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine
