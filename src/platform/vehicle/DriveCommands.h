#pragma once
// The automation commands that drive the active bus with its autopilot (docs/scripts.md):
//   drive-to PATH [TIMEOUT]     to the object at PATH, stopping within half a metre
//   drive-path PATH [TIMEOUT]   through the children of PATH in order, stopping at the last
// Each waits until the bus has stopped there, or fails after TIMEOUT seconds (default 120).
namespace bw {
void registerDriveCommands();
}
