/*
 * Turns a list of injectable objects into map entries keyed by type. Each object goes under its
 * alias type or, if it has none and the caller asks for it, under its runtime class.
 * GenerateInjectionMap starts from an empty map, while AppendInjectionMap also checks against what
 * the caller's map already holds.
 */
#include "core/injection_aliases_parser.h"

#include "core/attributes/injection_alias.h"
#include "core/composite_format.h"
#include "core/exceptions/injection_exception.h"

#include "engine/type_name.h"

#include <stdexcept>

namespace Core {

void InjectionAliasesParser::AppendInjectionMap(
    const std::vector<Attributes::Injectable*>& objects, InjectionMap& map, bool useObjectsTypeAsDefault)
{
    for (Attributes::Injectable* object : objects) {
        if (!object) continue;
        const std::type_info& type = typeid(*object);
        std::string className = Engine::DottedTypeName(type);
        if (const Attributes::InjectionAlias* alias = object->GetInjectionAlias()) {
            std::string aliasName = Engine::DottedTypeName(alias->AliasType());
            void* asAlias = alias->CastObject(object);
            if (!asAlias)
                throw Exceptions::InjectionException(
                    Format("Alias type '{0}' is not assignable from '{1}'", aliasName, className));
            auto existing = map.find(alias->AliasType());
            if (existing != map.end())
                throw Exceptions::InjectionException(Format("Alias type '{0}' is duplicated in classes '{1}' and '{2}'",
                    aliasName, existing->second.className, className));
            // An aliased object is bound under the alias alone; its own class does not become a
            // key.
            map.emplace(alias->AliasType(), InjectionBinding{asAlias, object, className});
            continue;
        }
        if (!useObjectsTypeAsDefault) continue;
        // Checked by hand because emplace would silently keep the first entry. Entries added
        // before a throw stay in the caller's map.
        if (map.contains(type))
            throw std::invalid_argument("An item with the same key has already been added. Key: " + className);
        // The key is the runtime class, so the pointer must be the most-derived address, which
        // dynamic_cast to void* gives.
        map.emplace(type, InjectionBinding{dynamic_cast<void*>(object), object, className});
    }
}

InjectionMap InjectionAliasesParser::GenerateInjectionMap(
    const std::vector<Attributes::Injectable*>& objects, bool useObjectsTypeAsDefault)
{
    InjectionMap map;
    AppendInjectionMap(objects, map, useObjectsTypeAsDefault);
    return map;
}

}  // namespace Core
