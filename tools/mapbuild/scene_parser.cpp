/*
 * Reads scene text line by line into a Scene and stops at the first fault, with a message that
 * names its line. ParseScene splits a line into tokens, and ParseDirective picks a reader by the
 * first token. The readers append to the Scene, and their false return is passed straight up. The
 * one state kept between lines is openBrush, which sends box lines to the newest brush model until
 * its end line. Tests against the world box wait until the whole text is read, so the stored line
 * numbers let them still name the right line.
 */
#include "scene_parser.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "entities/number_text.h"
#include "scene_line.h"

namespace {

// Coordinates end up in the 16-bit bounding boxes of nodes and leafs.
constexpr int kCoordinateLimit = 32767;

// Holds references to the caller's name and error strings, so it must not outlive them. ParseScene
// makes a new one for each line.
struct LineContext {
  const std::string& sceneName;
  int line;
  std::string& error;
};

// The result is false in all cases, so a reader can report and leave in one return statement.
bool Fail(LineContext& context, const std::string& what) {
  context.error = context.sceneName + ":" + std::to_string(context.line) + ": " + what;
  return false;
}

bool ReadNumber(LineContext& context, const std::string& token, double& value) {
  const char* start = token.c_str();
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so a stale ERANGE would refuse a good
  // number.
  errno = 0;
  value = std::strtod(start, &end);
  // An empty token needs its own test: strtod then stops at the start, where *end is already the
  // terminating zero. "12x" fails on *end, and "inf" and "nan", which strtod accepts, fail on
  // isfinite.
  if (token.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value)) {
    return Fail(context, "not a number: '" + token + "'");
  }
  return true;
}

// directive names the line's box ("world" or "box") in the message.
bool ReadCoordinate(LineContext& context, const std::string& directive, const std::string& token, int& value) {
  double number = 0;
  if (!ReadNumber(context, token, number)) return false;
  // Must come before the cast, since converting a double beyond int's range is undefined. The
  // value counts, not the spelling: "1e3" passes as 1000, while "1.5" and "40000" are refused.
  if (number != std::floor(number) || std::fabs(number) > kCoordinateLimit) {
    return Fail(context, directive + " coordinate must be a whole number from -32767 to 32767: '" + token + "'");
  }
  value = static_cast<int>(number);
  return true;
}

// Reads six whole numbers at tokens[1..6] as a box with positive volume.
bool ReadBox(LineContext& context, const std::vector<std::string>& tokens, int min[3], int max[3]) {
  if (tokens.size() < 7) {
    return Fail(context, tokens[0] + " needs six numbers: min x y z, then max x y z");
  }
  // Token 1 + axis is a min and token 4 + axis the matching max: "box 0 0 0 64 32 8" gives min 0 0
  // 0 and max 64 32 8.
  for (int axis = 0; axis < 3; ++axis) {
    if (!ReadCoordinate(context, tokens[0], tokens[1 + axis], min[axis])) return false;
    if (!ReadCoordinate(context, tokens[0], tokens[4 + axis], max[axis])) return false;
  }
  // Equal values are refused too, so later code can count on min < max on each axis.
  for (int axis = 0; axis < 3; ++axis) {
    if (min[axis] >= max[axis]) {
      return Fail(context, tokens[0] + " has no volume: its min " + "xyz"[axis] + " is not below its max " +
                               "xyz"[axis]);
    }
  }
  return true;
}

// Reads KEY VALUE pairs from tokens[first..]; the keys in reserved are written
// by the directive itself and may not be given again.
bool ReadPairs(LineContext& context, const std::vector<std::string>& tokens, size_t first,
               const std::vector<std::string>& reserved, std::vector<ScenePair>& pairs) {
  // A key repeated on one line is kept twice, in the order written, unless it is reserved.
  for (size_t i = first; i < tokens.size(); i += 2) {
    const std::string& key = tokens[i];
    if (key.empty()) return Fail(context, "empty key");
    for (const std::string& name : reserved) {
      if (key == name) return Fail(context, "key '" + key + "' is set by the " + tokens[0] + " line itself");
    }
    if (i + 1 >= tokens.size()) return Fail(context, "key '" + key + "' has no value");
    const std::string& value = tokens[i + 1];
    // lumo reads every entity's "style" this way and refuses the whole map
    // when one lies outside the styles it can store.
    if (key == "style") {
      int32_t style = IntegerFromText(value.c_str());
      if (style < 0 || style > 254) return Fail(context, "style must be from 0 to 254: '" + value + "'");
    }
    // The text is stored as written, even for "style", where only the number read from it is
    // checked.
    pairs.push_back({key, value});
  }
  return true;
}

// Reads X Y Z at tokens[first..first+2] into origin and its "origin" value.
bool ReadOrigin(LineContext& context, const std::vector<std::string>& tokens, size_t first, SceneEntity& entity,
                std::string& originText) {
  // The caller must have checked that three tokens stand from first on. ParseLight and ParseEntity
  // both ask for at least five tokens, with first at 1 and 2.
  for (int axis = 0; axis < 3; ++axis) {
    if (!ReadNumber(context, tokens[first + axis], entity.origin[axis])) return false;
  }
  // Joined from the tokens rather than from the doubles, so the written value keeps the scene's
  // own digits.
  originText = tokens[first] + " " + tokens[first + 1] + " " + tokens[first + 2];
  return true;
}

bool ParseWorld(LineContext& context, const std::vector<std::string>& tokens, Scene& scene) {
  if (scene.hasWorld) {
    return Fail(context, "second world line (the first is on line " + std::to_string(scene.worldLine) + ")");
  }
  if (!ReadBox(context, tokens, scene.worldMin, scene.worldMax)) return false;
  // Tokens 1 to 6 are the box, so the extra keys start at 7.
  if (!ReadPairs(context, tokens, 7, {"classname"}, scene.worldPairs)) return false;
  scene.hasWorld = true;
  scene.worldLine = context.line;
  return true;
}

// The name goes into a 16-byte field with its terminating zero.
constexpr size_t kTextureNameLimit = 15;

// The texture's index in the scene's list, added on first use.
int TextureIndex(Scene& scene, const std::string& name) {
  // Names are only ever appended, so an index already stored in a box stays valid. Naming "wall"
  // or "special" finds the built-in entry 0 or 1 and adds nothing.
  for (size_t i = 0; i < scene.textures.size(); ++i) {
    if (scene.textures[i] == name) return static_cast<int>(i);
  }
  scene.textures.push_back(name);
  return static_cast<int>(scene.textures.size()) - 1;
}

// Reads the words after the coordinates: special, sky and texture NAME, in
// any order, each at most once.
bool ReadBoxOptions(LineContext& context, const std::vector<std::string>& tokens, bool inBrush, Scene& scene,
                    SceneBox& box) {
  // Null means no texture option was given, which differs from a given but empty name.
  const std::string* textureName = nullptr;
  for (size_t i = 7; i < tokens.size(); ++i) {
    const std::string& option = tokens[i];
    bool given = false;
    if (option == "special") {
      // Takes the old flag before setting it, so a second "special" is seen as a repeat.
      given = box.special;
      box.special = true;
    } else if (option == "sky") {
      given = box.sky;
      box.sky = true;
    } else if (option == "texture") {
      given = textureName != nullptr;
      if (i + 1 >= tokens.size()) return Fail(context, "box option 'texture' needs a name");
      // Steps over the name, so that a texture called "sky" or "special" is not read as an option.
      textureName = &tokens[++i];
    } else {
      return Fail(context, "unknown box option '" + option + "' (expected special, sky or texture NAME)");
    }
    if (given) return Fail(context, "box option '" + option + "' given twice");
  }
  // A brush model's tree holds only solid and open space.
  if (box.sky && inBrush) return Fail(context, "a brush entity's box cannot be sky");
  // The name is judged only after all options are read, because sky may follow it: "texture brick
  // sky" is refused just like "sky texture brick".
  if (textureName) {
    const std::string& name = *textureName;
    if (name.empty()) return Fail(context, "empty texture name");
    if (name.size() > kTextureNameLimit) {
      return Fail(context, "texture name longer than " + std::to_string(kTextureNameLimit) + " characters: '" +
                               name + "'");
    }
    // The name is what tells a map's reader that a face is sky.
    if (box.sky && name.compare(0, 3, "sky") != 0) {
      return Fail(context, "a sky box's texture name must begin with 'sky': '" + name + "'");
    }
    box.texture = TextureIndex(scene, name);
  } else if (box.sky) {
    // Tested before special, so a box that is both and has no named texture gets "sky1".
    box.texture = TextureIndex(scene, "sky1");
  } else {
    box.texture = box.special ? kSpecialTexture : kWallTexture;
  }
  return true;
}

// A box line belongs to the brush entity that is open, if any.
bool ParseBox(LineContext& context, const std::vector<std::string>& tokens, Scene& scene, bool inBrush) {
  // Zeroed because ReadBoxOptions reads the flags to detect repeats.
  SceneBox box{};
  if (!ReadBox(context, tokens, box.min, box.max)) return false;
  if (!ReadBoxOptions(context, tokens, inBrush, scene, box)) return false;
  // Set only after the options are read. Done earlier, it would make "sky special" look like
  // special given twice.
  if (box.sky) box.special = true;
  // Kept for CheckAgainstWorld, which runs after the line's context is gone.
  box.line = context.line;
  (inBrush ? scene.brushModels.back() : scene.boxes).push_back(box);
  return true;
}

bool CheckClassName(LineContext& context, const std::string& name) {
  if (name.empty()) return Fail(context, "empty class name");
  if (name == "worldspawn") return Fail(context, "worldspawn comes from the world line");
  return true;
}

bool ParseLight(LineContext& context, const std::vector<std::string>& tokens, Scene& scene) {
  if (tokens.size() < 5) return Fail(context, "light needs x y z and a light level");
  // Zeroing leaves model at 0, which marks a point entity.
  SceneEntity entity{};
  std::string originText;
  double level = 0;
  if (!ReadOrigin(context, tokens, 1, entity, originText)) return false;
  if (!ReadNumber(context, tokens[4], level)) return false;
  // The directive's own pairs go in before the extra ones, which keeps classname first.
  entity.pairs.push_back({"classname", "light"});
  entity.pairs.push_back({"origin", originText});
  entity.pairs.push_back({"light", tokens[4]});
  if (!ReadPairs(context, tokens, 5, {"classname", "origin", "light"}, entity.pairs)) return false;
  entity.line = context.line;
  scene.entities.push_back(entity);
  return true;
}

bool ParseEntity(LineContext& context, const std::vector<std::string>& tokens, Scene& scene) {
  if (tokens.size() < 5) return Fail(context, "entity needs a class name and x y z");
  if (!CheckClassName(context, tokens[1])) return false;
  SceneEntity entity{};
  std::string originText;
  if (!ReadOrigin(context, tokens, 2, entity, originText)) return false;
  entity.pairs.push_back({"classname", tokens[1]});
  entity.pairs.push_back({"origin", originText});
  if (!ReadPairs(context, tokens, 5, {"classname", "origin"}, entity.pairs)) return false;
  entity.line = context.line;
  scene.entities.push_back(entity);
  return true;
}

// A brush entity's "origin" of three whole numbers within the coordinate
// limit places its model; any other value is only written, as given.
std::array<int, 3> PlacementOf(const SceneEntity& entity) {
  std::array<int, 3> placement{0, 0, 0};
  // The last "origin" pair decides, but an unusable one ends the search with 0 0 0.
  for (const ScenePair& pair : entity.pairs) {
    if (pair.key != "origin") continue;
    std::istringstream in(pair.value);
    std::array<double, 3> read{};
    std::string rest;
    // The fourth read catches trailing text: "0 0 64" places the model at 0 0 64, but "0 0 64 1"
    // does not place it.
    if (!(in >> read[0] >> read[1] >> read[2]) || (in >> rest)) return {0, 0, 0};
    for (int axis = 0; axis < 3; ++axis) {
      // Returns fresh zeros, so "8 8 6.5" does not leave the model at a half-read 8 8 0.
      if (read[axis] != std::floor(read[axis]) || std::fabs(read[axis]) > kCoordinateLimit) return {0, 0, 0};
      placement[axis] = static_cast<int>(read[axis]);
    }
  }
  return placement;
}

bool ParseBrush(LineContext& context, const std::vector<std::string>& tokens, Scene& scene) {
  if (tokens.size() < 2) return Fail(context, "brush needs a class name");
  if (!CheckClassName(context, tokens[1])) return false;
  SceneEntity entity{};
  // Taken before the new list is added: the first brush sees size 0 and becomes model 1, with its
  // boxes at index 0.
  entity.model = static_cast<int>(scene.brushModels.size()) + 1;
  entity.pairs.push_back({"classname", tokens[1]});
  // Appended rather than "*" + text: on that sum GCC 12's Release build warns
  // falsely (-Wrestrict).
  std::string model = "*";
  model += std::to_string(entity.model);
  entity.pairs.push_back({"model", model});
  if (!ReadPairs(context, tokens, 2, {"classname", "model"}, entity.pairs)) return false;
  entity.line = context.line;
  scene.entities.push_back(entity);
  // brushModels and brushOrigins must grow together, as both are indexed by model - 1. The empty
  // list added here is the one that following box lines fill through back().
  scene.brushModels.emplace_back();
  scene.brushOrigins.push_back(PlacementOf(entity));
  return true;
}

// openBrush is the line of the brush entity whose boxes are being read, or 0.
bool ParseDirective(LineContext& context, const std::vector<std::string>& tokens, Scene& scene, int& openBrush) {
  const std::string& word = tokens[0];
  // Handled ahead of the open-brush test below, since a box is valid both inside and outside a
  // brush.
  if (word == "box") return ParseBox(context, tokens, scene, openBrush != 0);
  if (word == "end") {
    if (openBrush == 0) return Fail(context, "end without a brush line");
    if (tokens.size() > 1) return Fail(context, "end takes nothing after it");
    // back() exists here, because openBrush is set only after ParseBrush has added a list.
    if (scene.brushModels.back().empty()) {
      return Fail(context, "the brush entity of line " + std::to_string(openBrush) + " has no boxes");
    }
    openBrush = 0;
    return true;
  }
  if (openBrush != 0) {
    return Fail(context, "only box lines may stand between brush and end (the brush entity of line " +
                             std::to_string(openBrush) + " has no end yet)");
  }
  if (word == "world") return ParseWorld(context, tokens, scene);
  if (word == "light") return ParseLight(context, tokens, scene);
  if (word == "entity") return ParseEntity(context, tokens, scene);
  if (word == "brush") {
    if (!ParseBrush(context, tokens, scene)) return false;
    // Lines are numbered from 1, so a stored line can't be mistaken for the 0 that means no open
    // brush.
    openBrush = context.line;
    return true;
  }
  return Fail(context, "unknown directive '" + word + "' (expected world, box, light, entity, brush or end)");
}

bool Inside(const Scene& scene, const double point[3]) {
  // The bounds are inclusive: a point lying on a face of the world box is accepted.
  for (int axis = 0; axis < 3; ++axis) {
    if (point[axis] < scene.worldMin[axis] || point[axis] > scene.worldMax[axis]) return false;
  }
  return true;
}

// Whether the box, moved to where its model stands, overlaps the world box.
bool Overlaps(const Scene& scene, const SceneBox& box, const std::array<int, 3>& placement) {
  // Touching is not overlapping. In a world from 0 to 256, a box from 0 to 32 placed at 256 starts
  // at the border and fails, while placed at 240 it passes.
  for (int axis = 0; axis < 3; ++axis) {
    if (box.max[axis] + placement[axis] <= scene.worldMin[axis] ||
        box.min[axis] + placement[axis] >= scene.worldMax[axis]) {
      return false;
    }
  }
  return true;
}

// Checks that need the world box, which may come after the lines that use it.
bool CheckAgainstWorld(const Scene& scene, const std::string& sceneName, std::string& error) {
  if (!scene.hasWorld) {
    error = sceneName + ": no world line (world MINX MINY MINZ MAXX MAXY MAXZ)";
    return false;
  }
  auto checkBoxes = [&](const std::vector<SceneBox>& boxes, const std::array<int, 3>& placement) {
    for (const SceneBox& box : boxes) {
      LineContext context{sceneName, box.line, error};
      if (!Overlaps(scene, box, placement)) return Fail(context, "box lies wholly outside the world box");
    }
    return true;
  };
  if (!checkBoxes(scene.boxes, {0, 0, 0})) return false;
  // Brush boxes are tested where their model stands, so their own coordinates may lie outside the
  // world.
  for (size_t k = 0; k < scene.brushModels.size(); ++k) {
    if (!checkBoxes(scene.brushModels[k], scene.brushOrigins[k])) return false;
  }
  for (const SceneEntity& entity : scene.entities) {
    // A brush entity's origin field is never filled. Testing its zeros would refuse brushes in a
    // world that does not contain 0 0 0.
    if (entity.model != 0) continue;
    LineContext context{sceneName, entity.line, error};
    if (!Inside(scene, entity.origin)) return Fail(context, "origin lies outside the world box");
  }
  return true;
}

}  // namespace

bool ParseScene(const std::string& text, const std::string& sceneName, Scene& scene, std::string& error) {
  // Drops what the caller's scene held and restores the two built-in textures. After a failure the
  // scene may be partly filled.
  scene = Scene{};
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> tokens;
  int openBrush = 0;
  for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
    LineContext context{sceneName, lineNumber, error};
    if (!SplitSceneLine(line, tokens)) return Fail(context, "unterminated quote");
    // Blank and comment-only lines still count toward lineNumber, but must stop here because
    // ParseDirective reads tokens[0].
    if (tokens.empty()) continue;
    if (!ParseDirective(context, tokens, scene, openBrush)) return false;
  }
  // Reports the line of the unclosed brush rather than the last line of the text.
  if (openBrush != 0) {
    LineContext context{sceneName, openBrush, error};
    return Fail(context, "brush has no end line");
  }
  return CheckAgainstWorld(scene, sceneName, error);
}
