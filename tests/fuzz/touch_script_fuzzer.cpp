// Touch scripts (--touch-script): a script or one refusal naming it.

#include "fuzz/fuzz_target.h"

#include "engine/log.h"
#include "engine/touch_script.h"

SKYHOP_FUZZ_TARGET(TouchScript)
{
    Engine::Log::SetEcho(false);
    (void)Engine::TouchScript::Parse(FuzzTargets::Text(data, size), "fuzz.json");
    return 0;
}
