#pragma once
// Errors that spoil a run: an exception escaping a component, a routine or a frame hook, a scene
// or template that failed to build. Each is logged as an error line and counted; a harness run
// that had any ends with ExitCode::RunError instead of success.

#include "engine/log.h"

namespace Engine {

class RunErrors {
public:
    template <class... Args> static void Report(fmt::format_string<Args...> format, Args&&... args)
    {
        Note();
        Log::Error(format, std::forward<Args>(args)...);
    }
    static void Note();
    static int Count();
    static void Reset();
};

}  // namespace Engine
