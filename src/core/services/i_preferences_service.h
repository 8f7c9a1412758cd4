#pragma once
// Typed access to the persistent key-value store: 32-bit integers, 32-bit floats and texts by
// key. Booleans are integers (1 and 0; any non-zero integer reads as true). A typed read gives
// the default when the key is absent or holds another kind.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace Core::Services {

// A stored value with its own kind, as GetValue returns it.
using PreferenceValue = std::variant<std::int32_t, float, std::string>;

class IPreferencesService {
public:
    virtual ~IPreferencesService() = default;

    virtual bool HasKey(std::string_view key) = 0;
    // Forces pending changes to disk.
    virtual void Save() = 0;
    // The value with the kind it was stored with, or `defaultValue` when the key is absent.
    // Throws std::runtime_error("Unknown object type.") for a present key of no known kind.
    virtual PreferenceValue GetValue(std::string_view key, const PreferenceValue& defaultValue) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) = 0;
    virtual void SetBool(std::string_view key, bool value) = 0;
    // When `value` differs from `field`: assigns it, writes it under `key` and returns true.
    // Otherwise writes nothing and returns false (texts compare by content).
    virtual bool SetField(std::string_view key, bool& field, bool value) = 0;
    virtual bool SetField(std::string_view key, std::int32_t& field, std::int32_t value) = 0;
    virtual bool SetField(std::string_view key, float& field, float value) = 0;
    virtual bool SetField(std::string_view key, std::string& field, std::string value) = 0;
    // True while a value the session holds is not on disk (a write failed; it is written again
    // at the next write, at pause and at exit).
    virtual bool HasUnsavedChanges() { return false; }
};

}  // namespace Core::Services
