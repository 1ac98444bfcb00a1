#pragma once
// Writes a line to the log when an event calls it: lets scenes show that a
// button or a trigger fired without any code of their own.
#include <string>

#include "engine/core/object.hpp"

namespace eng {

class DebugLog : public Behaviour {
  RB_COMPONENT(DebugLog, Behaviour)
 public:
  std::string message = "clicked";
  static void Describe(TypeInfo& t);
  void Write();                          // logs `message`
  void WriteText(std::string text);      // logs the given text
  void WriteValue(float value);          // logs `message` and the value
};

}  // namespace eng
