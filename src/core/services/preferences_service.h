#pragma once
// The game's only way to its persistent storage: a thin typed layer over the engine's shared
// preference store (Engine::PreferenceStore::Shared(), one SQLite file in the data folder).
// The store holds the session's values in memory and writes them through: every write is
// committed (and synced, so it survives a power cut) when it returns, or kept and written again
// at the next write, at pause and at exit when the disk refuses it. The store's log is moved into
// its file at pause and at exit, never by Save() in play.

#include "core/attributes/injection_alias.h"
#include "core/services/i_preferences_service.h"
#include "core/services/service.h"

namespace Engine {
class PreferenceStore;
}

namespace Core::Services {

class PreferencesService final : public Service, public IPreferencesService {
    CORE_INJECTION_ALIAS(IPreferencesService)

public:
    bool HasKey(std::string_view key) override;
    void Save() override;
    PreferenceValue GetValue(std::string_view key, const PreferenceValue& defaultValue) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    void SetFloat(std::string_view key, float value) override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool GetBool(std::string_view key, bool defaultValue) override;
    void SetBool(std::string_view key, bool value) override;
    bool SetField(std::string_view key, bool& field, bool value) override;
    bool SetField(std::string_view key, std::int32_t& field, std::int32_t value) override;
    bool SetField(std::string_view key, float& field, float value) override;
    bool SetField(std::string_view key, std::string& field, std::string value) override;
    bool HasUnsavedChanges() override;

    // Going to the background and leaving write again whatever a failed write left unsaved.
    void Pause(bool paused) override;
    void OnDestroy() override;

    // Empties the store.
    void DeleteAll();
    void DeleteKey(std::string_view key);
    // Kept for callers of an older storage layer; does nothing.
    void SetStorageValue(std::string_view key, const PreferenceValue& value);

private:
    static Engine::PreferenceStore& Store();
};

}  // namespace Core::Services
