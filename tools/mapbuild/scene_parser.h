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
//   box MINX MINY MINZ MAXX MAXY MAXZ [OPTION]...        (solid; later boxes win)
//   light X Y Z LEVEL [KEY VALUE]...                     (a "light" entity)
//   entity CLASSNAME X Y Z [KEY VALUE]...                (any other point entity)
//   brush CLASSNAME [KEY VALUE]...                       (a brush entity of model *k;
//   box ...                                               its boxes follow,
//   end                                                   up to the end line)
// Box options, in any order, each at most once: "special" (no light data),
// "sky" (sky leafs, special faces, texture "sky1" unless named) and "texture
// NAME" (at most 15 characters; a sky box's begins with "sky"). A brush
// entity's boxes cannot be sky. Box coordinates are whole numbers; boxes are
// clipped to the world box. A brush entity whose "origin" is three whole
// numbers stands there: its boxes are given around the origin, as a rotating
// entity's are stored, and are clipped, and get faces, where it stands. A
// "style" on any line must read as 0 to 254, as lumo requires.
bool ParseScene(const std::string& text, const std::string& sceneName, Scene& scene, std::string& error);
