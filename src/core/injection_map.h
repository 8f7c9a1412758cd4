#pragma once
// The injection map: from a type to the one object bound under it.

#include <string>
#include <typeindex>
#include <unordered_map>

namespace Core {

namespace Attributes {
class Injectable;
}

struct InjectionBinding {
    void* pointer = nullptr;                   // the object, as a pointer to the key type
    Attributes::Injectable* object = nullptr;  // the object itself
    std::string className;                     // full name of the object's class
};

using InjectionMap = std::unordered_map<std::type_index, InjectionBinding>;

}  // namespace Core
