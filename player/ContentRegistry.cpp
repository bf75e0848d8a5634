#include "player/ContentRegistry.h"

namespace museum {
void RegisterAllContent() {}
}  // namespace museum
