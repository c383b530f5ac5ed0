#pragma once
// The stored key of the ads facade. shell/PrefKeys.h lists it with every other key; it is
// defined here because the ads sit below the shell and do not include it.
namespace bw::AdsKeys {

// int, created as 0 when the facade is first made; only 1 counts as removed.
inline constexpr const char* AdsRemoved = "AdsRemoved";

}  // namespace bw::AdsKeys
