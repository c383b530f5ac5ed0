#pragma once
// Whether the route network has been driven to its end, beside the stored progress
// (PrefKeys.h):
//   "RouteComplete"   int  0  1 once the catalogue's last shipped level was completed
// "levels" stops at the last level, so it cannot tell the last level played from the last
// level completed. Written by the level controller (level) when that level completes; read
// by the level map's finale (menus).
namespace bw::PrefKeys {

inline constexpr const char* RouteComplete = "RouteComplete";

}  // namespace bw::PrefKeys
