#pragma once
// Geometry helpers shared by the colliders and the queries (internal).
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace eng::phys {

using Affine = Transform::Affine;

inline Vec2 Apply(const Affine& m, Vec2 p) { return {m.a * p.x + m.c * p.y + m.t.x, m.b * p.x + m.d * p.y + m.t.y}; }
inline Vec2 ApplyLinear(const Affine& m, Vec2 v) { return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y}; }
Affine Multiply(const Affine& p, const Affine& l);  // p after l
Affine Inverse(const Affine& m);
inline float Det(const Affine& m) { return m.a * m.d - m.b * m.c; }
bool Finite(const Affine& m);
// Largest scale the map applies to a unit vector's axes (used for circle radii).
float MaxAxisScale(const Affine& m);

// The body angle (radians) of an object with this world matrix: the rotation
// part of the matrix, so a mirrored object's fixtures stay fixed on its body.
float BodyAngle(const Affine& world);
// The frame of a body sitting on an object with this world matrix.
Affine BodyFrame(const Affine& world);

// Convex hull as Box2D builds it (welding points closer than half the linear
// slop). False with a reason when the result would be degenerate.
bool ConvexHull(const std::vector<Vec2>& in, std::vector<Vec2>& hull, std::string& why);
// Splits a simple polygon (any winding) into convex pieces of at most
// `maxPoints` points. False with a reason when nothing usable is left.
bool Decompose(const std::vector<Vec2>& poly, int maxPoints, std::vector<std::vector<Vec2>>& out, std::string& why);

// Cells of a grid shape (whole-number column i, row j; repeats allowed)
// merged into rectangles: the runs along each row, stacked while the rows
// above repeat the same run. Every piece is a rectangle of whole cells, so
// holes, single-cell bridges and lone cells all come out as plain boxes
// Box2D accepts. Linear in the number of cells after one sort.
struct CellRect {
  int i0, j0, i1, j1;  // inclusive
};
void MergeCells(std::vector<std::pair<int, int>> cells, std::vector<CellRect>& out);

}  // namespace eng::phys
