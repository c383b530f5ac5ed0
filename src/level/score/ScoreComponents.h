#pragma once
// The grading of the drive: its components and its script command.
namespace bw {

struct ModuleHooks;
class ComponentRegistry;

void registerScoreComponents(ComponentRegistry& registry);  // RideRecorder, RideReport
void registerScoreCommands();                               // expect-stars
void addScoreHooks(ModuleHooks& hooks);

}  // namespace bw
