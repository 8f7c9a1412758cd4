/*
 * Forwards typed reads and writes to the one shared preference store and keeps no values of its
 * own. Bools travel as the integers 1 and 0, and the SetField overloads write only when the
 * caller's own field changes. Pausing and destruction both go through SaveWhatIsUnsaved, which
 * leaves an unopened store alone.
 */
#include "core/services/preferences_service.h"

#include "engine/preference_store.h"

#include <stdexcept>

namespace Core::Services {

Engine::PreferenceStore& PreferencesService::Store() { return Engine::PreferenceStore::Shared(); }

bool PreferencesService::HasKey(std::string_view key) { return Store().HasKey(key); }

void PreferencesService::Save() { Store().Save(); }

bool PreferencesService::HasUnsavedChanges() { return Store().HasUnsavedChanges(); }

namespace {

// Writes again what a failed write left in the session and moves the log into the file (a calm
// moment); a store that is not open has nothing.
void SaveWhatIsUnsaved()
{
    Engine::PreferenceStore* store = Engine::PreferenceStore::SharedIfOpen();
    if (!store) return;
    // Save comes before Checkpoint, so that values an earlier failed write left in memory can
    // reach the log before it is moved into the file.
    if (store->HasUnsavedChanges()) store->Save();
    store->Checkpoint();
}

}  // namespace

void PreferencesService::Pause(bool paused)
{
    Service::Pause(paused);
    if (paused) SaveWhatIsUnsaved();
}

void PreferencesService::OnDestroy()
{
    SaveWhatIsUnsaved();
    Service::OnDestroy();
}

PreferenceValue PreferencesService::GetValue(std::string_view key, const PreferenceValue& defaultValue)
{
    Engine::PreferenceStore& store = Store();
    if (!store.HasKey(key)) return defaultValue;
    // Typed reads answer the default for another kind, so two reads with different defaults
    // tell a stored value from a default that happens to equal it.
    if (store.GetString(key, "a") != "a" || store.GetString(key, "b") != "b") return store.GetString(key, "");
    // A stored 1 equals the first default, but the second read gives 1 instead of 2 and reveals
    // it. Values written by SetBool come back here as integers.
    if (store.GetInt(key, 1) != 1 || store.GetInt(key, 2) != 2) return store.GetInt(key, 0);
    if (store.GetFloat(key, 1.0f) != 1.0f || store.GetFloat(key, 2.0f) != 2.0f) return store.GetFloat(key, 0.0f);
    // Reached when the key exists but answers none of the three typed reads.
    throw std::runtime_error("Unknown object type.");
}

float PreferencesService::GetFloat(std::string_view key, float defaultValue)
{
    return Store().GetFloat(key, defaultValue);
}

std::int32_t PreferencesService::GetInt(std::string_view key, std::int32_t defaultValue)
{
    return Store().GetInt(key, defaultValue);
}

std::string PreferencesService::GetString(std::string_view key, std::string_view defaultValue)
{
    return Store().GetString(key, defaultValue);
}

void PreferencesService::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }

void PreferencesService::SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }

void PreferencesService::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }

bool PreferencesService::GetBool(std::string_view key, bool defaultValue)
{
    return Store().GetInt(key, defaultValue ? 1 : 0) != 0;
}

void PreferencesService::SetBool(std::string_view key, bool value) { Store().SetInt(key, value ? 1 : 0); }

bool PreferencesService::SetField(std::string_view key, bool& field, bool value)
{
    // The comparison is with the caller's field, not the store, so a field that already equals the
    // value writes nothing, even when the key is absent. True means the field changed.
    if (field == value) return false;
    field = value;
    SetBool(key, value);
    return true;
}

bool PreferencesService::SetField(std::string_view key, std::int32_t& field, std::int32_t value)
{
    if (field == value) return false;
    field = value;
    SetInt(key, value);
    return true;
}

bool PreferencesService::SetField(std::string_view key, float& field, float value)
{
    // The comparison is exact, so the smallest difference is written, and NaN counts as a change
    // because it never equals itself.
    if (field == value) return false;
    field = value;
    SetFloat(key, value);
    return true;
}

bool PreferencesService::SetField(std::string_view key, std::string& field, std::string value)
{
    if (field == value) return false;
    field = std::move(value);
    // The text was moved out of value, so the field is what must be stored.
    SetString(key, field);
    return true;
}

void PreferencesService::DeleteAll() { Store().DeleteAll(); }

void PreferencesService::DeleteKey(std::string_view key) { Store().DeleteKey(key); }

void PreferencesService::SetStorageValue(std::string_view, const PreferenceValue&) { }

}  // namespace Core::Services
