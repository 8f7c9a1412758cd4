#pragma once
// Builds the injection map from objects: each is bound under its class's InjectionAlias when it
// has one, otherwise (when asked) under its own class.
//
// Errors: "Alias type '{0}' is not assignable from '{1}'" and
// "Alias type '{0}' is duplicated in classes '{1}' and '{2}'" (InjectionException); two
// un-aliased objects of one class: std::invalid_argument, the map's duplicate-key error.

#include "core/injection_map.h"

#include <vector>

namespace Core {

class InjectionAliasesParser {
public:
    static void AppendInjectionMap(
        const std::vector<Attributes::Injectable*>& objects, InjectionMap& map, bool useObjectsTypeAsDefault);
    static InjectionMap GenerateInjectionMap(
        const std::vector<Attributes::Injectable*>& objects, bool useObjectsTypeAsDefault);
};

}  // namespace Core
