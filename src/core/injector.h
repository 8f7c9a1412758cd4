#pragma once
// Fills the members a class marks Inject (see attributes/inject.h) from a resolver, by exact
// declared type. The member lists are gathered once per concrete class and cached.
//
// A member whose type the resolver cannot give fails with InjectionException
// "Injection Error: Can't inject '<type>' into '<class>'" wrapping
// "Could not resolve value for type: <type>" (throwing mode), or is skipped.

#include "core/attributes/inject.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Core {

// Gives the object bound under a type (as a pointer to that type), or nullptr.
using MappingResolverDelegate = std::function<void*(const std::type_info& type)>;

class Injector {
public:
    using Members = std::vector<Attributes::InjectionPoint>;

    explicit Injector(MappingResolverDelegate mappingResolver);

    // Properties, then fields.
    void Inject(Attributes::Injectable& instance, bool shouldThrowException);
    void InjectFields(Attributes::Injectable& instance, bool shouldThrowException);
    void InjectProperties(Attributes::Injectable& instance, bool shouldThrowException);
    // Assignment by exact runtime type of each argument: every property, then every field,
    // declared as exactly that type receives it. Nothing is reported for the rest.
    void Inject(Attributes::Injectable& instance, const std::vector<Attributes::Injectable*>& args);

    // The marked members of the instance's class, or nullptr when it has none.
    const Members* GetInjectableFields(const Attributes::Injectable& instance);
    const Members* GetInjectableProps(const Attributes::Injectable& instance);

    // How many classes were scanned (each is scanned once).
    std::size_t ScanCount() const { return _scanCount; }

private:
    void Scan(const Attributes::Injectable& instance);
    void Fill(Attributes::Injectable& instance, const Members* members, bool shouldThrowException);

    // A null entry records a class without members of that kind.
    std::unordered_map<std::type_index, std::unique_ptr<Members>> _cachedFieldsForType;
    std::unordered_map<std::type_index, std::unique_ptr<Members>> _cachedPropertiesForType;
    MappingResolverDelegate _mappingResolver;
    std::size_t _scanCount = 0;
};

}  // namespace Core
