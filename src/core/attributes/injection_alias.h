#pragma once
// The InjectionAlias attribute: binds an object under an interface instead of its own class.
// A service declares it once, in its class body:
//
//   class SoundService final : public Core::Service, public ISoundService {
//       CORE_INJECTION_ALIAS(ISoundService)
//       ...
//
// Subclasses inherit their base's alias unless they declare their own.

#include <string>
#include <typeinfo>

namespace Core::Attributes {

class Injectable;

class InjectionAlias {
public:
    using Cast = void* (*)(Injectable* object);

    template <class Alias> static InjectionAlias Of();

    const std::type_info& AliasType() const { return *_aliasType; }
    // `object` as a pointer to AliasType, or nullptr when its class does not implement it.
    void* CastObject(Injectable* object) const { return _cast(object); }

private:
    InjectionAlias(const std::type_info& type, Cast cast)
        : _aliasType(&type)
        , _cast(cast)
    {
    }
    const std::type_info* _aliasType;
    Cast _cast;
};

}  // namespace Core::Attributes

#include "core/attributes/injectable.h"

template <class Alias> Core::Attributes::InjectionAlias Core::Attributes::InjectionAlias::Of()
{
    return InjectionAlias(typeid(Alias), [](Injectable* object) -> void* {
        return const_cast<void*>(static_cast<const void*>(dynamic_cast<Alias*>(object)));
    });
}

#define CORE_INJECTION_ALIAS(AliasType)                                                                                \
public:                                                                                                                \
    const ::Core::Attributes::InjectionAlias* GetInjectionAlias() const override                                       \
    {                                                                                                                  \
        static const ::Core::Attributes::InjectionAlias alias = ::Core::Attributes::InjectionAlias::Of<AliasType>();   \
        return &alias;                                                                                                 \
    }                                                                                                                  \
                                                                                                                       \
private:
