#include "core/subsystems/display_subsystem.h"

#include "core/services/dialogs_service.h"
#include "core/services/level_loader_service.h"
#include "core/services/locale_service.h"

namespace Core::Subsystems {

// Each service is added here, in its fixed place, by the change that brings it.
void DisplaySubsystem::Awake()
{
    AddService<Services::LevelLoaderService>();
    AddService<Services::DialogsService>();
    AddService<Services::LocaleService>();
}

}  // namespace Core::Subsystems
