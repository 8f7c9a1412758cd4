#pragma once
// Object templates: builder functions registered by name that create an object tree with its
// components. Their tuning values come from data files in assets/, read by the builder.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;

class Templates {
public:
    using Builder = std::function<GameObject*(GameObject* parent)>;

    static void Register(std::string name, Builder builder);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
    // Builds one instance under `parent` (root when null). Awake runs after the whole tree is
    // built. An unknown name logs an error and gives nullptr.
    static GameObject* Instantiate(std::string_view name, GameObject* parent = nullptr);
    static void Clear();
};

}  // namespace Engine
