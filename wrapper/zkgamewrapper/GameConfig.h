// The wrapper's game variables (from setting `var`) and placeholder replacement with them.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brindlecove::zkgamewrapper {

/// Class-level game variables: name -> value. A variable may exist without a value (an item of
/// `var` without ","), which reads like a missing one.
///   GameConfig::loadFromSetting("showQuitButtons,false|channelName,Puzzles", log);
///   GameConfig::replaceText("Hi {channelName}") == "Hi Puzzles"
class GameConfig {
public:
    GameConfig() = delete;

    /// Longest run of replacements, and longest text, that `replaceText` builds before it stops: a
    /// variable whose value leads back to its own placeholder would otherwise expand for ever.
    static constexpr int kMaxReplacements = 1000;
    static constexpr size_t kMaxLength = 1 << 20;

    using Item = std::pair<std::string, std::optional<std::string>>;
    /// Items of a `var` value: split on "|", or on ";" when "|" gives a single item; each item is
    /// name "," value (further fields dropped).
    static std::vector<Item> parseVariables(std::string_view value);
    /// Stores the items of a `var` value, writing "Found var values" and one "Adding variable:" line
    /// per item to `log`.
    static void loadFromSetting(std::string_view value, const std::function<void(const std::string&)>& log);

    static std::optional<std::string> get(const std::string& name);
    static void set(const std::string& name, std::optional<std::string> value);
    static void clear();
    static const std::map<std::string, std::optional<std::string>>& variables() { return vars_; }

    /// Every "{name}" filled with that variable's value, "null" for a missing one; values are
    /// expanded again, up to the bounds above.
    static std::string replaceText(std::string_view text);

private:
    static std::map<std::string, std::optional<std::string>> vars_;
};

}  // namespace brindlecove::zkgamewrapper
