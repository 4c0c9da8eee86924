// SDL2, loaded when the window opens: the headless emulator, which every
// test and session script runs, never maps it nor the dozens of libraries
// it brings (X11, Wayland, sound), which would cost each run its start-up
// time and a few megabytes.
#ifndef KESTO_HOST_SDL_H
#define KESTO_HOST_SDL_H

#include <SDL.h>

#include <string>

// The SDL functions the window uses.
#define KESTO_SDL_FUNCTIONS(X) \
    X(CreateRenderer)          \
    X(CreateTexture)           \
    X(CreateWindow)            \
    X(DestroyRenderer)         \
    X(DestroyTexture)          \
    X(DestroyWindow)           \
    X(GetDisplayUsableBounds)  \
    X(GetError)                \
    X(GetWindowBordersSize)    \
    X(GetWindowDisplayIndex)   \
    X(GetWindowPosition)       \
    X(GetWindowSize)           \
    X(Init)                    \
    X(PollEvent)               \
    X(Quit)                    \
    X(RWFromFile)              \
    X(RWclose)                 \
    X(RenderClear)             \
    X(RenderCopy)              \
    X(RenderPresent)           \
    X(SetHint)                 \
    X(SetRenderDrawColor)      \
    X(SetWindowPosition)       \
    X(SetWindowSize)           \
    X(SetWindowTitle)          \
    X(ShowWindow)              \
    X(StartTextInput)          \
    X(UpdateTexture)           \
    X(WaitEventTimeout)

namespace host {

// Each member is the SDL function of its name without "SDL_".
struct Sdl {
#define KESTO_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
    KESTO_SDL_FUNCTIONS(KESTO_SDL_MEMBER)
#undef KESTO_SDL_MEMBER
};

// The loaded functions, or null with *why saying what failed. Loads once.
const Sdl* loadSdl(std::string* why);

}  // namespace host

#endif
