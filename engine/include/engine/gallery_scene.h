#pragma once
// A development scene that shows the content at a glance: every picture of the art folder as a
// grid of thumbnails, a sample line in each of the game's ten languages, a particle burst and a
// trail. Reached with --scene gallery once registered.

namespace Engine {

// Registers the scene "gallery" under `buildIndex` with the scene manager.
void RegisterGalleryScene(int buildIndex);

}  // namespace Engine
