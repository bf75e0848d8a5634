#include "player/ContentRegistry.h"

#include "player/CheckScene.h"

namespace museum {

void RegisterAllContent() { RegisterPlayerCheckScene(); }

std::string FirstScene() { return "Boot"; }

}  // namespace museum
