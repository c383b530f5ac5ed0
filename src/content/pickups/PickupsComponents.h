/*
 * Declares one function, which works on the ComponentRegistry its caller passes by reference.
 */
#pragma once
#include "platform/core/Registry.h"

namespace bw {
void registerPickupsComponents(ComponentRegistry& registry);
}
