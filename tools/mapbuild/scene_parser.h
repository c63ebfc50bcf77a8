#pragma once

#include <string>

#include "scene.h"

// Reads a scene text. On a malformed scene returns false and sets error to
// "<sceneName>:<line>: <what is wrong>" (or "<sceneName>: ..." for faults of
// the whole scene, such as a missing world line).
//
// The language, one directive a line; "#" starts a comment outside quotes;
// a token with spaces goes in double quotes:
//   world MINX MINY MINZ MAXX MAXY MAXZ [KEY VALUE]...   (once; extra worldspawn keys)
//   box MINX MINY MINZ MAXX MAXY MAXZ [special]          (solid; later boxes win)
//   light X Y Z LEVEL [KEY VALUE]...                     (a "light" entity)
//   entity CLASSNAME X Y Z [KEY VALUE]...                (any other point entity)
// Box coordinates are whole numbers; boxes are clipped to the world box. A
// "style" on any line must read as 0 to 254, as lumo requires.
bool ParseScene(const std::string& text, const std::string& sceneName, Scene& scene, std::string& error);
