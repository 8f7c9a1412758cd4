/*
 * Starts a coroutine that sets `_activated` a frame later, and declares the settings field for
 * injection on top of what the base class declares.
 */
#include "core/analytics/analytics_providers.h"

#include "core/attributes/inject.h"

namespace Core::Services {

void YandexMetricaProvider::Initialize() { StartCoroutine(Activate_co()); }

Engine::Routine YandexMetricaProvider::Activate_co()
{
    co_await Engine::NextFrame{};
    _activated = true;
}

void YandexMetricaProvider::DeclareInjections(Attributes::InjectionDeclaration& inject) const
{
    Injectable::DeclareInjections(inject);
    inject.Field(&YandexMetricaProvider::_applicationSettings);
}

}  // namespace Core::Services
