// What a module file tells the loader, read from its bytes: the names it
// exports and, for a Windows DLL, the names it takes from each other DLL.
// Both formats are read on every platform, whatever the build made.
#ifndef TESTS_HOST_MODULE_FILE_H
#define TESTS_HOST_MODULE_FILE_H

#include <map>
#include <set>
#include <string>

struct ModuleFile {
    enum Format { Unreadable, Elf, Pe } format = Unreadable;
    // ELF: the defined global and weak symbols of the dynamic symbol table.
    // PE: the names of the export table.
    std::set<std::string> exports;
    // PE only (ELF binds no import to a library): names by DLL, the DLL's
    // name in lower case.
    std::map<std::string, std::set<std::string>> imports;
};

// Unreadable when the file is missing, of another format or cut short.
ModuleFile ReadModuleFile(const std::string& path);

#endif
