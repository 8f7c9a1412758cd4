/*
 * Maps names to builder functions and runs one on request to create an object under a given
 * parent. Instantiate runs the builder inside BuildTree and returns null both for an unknown name
 * and for a builder that throws.
 */
#include "engine/templates.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/run_errors.h"
#include "engine/world.h"

#include <map>

namespace Engine {
namespace {

std::map<std::string, Templates::Builder, std::less<>>& Table()
{
    // The transparent comparator lets find take a string_view without making a temporary string.
    static std::map<std::string, Templates::Builder, std::less<>> table;
    return table;
}

}  // namespace

// Registering a name again replaces its builder.
void Templates::Register(std::string name, Builder builder) { Table()[std::move(name)] = std::move(builder); }

bool Templates::Has(std::string_view name) { return Table().find(name) != Table().end(); }

std::vector<std::string> Templates::Names()
{
    std::vector<std::string> names;
    for (auto& [name, _] : Table()) names.push_back(name);
    return names;
}

GameObject* Templates::Instantiate(std::string_view name, GameObject* parent)
{
    auto it = Table().find(name);
    if (it == Table().end()) {
        Log::Error("[Templates] Unknown template \"{}\"", name);
        return nullptr;
    }
    // Copied out of the table, so a builder that re-registers its own name or clears the table
    // does not destroy the function being run.
    Builder builder = it->second;
    return BuildTree([&] {
        try {
            return builder(parent);
        } catch (const std::exception& e) {
            RunErrors::Report("[Templates] Exception while building template \"{}\": {}", name, e.what());
            return static_cast<GameObject*>(nullptr);
        }
    });
}

void Templates::Clear() { Table().clear(); }

}  // namespace Engine
