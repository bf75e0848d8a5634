#include "player/ContentRegistry.h"

namespace museum {

void RegisterAllContent() {}

std::string FirstScene() { return "Boot"; }

}  // namespace museum
