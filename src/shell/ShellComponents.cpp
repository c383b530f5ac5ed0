/*
 * Fills the registry with the shell's component types, each under a string name. Scene data picks
 * a component by that name in its "type" field, so this must run on the registry before a scene
 * that uses one is loaded.
 */
#include "shell/ShellComponents.h"

#include "shell/LoaderCallback.h"
#include "shell/LoadingMM.h"
#include "shell/LoadingProgressBar.h"
#include "shell/LoadingSplash.h"
#include "shell/SceneLoad.h"
#include "shell/SettingsScreen.h"
#include "shell/Splash.h"
#include "shell/loadads.h"

namespace bw {

void registerShellComponents(ComponentRegistry& r) {
    r.add<Splash>("Splash");
    r.add<LoadingSplash>("LoadingSplash");
    r.add<LoaderCallback>("LoaderCallback");
    r.add<LoadingProgressBar>("LoadingProgressBar");
    r.add<SceneLoad>("SceneLoad");
    r.add<PluginManager>("PluginManager");
    r.add<MainMenu>("MainMenu");
    r.add<LoadingMM>("LoadingMM");
    r.add<loadads>("loadads");
    r.add<SettingsScreen>("SettingsScreen");
}

}  // namespace bw
