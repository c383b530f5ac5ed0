#include "shell/ShellComponents.h"

#include "shell/LoaderCallback.h"
#include "shell/LoadingProgressBar.h"
#include "shell/LoadingSplash.h"
#include "shell/SceneLoad.h"
#include "shell/Splash.h"

namespace bw {

void registerShellComponents(ComponentRegistry& r) {
    r.add<Splash>("Splash");
    r.add<LoadingSplash>("LoadingSplash");
    r.add<LoaderCallback>("LoaderCallback");
    r.add<LoadingProgressBar>("LoadingProgressBar");
    r.add<SceneLoad>("SceneLoad");
    r.add<PluginManager>("PluginManager");
    r.add<MainMenu>("MainMenu");
}

}  // namespace bw
