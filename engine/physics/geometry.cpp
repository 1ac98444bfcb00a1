/*
 * Works out body frames from object matrices, and turns loose points, outlines and grid cells into
 * convex shapes. ConvexHull handles one small point set, Decompose cuts a whole outline into
 * pieces, and MergeCells joins cells into rectangles. The two polygon functions return false with
 * a reason in `why`, and their output is only meaningful when they return true. Winding matters
 * throughout: pieces come out counterclockwise, and the helpers for convexity and ear tests expect
 * that order. Nothing is kept between calls.
 */
#include "engine/physics/geometry.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace eng::phys {

Affine Multiply(const Affine& p, const Affine& l) { return p * l; }

// Inverts the 2x2 part through its determinant, then sends the negated translation through that
// inverse. With a uniform scale of 2 and t = (4, 0), r.a is 0.5 and r.t.x is -2.
Affine Inverse(const Affine& m) {
  float det = Det(m);
  Affine r;
  // A map that flattens the plane, such as a zero scale on one axis, has no inverse. Returning
  // early avoids a division by almost nothing; the caller gets no error, so it must check Det
  // itself if it cares.
  if (std::fabs(det) < 1e-12f) {
    r.a = r.d = 0;
    return r;
  }
  r.a = m.d / det;
  r.b = -m.b / det;
  r.c = -m.c / det;
  r.d = m.a / det;
  r.t = {-(r.a * m.t.x + r.c * m.t.y), -(r.b * m.t.x + r.d * m.t.y)};
  r.z = -m.z;
  return r;
}

bool Finite(const Affine& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.t.x) &&
         std::isfinite(m.t.y);
}

// (a, b) and (c, d) are the images of the x and y axes, so their lengths are the axis scales
// whatever the rotation. Scales 2 and 3 give 3.
float MaxAxisScale(const Affine& m) {
  return std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
}

float BodyAngle(const Affine& w) {
  // A mirrored matrix is R(-r)·M·S for transform rotation r: its rotation part is -r.
  bool mirrored = Det(w) < 0;
  // For r = 30 degrees under a mirror, w.a is about -0.87 and w.b is 0.5. Negating w.a gives
  // atan2(0.5, 0.87) = 30 degrees, and the return flips it to -30.
  float r = std::atan2(w.b, mirrored ? -w.a : w.a);
  return mirrored ? -r : r;
}

// Keeps only the rotation and position of w. Scale and mirror are dropped because a rigid body has
// neither, so a map from the object into this frame still has to carry them.
Affine BodyFrame(const Affine& w) {
  float th = BodyAngle(w);
  Affine f;
  f.a = std::cos(th);
  f.b = std::sin(th);
  f.c = -f.b;
  f.d = f.a;
  f.t = w.t;
  return f;
}

namespace {
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// Shoelace sum: positive for counterclockwise points, negative for clockwise. Decompose relies on
// the sign to fix the winding.
float SignedArea(const std::vector<Vec2>& p) {
  float s = 0;
  for (size_t i = 0; i < p.size(); ++i) s += Cross(p[i], p[(i + 1) % p.size()]);
  return s * 0.5f;
}
}  // namespace

bool ConvexHull(const std::vector<Vec2>& in, std::vector<Vec2>& hull, std::string& why) {
  hull.clear();
  for (auto& v : in) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
      why = "a point is not a finite number";
      return false;
    }
  }
  // Weld close points the way b2PolygonShape::Set does.
  std::vector<Vec2> ps;
  // A squared distance. The factor 4 in the test below doubles the distance itself, so points
  // closer than one b2_linearSlop are welded to the first one kept.
  const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
  for (auto& v : in) {
    bool unique = true;
    for (auto& q : ps)
      if ((v - q).SqrLength() < weld * 4) {  // a little stricter than Box2D
        unique = false;
        break;
      }
    if (unique) ps.push_back(v);
  }
  if (ps.size() < 3) {
    why = "fewer than 3 distinct points";
    return false;
  }
  // Counted before the hull is built, so points that would end up inside the hull count towards
  // the limit too.
  if (ps.size() > b2_maxPolygonVertices) {
    why = "more than 8 points in one convex piece";
    return false;
  }
  // Gift wrapping, as Box2D does it.
  size_t i0 = 0;
  // The rightmost point, the lowest one on a tie, is certain to be a hull corner, so the wrapping
  // can start and end there.
  for (size_t i = 1; i < ps.size(); ++i)
    if (ps[i].x > ps[i0].x || (ps[i].x == ps[i0].x && ps[i].y < ps[i0].y)) i0 = i;
  std::vector<size_t> idx;
  size_t ih = i0;
  // With at most 8 points the walk normally closes at i0 well before 16 turns. The bound stops it
  // if rounding keeps it from coming back, and the size check below then rejects the result.
  for (int guard = 0; guard < 16; ++guard) {
    idx.push_back(ih);
    size_t ie = 0;
    for (size_t j = 1; j < ps.size(); ++j) {
      if (ie == ih) {
        ie = j;
        continue;
      }
      Vec2 r = ps[ie] - ps[idx.back()];
      Vec2 v = ps[j] - ps[idx.back()];
      float c = Cross(r, v);
      // A negative cross product puts j to the right of the current edge, so j takes over. In the
      // end no point lies to the right, which makes the hull counterclockwise.
      if (c < 0) ie = j;
      // Among points on one line the farthest wins, which leaves out corners in the middle of a
      // straight side. Points that all lie on one line give just two corners and fail below.
      if (c == 0 && v.SqrLength() > r.SqrLength()) ie = j;
    }
    ih = ie;
    if (ie == i0) break;
  }
  if (idx.size() < 3 || idx.size() > b2_maxPolygonVertices) {
    why = "the points lie on a line";
    return false;
  }
  for (auto k : idx) hull.push_back(ps[k]);
  float area = SignedArea(hull);
  // Written as a negated comparison so that a NaN area is rejected as well.
  if (!(area > 1e-5f)) {
    why = "the area is zero";
    return false;
  }
  for (size_t i = 0; i < hull.size(); ++i)
    if ((hull[(i + 1) % hull.size()] - hull[i]).SqrLength() < b2_linearSlop * b2_linearSlop * 0.25f) {
      why = "two points are too close together";
      return false;
    }
  return true;
}

namespace {
// Expects counterclockwise points, where a right turn gives a negative cross product. The small
// tolerance lets straight corners and rounding noise pass.
bool IsConvex(const std::vector<Vec2>& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    if (Cross(b - a, c - b) < -1e-7f) return false;
  }
  return true;
}
// Needs a counterclockwise triangle. Points on its border count as inside, so a vertex that merely
// touches a candidate ear blocks it.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
  return d1 >= 0 && d2 >= 0 && d3 >= 0;
}
}  // namespace

bool Decompose(const std::vector<Vec2>& polyIn, int maxPoints, std::vector<std::vector<Vec2>>& out, std::string& why) {
  out.clear();
  std::vector<Vec2> poly;
  for (auto& v : polyIn) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
      why = "a point is not a finite number";
      return false;
    }
    // Drops only repeats that follow one another (within 1e-5 units); the loop after this one does
    // the same across the closing edge.
    if (poly.empty() || (v - poly.back()).SqrLength() > 1e-10f) poly.push_back(v);
  }
  while (poly.size() > 1 && (poly.front() - poly.back()).SqrLength() <= 1e-10f) poly.pop_back();
  if (poly.size() < 3) {
    why = "fewer than 3 distinct points";
    return false;
  }
  float area = SignedArea(poly);
  if (std::fabs(area) < 1e-6f) {
    why = "the area is zero";
    return false;
  }
  if (area < 0) std::reverse(poly.begin(), poly.end());

  if (IsConvex(poly)) {
    if (static_cast<int>(poly.size()) <= maxPoints) {
      out.push_back(poly);
      return true;
    }
    // Fan of pieces sharing the first point.
    for (size_t i = 1; i + 1 < poly.size(); i += static_cast<size_t>(maxPoints - 2)) {
      // Each piece starts at the last point of the one before, so neighbours share an edge and
      // leave no gap. For 12 points and maxPoints 8, the pieces are 0,1..7 and 0,7..11. maxPoints
      // must be above 2, or the step would not advance.
      std::vector<Vec2> piece{poly[0]};
      for (size_t k = i; k < poly.size() && piece.size() < static_cast<size_t>(maxPoints); ++k) piece.push_back(poly[k]);
      out.push_back(piece);
    }
    return true;
  }

  // Ear clipping into triangles, then greedy merging of neighbours that stay convex.
  std::vector<size_t> rest(poly.size());
  for (size_t i = 0; i < rest.size(); ++i) rest[i] = i;
  std::vector<std::vector<size_t>> tris;
  while (rest.size() > 3) {
    bool clipped = false;
    for (size_t i = 0; i < rest.size(); ++i) {
      size_t ia = rest[(i + rest.size() - 1) % rest.size()], ib = rest[i], ic = rest[(i + 1) % rest.size()];
      Vec2 a = poly[ia], b = poly[ib], c = poly[ic];
      // Skips reflex and straight corners: only a real left turn can be an ear.
      if (Cross(b - a, c - b) <= 1e-9f) continue;
      bool inside = false;
      for (size_t k : rest) {
        if (k == ia || k == ib || k == ic) continue;
        if (InTriangle(poly[k], a, b, c)) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      tris.push_back({ia, ib, ic});
      rest.erase(rest.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) {
      why = "the outline crosses itself";
      return false;
    }
  }
  tris.push_back(rest);

  // Merge pieces sharing an edge while the union stays convex and small enough.
  auto toPts = [&](const std::vector<size_t>& ix) {
    std::vector<Vec2> p;
    for (auto k : ix) p.push_back(poly[k]);
    return p;
  };
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < tris.size() && !merged; ++i) {
      for (size_t j = i + 1; j < tris.size() && !merged; ++j) {
        auto& A = tris[i];
        auto& B = tris[j];
        // The two ends of the shared edge are in both pieces, hence the minus 2. Two triangles
        // make 4 points.
        if (static_cast<int>(A.size() + B.size() - 2) > maxPoints) continue;
        // Find edge A[x]->A[x+1] == B[y+1]->B[y].
        for (size_t x = 0; x < A.size() && !merged; ++x) {
          size_t a0 = A[x], a1 = A[(x + 1) % A.size()];
          for (size_t y = 0; y < B.size(); ++y) {
            if (B[y] == a1 && B[(y + 1) % B.size()] == a0) {
              // Walks A up to the shared edge, goes round B's other points, then finishes A. A =
              // {0,1,2} and B = {0,2,3} share edge 2-0 and give {0,1,2,3}, still counterclockwise.
              std::vector<size_t> m;
              for (size_t k = 0; k <= x; ++k) m.push_back(A[k]);
              for (size_t k = 2; k < B.size(); ++k) m.push_back(B[(y + k) % B.size()]);
              for (size_t k = x + 1; k < A.size(); ++k) m.push_back(A[k]);
              if (IsConvex(toPts(m))) {
                A = m;
                tris.erase(tris.begin() + static_cast<long>(j));
                // Ends all the inner loops, since the indices into tris have shifted; the outer
                // loop then searches afresh. Each merge removes one piece, so this terminates.
                merged = true;
              }
              break;
            }
          }
        }
      }
    }
  }
  for (auto& t : tris) {
    auto p = toPts(t);
    if (std::fabs(SignedArea(p)) > 1e-6f) out.push_back(p);
  }
  if (out.empty()) {
    why = "the area is zero";
    return false;
  }
  return true;
}

void MergeCells(std::vector<std::pair<int, int>> cells, std::vector<CellRect>& out) {
  out.clear();
  // Row by row (j), left to right (i).
  std::sort(cells.begin(), cells.end(), [](auto& a, auto& b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  // Packs both ends of a run into one number. Going through uint32_t keeps a negative i1 from
  // spreading its sign bits over i0.
  auto key = [](int i0, int i1) { return (static_cast<uint64_t>(static_cast<uint32_t>(i0)) << 32) | static_cast<uint32_t>(i1); };
  std::unordered_map<uint64_t, size_t> open, next;  // run -> rectangle reaching the row below
  size_t k = 0;
  int lastRow = 0;
  while (k < cells.size()) {
    int j = cells[k].second;
    if (k > 0 && j != lastRow + 1) open.clear();  // an empty row between: nothing stacks across it
    next.clear();
    while (k < cells.size() && cells[k].second == j) {
      int i0 = cells[k].first, i1 = i0;
      ++k;
      while (k < cells.size() && cells[k].second == j && cells[k].first == i1 + 1) i1 = cells[k++].first;
      auto it = open.find(key(i0, i1));
      // Only an identical run stacks. Row 0 with columns 0-1 and row 1 with columns 0-1 and 3 give
      // {0,0,1,1} and {3,1,3,1}.
      if (it != open.end()) {
        out[it->second].j1 = j;
        next[key(i0, i1)] = it->second;
      } else {
        out.push_back({i0, j, i1, j});
        next[key(i0, i1)] = out.size() - 1;
      }
    }
    // open now holds just this row's runs, so a rectangle whose run was not repeated here can no
    // longer grow.
    std::swap(open, next);
    lastRow = j;
  }
}

}  // namespace eng::phys
