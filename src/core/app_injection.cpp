// Injection entry points of App, kept apart from the start-up code so that components which
// only inject themselves do not pull the whole start-up into a program.

#include "core/app.h"

#include "core/injection_aliases_parser.h"

namespace Core {

Injector& App::DependencyInjector()
{
    static Injector injector(&App::GetInjectionBinding);
    return injector;
}

void* App::GetInjectionBinding(const std::type_info& type)
{
    if (!Instance) return nullptr;
    auto it = Instance->_injectionMap.find(type);
    return it == Instance->_injectionMap.end() ? nullptr : it->second.pointer;
}

void App::AppendInjectionBindings(const std::vector<Attributes::Injectable*>& objects)
{
    InjectionAliasesParser::AppendInjectionMap(objects, _injectionMap, true);
}

void App::Inject(Attributes::Injectable& object)
{
    DependencyInjector().InjectFields(object, true);
    DependencyInjector().InjectProperties(object, true);
}

void App::InjectFields(Attributes::Injectable& object) { DependencyInjector().InjectFields(object, true); }

void App::InjectProperties(Attributes::Injectable& object) { DependencyInjector().InjectProperties(object, true); }

}  // namespace Core
