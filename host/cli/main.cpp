// headless-host: runs vessel modules without the simulator.
#include <iostream>

#include "cli_main.h"

int main(int argc, char** argv) { return host::CliMain(argc, argv, std::cout, std::cerr); }
