#pragma once

#include <string>

#include "scene.h"

// The entity text: worldspawn first, then the scene's entities in scene
// order, each "{", one quoted "key" "value" line per pair, "}".
std::string BuildEntityText(const Scene& scene);
