// A game folder's header: every game folder is reachable from every other.
#include "shell/LaunchRequest.h"

int main() {}
