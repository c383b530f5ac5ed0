#pragma once
// Reading and writing an animatable property of an object by name, for animators, tweens
// and timelines:
//   position, rotation (Euler degrees), scale   the local transform (3 values)
//   worldPosition                               the world position (3 values)
//   active                                      shown when the value is 0.5 or more
//   Class.field                                 a number, vector or colour field of a component
//                                               on the object, e.g. Image.fillAmount (1 value)
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace bw {

class Object;

// Sets the property from values; fails, saying why, when it cannot.
[[nodiscard]] Status setProperty(Object& object, const std::string& property,
                                 const std::vector<float>& values);
// The property's value now, when it can be read back (transform and active only; component
// fields are written, not read); false otherwise.
bool getProperty(const Object& object, const std::string& property, std::vector<float>& out);

}  // namespace bw
