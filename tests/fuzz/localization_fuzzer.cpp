// Text resources (assets/localization/text_*.json): a list of texts or a refusal.

#include "fuzz/fuzz_target.h"

#include "core/services/locale_service.h"

SKYHOP_FUZZ_TARGET(Localization)
{
    std::string error;
    auto texts = Core::Services::LocaleService::ReadTexts(FuzzTargets::Text(data, size), &error);
    if (!texts && error.empty()) __builtin_trap();  // a refusal always has a reason
    return 0;
}
