#pragma once
// Readable type names with dots between namespaces: TypeName<Core::Services::SoundService>()
// gives "Core.Services.SoundService". Used by log prefixes and error messages.

#include <string>
#include <typeinfo>

namespace Engine {

// Demangles and turns "::" into "." (for example "Engine::Transform" gives "Engine.Transform").
std::string DottedTypeName(const std::type_info& type);

template <class T> std::string TypeName() { return DottedTypeName(typeid(T)); }

template <class T> std::string TypeNameOf(const T& value) { return DottedTypeName(typeid(value)); }

}  // namespace Engine
