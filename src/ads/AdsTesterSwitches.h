#pragma once
// The switches a tester sets in the [ads] section of settings.toml, applied to the facade and
// the manager when the facade is created, before the manager starts (docs/ads.md).
namespace bw {

class AdsController;
class AdmobManager;

void applyAdsTesterSwitches(AdsController& facade, AdmobManager* manager);

}  // namespace bw
