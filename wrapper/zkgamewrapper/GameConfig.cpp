/*
 * Keeps one static map that settings fill and replaceText reads, so variables must be in place
 * before text using them is expanded. Loading merges into the map: a name already there is
 * overwritten, and the others stay until clear runs.
 */
#include "zkgamewrapper/GameConfig.h"

#include "rt/core/ClassState.h"
#include "rt/core/Log.h"

namespace brindlecove::zkgamewrapper {

std::map<std::string, std::optional<std::string>> GameConfig::vars_;
static const rt::ClassReset resetVars([] { GameConfig::clear(); });

namespace {

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    while (true) {
        auto p = s.find(sep);
        out.push_back(s.substr(0, p));
        // The last piece is pushed before returning, so the result is never empty: "" gives one
        // empty piece, and parseVariables can therefore rely on fields[0].
        if (p == std::string_view::npos) return out;
        s = s.substr(p + 1);
    }
}

}  // namespace

std::vector<GameConfig::Item> GameConfig::parseVariables(std::string_view value) {
    auto items = split(value, '|');
    // "a,1;b,2" has no "|", so it is split again into a=1 and b=2. In "a,1;2|b,3" the "|" wins and
    // the ";" is left inside a's value.
    if (items.size() == 1) items = split(value, ';');
    std::vector<Item> out;
    for (auto item : items) {
        auto fields = split(item, ',');
        std::optional<std::string> v;
        if (fields.size() > 1) v = std::string(fields[1]);
        out.emplace_back(std::string(fields[0]), std::move(v));
    }
    return out;
}

void GameConfig::loadFromSetting(std::string_view value, const std::function<void(const std::string&)>& log) {
    log("Found var values");
    for (auto& [name, v] : parseVariables(value)) {
        log("Adding variable:" + name + " with value:" + v.value_or("null"));
        vars_[name] = v;
    }
}

std::optional<std::string> GameConfig::get(const std::string& name) {
    auto it = vars_.find(name);
    if (it == vars_.end()) return std::nullopt;
    return it->second;
}

void GameConfig::set(const std::string& name, std::optional<std::string> value) {
    vars_[name] = std::move(value);
}

void GameConfig::clear() { vars_.clear(); }

std::string GameConfig::replaceText(std::string_view input) {
    std::string text(input);
    for (int done = 0;; ++done) {
        auto open = text.find('{');
        if (open == std::string::npos) return text;
        auto close = text.find('}', open + 1);
        if (close == std::string::npos) return text;
        // Tested only once a complete placeholder is found, so finished text returns without the
        // warning.
        if (done >= kMaxReplacements || text.size() > kMaxLength) {
            rt::logWarning("GameConfig", "placeholder expansion stopped: a variable leads back to itself");
            return text;
        }
        auto value = get(text.substr(open + 1, close - open - 1));
        // The next search starts again from the beginning, which expands values too: with x="{y}"
        // and y="1", "{x}" becomes "{y}" and then "1".
        text.replace(open, close - open + 1, value.value_or("null"));
    }
}

}  // namespace brindlecove::zkgamewrapper
