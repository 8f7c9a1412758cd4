#pragma once
// The desktop window's full-screen choice, remembered between launches: a launch opens the way
// the last one was left (F11 or Alt+Enter switch it), kept in the preference store under
// "window_fullscreen" (a bool, 0 or 1).

namespace Engine {
class Runtime;
}

namespace Startup {

class WindowMode {
public:
    // Applies the remembered choice to the runtime's window and remembers each change.
    static void Restore(Engine::Runtime& runtime);
};

}  // namespace Startup
