#pragma once
// The parts of the level's player behaviour that a pickup switches while it holds the bus:
// the stop's gate buttons and the on-screen driving controls. Without a PlayerScript (a
// fixture scene, a test) these do nothing.
namespace bw {

void hidePlayerGates();                    // PlayerScript's GateOpen and GateOff
void setDrivingControlsShown(bool shown);  // PlayerScript's RccControls

}  // namespace bw
