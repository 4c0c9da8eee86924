/*
 * Opens the SDL2 shared library at run time and fills a table of function pointers by symbol name,
 * all or nothing.
 */
#include "sdl.h"

#include <dlfcn.h>

namespace host {

const Sdl* loadSdl(std::string* why) {
    // Outlives the first call, so after a failed load each later call reports the same reason
    // without trying again.
    static std::string failure;
    static const Sdl* loaded = []() -> const Sdl* {
        // The library's soname, as the package installs it; a program
        // linked with -lSDL2 asks for the same file.
        void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = dlerror();
            failure = e ? e : "libSDL2-2.0.so.0 could not be loaded";
            return nullptr;
        }
        static Sdl sdl;
// The return leaves the enclosing lambda, so one missing symbol makes the result null and a
// half-filled table never reaches a caller.
#define KESTO_SDL_LOAD(name)                                                   \
    sdl.name = reinterpret_cast<decltype(sdl.name)>(dlsym(lib, "SDL_" #name)); \
    if (!sdl.name) {                                                           \
        failure = "libSDL2-2.0.so.0 has no SDL_" #name;                        \
        return nullptr;                                                        \
    }
        KESTO_SDL_FUNCTIONS(KESTO_SDL_LOAD)
#undef KESTO_SDL_LOAD
        return &sdl;
    }();
    if (!loaded && why) *why = failure;
    return loaded;
}

}  // namespace host
