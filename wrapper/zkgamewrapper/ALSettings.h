// The wrapper's settings, read once from the application descriptor.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace brindlecove::zkgamewrapper {

/// Class-level settings of the run: short keys with text values, plus the application id and render
/// mode that the descriptor declares. The descriptor is an XML file beside the executable:
///   <application xmlns="urn:brindlecove:descriptor">
///     <id>com.brindlecove.larkspurquest</id>
///     <initialWindow><renderMode>cpu</renderMode></initialWindow>
///     <description><text xml:lang="ctx">desktop</text><text xml:lang="dbg">true</text></description>
///   </application>
/// Elements and the `lang` attribute are matched by local name, whatever their namespace or prefix.
///   ALSettings::loadFile(dir + "/larkspurquest.xml");  if (ALSettings::getSetting("adm")) ...
class ALSettings {
public:
    ALSettings() = delete;
    /// A descriptor is a few kilobytes; anything past this is not one (a device, a runaway file).
    static constexpr size_t kMaxDescriptorBytes = size_t{1} << 20;

    /// Replaces every setting with what the descriptor text holds. False (and no settings) when the
    /// text is not XML; the reason goes to the log.
    static bool loadXML(std::string_view descriptorText);
    /// Reads the descriptor file; a missing, unreadable or oversized file (or one that is no plain
    /// file) leaves no settings.
    static bool loadFile(const std::string& path);
    /// Forgets everything (a run without a descriptor).
    static void clear();

    /// The value of a setting, or nothing when the descriptor has none of that key.
    static std::optional<std::string> getSetting(const std::string& key);
    static bool has(const std::string& key) { return getSetting(key).has_value(); }
    /// Exact, case-sensitive comparison of a present setting with a literal.
    static bool is(const std::string& key, std::string_view literal);
    /// The value of item `name` in a setting of the form "name,value;name,value".
    static std::optional<std::string> getSubSetting(const std::string& key, const std::string& name);

    static const std::string& applicationId() { return fields().applicationId; }
    static const std::string& renderMode() { return fields().renderMode; }
    static const std::map<std::string, std::string>& settings() { return fields().settings; }

private:
    /// Everything read from one descriptor, reset as one.
    struct Fields {
        std::string applicationId;
        std::string renderMode;
        std::map<std::string, std::string> settings;
    };
    static Fields& fields();
};

}  // namespace brindlecove::zkgamewrapper
