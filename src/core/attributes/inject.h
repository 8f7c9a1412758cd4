#pragma once
// The Inject attribute. A class lists its injected members once, next to them:
//
//   class Player : public Core::DIBehaviour {
//       ...
//   private:
//       Core::Settings::GameSettings* _gameSettings = nullptr;
//       Core::Services::ISoundService* _soundService = nullptr;
//
//       void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override
//       {
//           DIBehaviour::DeclareInjections(inject);
//           inject.Field(&Player::_gameSettings);
//           inject.Field(&Player::_soundService);
//       }
//   };
//
// Fields are raw pointers, filled with the object bound under exactly the pointee type. A
// member is private unless declared with ProtectedField/PublicField (or the Property forms):
// private members are filled only for instances of the declaring class itself, protected and
// public ones for subclasses too, as reflection over inherited members would do.
// Properties are setters taking one pointer: inject.Property(&X::SetDialogs).

#include "core/attributes/injectable.h"

#include <functional>
#include <typeinfo>
#include <vector>

namespace Core::Attributes {

enum class MemberAccess { Private, Protected, Public };
enum class MemberKind { Field, Property };

// One marked member: its declared type, the class that declares it, and how to assign it.
struct InjectionPoint {
    const std::type_info* declaredType = nullptr;
    const std::type_info* declaringClass = nullptr;
    MemberAccess access = MemberAccess::Private;
    MemberKind kind = MemberKind::Field;
    // Stores `value` (a pointer to an object of exactly `declaredType`) into the member of
    // `instance`. Throws when the instance is not of the declaring class.
    std::function<void(Injectable& instance, void* value)> assign;
};

class InjectionDeclaration {
public:
    template <class C, class M> void Field(M* C::*member, MemberAccess access = MemberAccess::Private)
    {
        Add(typeid(M), typeid(C), access, MemberKind::Field, [member](Injectable& instance, void* value) {
            dynamic_cast<C&>(instance).*member = static_cast<M*>(value);
        });
    }
    template <class C, class M> void ProtectedField(M* C::*member) { Field(member, MemberAccess::Protected); }
    template <class C, class M> void PublicField(M* C::*member) { Field(member, MemberAccess::Public); }

    template <class C, class M> void Property(void (C::*setter)(M*), MemberAccess access = MemberAccess::Private)
    {
        Add(typeid(M), typeid(C), access, MemberKind::Property, [setter](Injectable& instance, void* value) {
            (dynamic_cast<C&>(instance).*setter)(static_cast<M*>(value));
        });
    }
    template <class C, class M> void PublicProperty(void (C::*setter)(M*)) { Property(setter, MemberAccess::Public); }

    const std::vector<InjectionPoint>& Points() const { return _points; }

private:
    void Add(const std::type_info& declared, const std::type_info& owner, MemberAccess access, MemberKind kind,
        std::function<void(Injectable&, void*)> assign)
    {
        _points.push_back({&declared, &owner, access, kind, std::move(assign)});
    }
    std::vector<InjectionPoint> _points;
};

}  // namespace Core::Attributes
