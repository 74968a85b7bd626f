// headless-host: runs vessel modules without the simulator.
#include <iostream>

#include "cli_main.h"
#ifdef HEADLESS_HOST_SERVE
#include "serve_main.h"
#endif

int main(int argc, char** argv) {
#ifdef HEADLESS_HOST_SERVE
    return host::CliMain(argc, argv, std::cout, std::cerr, host::ServeMain);
#else
    return host::CliMain(argc, argv, std::cout, std::cerr);
#endif
}
