// The ad network's inside: internal to src/platform/ads_sdk.
#include "platform/ads_sdk/AdsSdkInternal.h"

int main() {}
