// Deployment settings: a key/value map (server hosts and ports, ids, share texts, simulated extensions,
// time-outs). The app layer fills it from deploy.properties with put(); --set KEY=VALUE overrides a key
// for the run and keeps priority over anything put later.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace runtime {

class Settings {
public:
    Settings() = delete;

    /// Sets a value (the deploy.properties layer). UI thread.
    static void put(const std::string& key, const std::string& value);
    /// Overrides a key for the run (--set). UI thread.
    static void override(const std::string& key, const std::string& value);

    /// The overriding value if any, else the put one; nullopt when the key is unknown.
    static std::optional<std::string> get(const std::string& key);
    static std::string get(const std::string& key, const std::string& fallback);
    /// The value read as a whole integer / a number / a flag ("1", "true", "yes", "on" are true, "0",
    /// "false", "no", "off" false, case-insensitive); the fallback when missing or not of that form.
    static long long getInt(const std::string& key, long long fallback);
    static double getNumber(const std::string& key, double fallback);
    static bool getBool(const std::string& key, bool fallback);
    static bool has(const std::string& key);

    /// Every key with its effective value.
    static std::map<std::string, std::string> all();
    /// Forgets every value and override (tests).
    static void clear();
};

}  // namespace runtime
