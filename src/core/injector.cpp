/*
 * Fills an object's marked members by matching types exactly. The first request for a class scans
 * its declaration into two cached lists, fields and properties, and later objects of that class
 * reuse them. One Inject overload asks the resolver for each member's value and can throw on
 * failure; the other matches the members against the objects it is handed.
 */
#include "core/injector.h"

#include "core/composite_format.h"
#include "core/exceptions/injection_exception.h"

#include "engine/type_name.h"

#include <stdexcept>

namespace Core {

using Attributes::Injectable;
using Attributes::InjectionPoint;
using Attributes::MemberAccess;
using Attributes::MemberKind;

Injector::Injector(MappingResolverDelegate mappingResolver)
    : _mappingResolver(std::move(mappingResolver))
{
}

void Injector::Scan(const Injectable& instance)
{
    const std::type_info& type = typeid(instance);
    Attributes::InjectionDeclaration declaration;
    instance.DeclareInjections(declaration);
    ++_scanCount;
    auto fields = std::make_unique<Members>();
    auto properties = std::make_unique<Members>();
    for (const InjectionPoint& point : declaration.Points()) {
        // Private members of base classes are not the instance's own.
        if (point.access == MemberAccess::Private && *point.declaringClass != type) continue;
        (point.kind == MemberKind::Field ? *fields : *properties).push_back(point);
    }
    // Both caches are written in one scan, so asking for properties and then fields of a new class
    // raises the scan count by one, not two.
    _cachedFieldsForType[type] = fields->empty() ? nullptr : std::move(fields);
    _cachedPropertiesForType[type] = properties->empty() ? nullptr : std::move(properties);
}

const Injector::Members* Injector::GetInjectableFields(const Injectable& instance)
{
    auto it = _cachedFieldsForType.find(typeid(instance));
    if (it == _cachedFieldsForType.end()) {
        Scan(instance);
        // Scan has stored an entry for this type, possibly null, so the iterator can be
        // dereferenced below.
        it = _cachedFieldsForType.find(typeid(instance));
    }
    // The list lives on the heap behind its unique_ptr, so the pointer stays valid when the map
    // grows.
    return it->second.get();
}

const Injector::Members* Injector::GetInjectableProps(const Injectable& instance)
{
    auto it = _cachedPropertiesForType.find(typeid(instance));
    if (it == _cachedPropertiesForType.end()) {
        Scan(instance);
        it = _cachedPropertiesForType.find(typeid(instance));
    }
    return it->second.get();
}

void Injector::Inject(Injectable& instance, bool shouldThrowException)
{
    InjectProperties(instance, shouldThrowException);
    InjectFields(instance, shouldThrowException);
}

void Injector::InjectFields(Injectable& instance, bool shouldThrowException)
{
    Fill(instance, GetInjectableFields(instance), shouldThrowException);
}

void Injector::InjectProperties(Injectable& instance, bool shouldThrowException)
{
    Fill(instance, GetInjectableProps(instance), shouldThrowException);
}

void Injector::Fill(Injectable& instance, const Members* members, bool shouldThrowException)
{
    if (!members) return;
    for (const InjectionPoint& member : *members) {
        std::exception_ptr cause;
        // A missing resolver counts as a resolver that found nothing. An exception from the
        // resolver itself is not caught here and leaves in either mode.
        void* value = _mappingResolver ? _mappingResolver(*member.declaredType) : nullptr;
        if (!value) {
            cause = std::make_exception_ptr(
                std::runtime_error("Could not resolve value for type: " + Engine::DottedTypeName(*member.declaredType)));
        } else {
            // Catching here lets the quiet mode go on to the next member, and the throwing mode
            // wrap the error as the inner exception.
            try {
                member.assign(instance, value);
            } catch (...) {
                cause = std::current_exception();
            }
        }
        if (!cause) continue;
        if (!shouldThrowException) continue;
        // Throwing stops at the first failure; members assigned before it keep their values.
        throw Exceptions::InjectionException(
            Format("Injection Error: Can't inject '{0}' into '{1}'", Engine::DottedTypeName(*member.declaredType),
                Engine::DottedTypeName(typeid(instance))),
            cause);
    }
}

void Injector::Inject(Injectable& instance, const std::vector<Injectable*>& args)
{
    const Members* properties = GetInjectableProps(instance);
    const Members* fields = GetInjectableFields(instance);
    for (Injectable* arg : args) {
        if (!arg) continue;
        const std::type_info& argType = typeid(*arg);
        // The argument's own class: its most-derived address is a pointer of that type.
        void* value = dynamic_cast<void*>(arg);
        // The match is on the exact class: an argument derived from a member's declared type does
        // not fill it. Two arguments of one class are both assigned, in list order.
        for (const Members* members : {properties, fields}) {
            if (!members) continue;
            for (const InjectionPoint& member : *members)
                if (*member.declaredType == argType) member.assign(instance, value);
        }
    }
}

}  // namespace Core
