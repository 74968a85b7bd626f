// The modules a world loads and the vessel classes it reads: class name ->
// Config/Vessels/<Class>.cfg (Module = <name>) -> Modules/<name>.dll, each
// file loaded once, its entry points found by name.
#include <cerrno>
#include <cstring>

#include "class_file.h"
#include "definition_limits.h"
#include "hostfile.h"
#include "loader.h"
#include "text.h"
#include "value_text.h"
#include "world.h"

namespace host {

namespace {

// Why a class file did not open: the system's reason when the file is there
// (a link loop, no permission), else the classes the root does have.
std::string NoClassFile(const std::string& className, int code) {
    std::string said = "no class configuration Config/Vessels/" + className + ".cfg";
    if (code != 0 && code != ENOENT) return said + ": " + std::strerror(code);
    std::string classes;
    hostfile::List(
        "Config\\Vessels\\*.cfg",
        [](const char* name, void* ctx) {
            std::string& list = *static_cast<std::string*>(ctx);
            std::string file = name;
            list += (list.empty() ? "" : ", ") + file.substr(0, file.size() - 4);
            return true;
        },
        &classes);
    return said +
           (classes.empty() ? "; the root has no classes in Config/Vessels/" : "; the classes: " + classes);
}

}  // namespace

const VesselClass* World::ClassOf(const std::string& className, std::string* error) {
    // Keyed as the file is found: its name ignoring case.
    std::string key = text::Lower(className);
    auto it = classes_.find(key);
    if (it != classes_.end()) return &it->second;
    VesselClass cls;
    if (!LookupClass(className, &cls, error)) return nullptr;
    // What the file gives that no body has is refused or fitted, as a
    // module's definition would be; the user hears of it, and of what the
    // file holds that the host does not read, once a world.
    std::string file = "Config/Vessels/" + className + ".cfg:";
    if (cls.hasMass && !UsableMass(cls.mass)) {
        cls.notes.push_back(file + std::to_string(cls.massLine) + ": Mass " + fmt::Num(cls.mass) +
                            " refused: an empty mass is above 0 kg");
        cls.hasMass = false;
    }
    VECTOR3 taken;
    if (cls.hasInertia) {
        std::string at = file + std::to_string(cls.inertiaLine) + ": Inertia " + fmt::Vec(cls.inertia);
        switch (FitInertia(cls.inertia, &taken)) {
            case InertiaFit::Fine:
                break;
            case InertiaFit::Refused:
                cls.notes.push_back(at + " refused: each moment of inertia is above 0 m2");
                cls.hasInertia = false;
                break;
            case InertiaFit::Fitted:
                cls.notes.push_back(at + " taken as " + fmt::Vec(taken) +
                                    ": no moment of inertia of a body exceeds the other two together");
                cls.inertia = taken;
                break;
        }
    }
    for (const std::string& note : cls.notes) Warn(note);
    return &classes_.emplace(key, std::move(cls)).first->second;
}

bool World::LookupClass(const std::string& className, VesselClass* out, std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    if (!SafeFileName(className)) return fail("bad class name '" + className + "'");
    std::string rel = "Config\\Vessels\\" + className + ".cfg";
    errno = 0;
    std::string text;
    if (!hostfile::Load(rel.c_str(), &text)) return fail(NoClassFile(className, errno));
    VesselClass cls;
    cls.name = className;
    cls.cfgPath = hostfile::Resolve(rel.c_str());
    std::string why;
    if (!ParseClassFile("Config/Vessels/" + className + ".cfg", text, &cls, &why)) return fail(why);
    *out = cls;
    return true;
}

const Module* World::FindModule(const std::string& name) const {
    for (const auto& m : modules_)
        if (text::Same(m->name, name)) return m.get();
    return nullptr;
}

Module* World::LoadModule(const std::string& name, std::string* error) {
    for (const auto& m : modules_)
        if (text::Same(m->name, name)) return m.get();
    auto fail = [&](const std::string& msg) -> Module* {
        if (error) *error = msg;
        return nullptr;
    };
    if (!SafeFileName(name)) return fail("bad module name '" + name + "'");
    std::string rel = "Modules\\" + name + ".dll";
    if (!hostfile::Exists(rel.c_str())) return fail("module file Modules/" + name + ".dll not found");
    std::string path = hostfile::Resolve(rel.c_str());
    std::string why;
    void* lib = loader::Load(path, &why);
    if (lib == nullptr) return fail("cannot load Modules/" + name + ".dll: " + why);
    auto m = std::make_unique<Module>();
    m->name = name;
    m->path = path;
    m->lib = lib;
    m->instance = loader::Instance(lib);
    m->ovcInit = reinterpret_cast<VESSEL* (*)(OBJHANDLE, int)>(loader::Find(lib, "ovcInit"));
    m->ovcExit = reinterpret_cast<void (*)(VESSEL*)>(loader::Find(lib, "ovcExit"));
    if (m->ovcInit == nullptr || m->ovcExit == nullptr) {
        loader::Unload(lib);
        return fail("Modules/" + name + ".dll lacks the export " +
                    std::string(m->ovcInit == nullptr ? "ovcInit" : "ovcExit"));
    }
    // The simulator announces a module to itself once it is loaded.
    if (auto init = reinterpret_cast<void (*)(HINSTANCE)>(loader::Find(lib, "InitModule"))) init(m->instance);
    modules_.push_back(std::move(m));
    return modules_.back().get();
}

void World::UnloadModules() {
    DestroyAll();
    while (!modules_.empty()) {
        loader::Unload(modules_.back()->lib);
        modules_.pop_back();
    }
}

}  // namespace host
