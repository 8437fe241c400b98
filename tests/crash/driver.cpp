#include "support/CrashDriver.h"

int main(int argc, char** argv) { return runCrashDriver(argc, argv); }
