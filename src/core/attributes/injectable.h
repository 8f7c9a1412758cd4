#pragma once
// The root of everything dependency injection touches: the objects bound in the injection map
// (subsystems, services, settings) and the objects whose members it fills (components, services).
// It carries the two "attributes" C++ cannot reflect:
// - DeclareInjections: the members marked Inject, listed once beside them;
// - GetInjectionAlias: the InjectionAlias of the class (see injection_alias.h).

namespace Core::Attributes {

class InjectionAlias;
class InjectionDeclaration;

class Injectable {
public:
    virtual ~Injectable() = default;

    // Lists the class's injected members. An override calls its base class's version first, so
    // inherited protected and public members are found; see inject.h.
    virtual void DeclareInjections(InjectionDeclaration& /*inject*/) const { }
    // The alias the object is bound under, or nullptr for its own class.
    virtual const InjectionAlias* GetInjectionAlias() const { return nullptr; }
};

}  // namespace Core::Attributes
