#pragma once
// The SVG rasteriser's interface. librsvg and cairo bring some sixty shared libraries (pango,
// glib, fontconfig, ...) whose loading and relocation would sit between exec and the window's
// first frame, so the rasteriser is a module of the engine's own, opened with dlopen the first
// time a picture needs it (PictureLoader), long after the launch picture is on the screen.
//
// Plain C types only, so the module and the engine need share nothing but this table.

#include <cstdint>

extern "C" {

struct EngineSvgModule {
    int version;
    // A parsed document, or null with `*error` set (free it with freeError).
    void* (*open)(const char* file, char** error);
    void (*close)(void* document);
    // The document's own size in pixels (its width and height, else its view box).
    bool (*size)(void* document, double* width, double* height);
    // The document stretched onto `width` × `height` pixels of straight-alpha ARGB8888 (`pitch`
    // bytes a row). False with `*error` set when it cannot be drawn.
    bool (*render)(void* document, int width, int height, std::uint32_t* pixels, int pitch, char** error);
    void (*freeError)(char* error);
};

// The one symbol the module exports.
const EngineSvgModule* EngineSvgModuleTable();
}

constexpr int ENGINE_SVG_MODULE_VERSION = 1;
constexpr const char* ENGINE_SVG_MODULE_SYMBOL = "EngineSvgModuleTable";
