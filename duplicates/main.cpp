// tarnby: finds items held more than once in the game database, wipes every copy and logs each pair.
#include "scanrun.h"

int main() { return tarnby::RunScan(); }
