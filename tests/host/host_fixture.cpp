/*
 * Fills a test's temporary root with vessel classes, some backed by prebuilt modules and one by
 * configuration text alone, before the test creates vessels by class name.
 */
#include "host_fixture.h"

#include <filesystem>

namespace fs = std::filesystem;

void AddTestClasses(const testsupport::TempRoot& root) {
    for (const char* name : {"Probe", "HookExit", "HookFallback", "NoExit", "Stepper"}) {
        // The error-throwing overload is used, so a module that was not built stops the fixture
        // here.
        fs::copy_file(std::string(TEST_MODULES) + "/" + name + ".dll",
                      root.File(std::string("Modules/") + name + ".dll"),
                      fs::copy_options::overwrite_existing);
        root.Write(std::string("Config/Vessels/") + name + ".cfg",
                   std::string("ClassName = ") + name + "\nModule = " + name + "\n");
    }
    // No Module line here, unlike the configurations written above.
    root.Write("Config/Vessels/Crate.cfg",
               "; a box to carry\n"
               "ClassName = Crate\n"
               "Size = 1.5\n"
               "Mass = 400\n"
               "BEGIN_ATTACHMENT\n"
               "P 0 0 -1  0 0 -1  0 1 0  GRAPPLE\n"
               "END_ATTACHMENT\n"
               "BEGIN_DOCKLIST\n"
               "0 0.75 0  0 1 0  0 0 1\n"
               "END_DOCKLIST\n");
}
