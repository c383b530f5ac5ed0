#pragma once
// Components the ads object carries for networks and services this build leaves out. They
// have no fields and no behaviour; they exist so that the start-up scene keeps its shape.
#include "platform/core/Component.h"

namespace bw {

class MaxMediation : public Component {};
class MintegralRoas : public Component {};
class AltAdsManager : public Component {};
class GAHyperBidIntegration : public Component {};
class AttPermissionRequest : public Component {};

}  // namespace bw
