/*
 * Defines a variant for event arguments, and maps both a held value and a C++ type to the same
 * ValueKind tag.
 */
#pragma once
// A loosely typed value: the constant argument of a persistent event binding
// and the argument handed to a bindable method.
#include <string>
#include <variant>

#include "engine/core/math.hpp"

namespace eng {

class Object;

// The order must match the alternatives of Value, since KindOf casts the variant's index: a float
// sits at index 3, which is Float.
enum class ValueKind { None, Bool, Int, Float, String, Vec2, Vec3, Color, Object };

using Value = std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Color, Object*>;

inline ValueKind KindOf(const Value& v) { return static_cast<ValueKind>(v.index()); }
const char* ValueKindName(ValueKind k);

// Declared without a body, so just the types specialised below can be used; a new alternative
// needs its own line.
template <class T> constexpr ValueKind KindFor();
template <> constexpr ValueKind KindFor<bool>() { return ValueKind::Bool; }
template <> constexpr ValueKind KindFor<int>() { return ValueKind::Int; }
template <> constexpr ValueKind KindFor<float>() { return ValueKind::Float; }
template <> constexpr ValueKind KindFor<std::string>() { return ValueKind::String; }
template <> constexpr ValueKind KindFor<Vec2>() { return ValueKind::Vec2; }
template <> constexpr ValueKind KindFor<Vec3>() { return ValueKind::Vec3; }
template <> constexpr ValueKind KindFor<Color>() { return ValueKind::Color; }
template <> constexpr ValueKind KindFor<Object*>() { return ValueKind::Object; }

}  // namespace eng
