#pragma once

#include <vector>

#include "common/vec3.h"

// Directions in which the sky is looked for. Both sets are spread like the
// seeds of a sunflower: point j of n at radius sqrt((j + 0.5) / n) of a unit
// disc and turned by j golden angles, which covers the disc evenly without
// rows or a preferred direction.

// The sky is looked for along this many directions from every sample point.
constexpr int kSkyDirections = 64;
// A soft sun's disc is sampled along this many directions.
constexpr int kSunDiscDirections = 16;

// kSkyDirections unit directions over the half space in front of normal,
// spread by the cosine to it (the disc's points lifted onto the half
// sphere): each stands for the same share of the light that a uniformly
// bright sky sends onto the face. Filled in place: it runs for every face.
void HemisphereAbout(const Vec3& normal, Vec3 directions[kSkyDirections]);

// count unit directions over the half space in front of normal, laid out
// and spread as HemisphereAbout's: each stands for 1 / count of the
// cosine-weighted view. The same normal always gives the same directions.
void CosineDirectionsAbout(const Vec3& normal, int count, Vec3* directions);

// Unit directions toward a sun whose disc is diameterDegrees wide around
// towardSun: the centre alone for 0, else kSunDiscDirections spread evenly
// over the disc.
std::vector<Vec3> SunDisc(const Vec3& towardSun, double diameterDegrees);
