// Bakes SVG pictures at the sizes they are first shown at, so that the window's first frames are
// read by SDL alone, without the SVG rasteriser (see engine/picture_loader.h):
//   skyhop_picture_bake ART_DIR PICTURE WIDTH HEIGHT [PICTURE WIDTH HEIGHT ...]
// writes ART_DIR/<picture>.<W>x<H>.<hash>.bmp with the pixels the game's own rasteriser makes,
// and removes the bakes of earlier versions of the picture.

#include "engine/picture_loader.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 5 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: skyhop_picture_bake ART_DIR PICTURE WIDTH HEIGHT [PICTURE WIDTH HEIGHT ...]\n");
        return 2;
    }
    Engine::PictureLoader::SetArtRoot(argv[1]);
    Engine::PictureLoader::UseBakes(false);  // every bake drawn from its SVG
    for (int i = 2; i + 2 < argc; i += 3) {
        std::string picture = argv[i];
        int width = std::atoi(argv[i + 1]), height = std::atoi(argv[i + 2]);
        std::filesystem::path file = Engine::PictureLoader::FileOf(picture);
        if (file.extension() != ".svg" || width <= 0 || height <= 0) {
            std::fprintf(stderr, "picture_bake: %s is no SVG picture to bake at %dx%d\n", picture.c_str(), width, height);
            return 1;
        }
        std::filesystem::path baked = Engine::PictureLoader::BakedFileOf(file, width, height);
        // Bakes of other versions of the picture at this size go.
        std::string stale = file.stem().string() + fmt::format(".{}x{}.", width, height);
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with(stale) && entry.path().extension() == ".bmp")
                std::filesystem::remove(entry.path());
        bool isMarker = false;
        SDL_Surface* surface = Engine::PictureLoader::Rasterize(picture, width, height, &isMarker);
        bool ok = !isMarker && SDL_SaveBMP(surface, baked.c_str()) == 0;
        SDL_FreeSurface(surface);
        if (!ok) {
            std::fprintf(stderr, "picture_bake: cannot bake %s into %s\n", picture.c_str(), baked.c_str());
            return 1;
        }
    }
    return 0;
}
