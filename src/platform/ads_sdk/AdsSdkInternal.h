#pragma once
// What the network's own files share; not for the game.
#include <functional>
#include <string>

namespace bw::ads_internal {

// Bumped by configureAdsSdk: work started under an older generation is dropped.
int generation();
// A running number for response ids.
int nextSequence();
// Banner views are numbered from 1 after each configureAdsSdk: "AdsSdk/Banners/Banner1" is
// the first banner of a run, for scripts.
int nextBannerNumber();

// Resets of each part's state, run by configureAdsSdk.
void resetHost();
void resetMobileAds();
void resetConsent();
void resetFullScreen();

// The fill latency of the test inventory, in real seconds.
double fillLatency();

}  // namespace bw::ads_internal
