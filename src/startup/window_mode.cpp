/*
 * Reads the stored full-screen choice at launch and writes it back on each change; without a
 * window it does neither.
 */
#include "startup/window_mode.h"

#include "core/services/preference_keys.h"

#include "engine/preference_store.h"
#include "engine/runtime.h"

namespace Startup {

void WindowMode::Restore(Engine::Runtime& runtime)
{
    if (!runtime.Window()) return;
    const auto key = Data::PreferenceKeys::WINDOW_FULLSCREEN;
    // Applied before the listener is added, so restoring the choice does not store it again.
    if (Engine::PreferenceStore::Shared().GetInt(key, 0) != 0) runtime.SetFullscreen(true);
    runtime.OnFullscreenChanged([key](bool on) { Engine::PreferenceStore::Shared().SetInt(key, on ? 1 : 0); });
}

}  // namespace Startup
