/*
 * Registers the route guide component under the name "RouteGuide".
 */
#include "content/guide/GuideComponents.h"

#include "content/guide/RouteGuide.h"

namespace bw {

void registerGuideComponents(ComponentRegistry& r) {
    r.add<RouteGuide>("RouteGuide");
}

}  // namespace bw
