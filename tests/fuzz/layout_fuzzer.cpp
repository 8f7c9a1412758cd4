// The views' layout files (assets/layouts/*.json): a file of any bytes is read, and every node
// it lays out and a few it does not are asked for, as the builders ask, without a crash.

#include "fuzz/fuzz_target.h"

#include "ui/view_layout.h"

#include "engine/log.h"

SKYHOP_FUZZ_TARGET(Layout)
{
    Engine::Log::SetEcho(false);
    UI::ViewLayout layout = UI::ViewLayout::FromText(FuzzTargets::Text(data, size), "layouts/Fuzz.json");
    for (const std::string& path : layout.UnusedPaths()) (void)layout.Node(path);
    for (const char* path : {"", "Panel", "Panel/Header", "Panel/Options/Row", "SafeArea/Pause"})
        (void)layout.Node(path);
    return 0;
}
