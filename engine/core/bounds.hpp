#pragma once
// How big anything read from data may be: templates, scenes, mods, saves,
// recordings and input scripts all go through these, and validate_content
// reports against the same numbers. Each is far past anything the game
// makes (its items are a metre or two, its scenes a few hundred metres) and
// well short of where the physics stops working (a body of 1e30 m has no
// finite inertia; a million overlapping colliders fill the memory).
#include <cstddef>

namespace eng::bounds {

// Positions and offsets from the origin, in metres (cameras too).
inline constexpr float kMaxCoordinate = 1e6f;
// Each axis of a transform's scale, either sign.
inline constexpr float kMaxScale = 1000.0f;
// Collider sizes, radii, offsets and polygon points, in metres before scaling.
inline constexpr float kMaxSize = 1000.0f;
// A body's mass in kilograms, and a collider's density.
inline constexpr float kMaxMass = 1e6f;
inline constexpr float kMaxDensity = 1e6f;
// Points of one polygon collider: concave ones are split in quadratic time.
inline constexpr size_t kMaxPolygonPoints = 256;
// Colliders of one item (a template instance with everything below it).
inline constexpr size_t kMaxCollidersPerItem = 2000;
// Colliders one scene or save may bring at once.
inline constexpr size_t kMaxCollidersPerScene = 20000;
// Colliders of a save's items standing within one square metre: the
// broadphase pairs every overlapping two, and twenty thousand crates at one
// point are four hundred million pairs.
inline constexpr size_t kMaxCollidersAtOnePlace = 1000;
// Objects one template, scene or save may create, nested instances counted.
inline constexpr size_t kMaxObjectsPerBuild = 50000;
// Templates instancing templates, one inside the next.
inline constexpr int kMaxTemplateDepth = 32;
// A save's chain of parents, from an object to the sandbox.
inline constexpr size_t kMaxParentDepth = 256;
// How fast time may run (slow motion is a rate below 1).
inline constexpr float kMaxTimeScale = 100.0f;
// Gravity along each axis, in m/s².
inline constexpr float kMaxGravity = 1000.0f;

}  // namespace eng::bounds
