/*
 * Turns texts with placeholders and arithmetic into final texts and numbers. calculateValue first
 * lets replaceText fill in the game variables, then resolveMathString splits the result at its
 * operators until plain numbers are left.
 */
#include "core/Utility.h"

#include "core/GameState.h"
#include "rt/core/Log.h"
#include "rt/core/Value.h"

namespace wrenfold::core {

std::string Utility::replaceText(const std::string& text) {
    std::string out = text;
    for (int passes = 0;; ++passes) {
        // Both searches start from the beginning in each pass, so braces brought in by a value are
        // found in the next one. Names do not nest: "{a{b}}" looks up "a{b".
        size_t open = out.find('{');
        size_t close = out.find('}');
        if (open == std::string::npos || close == std::string::npos) return out;
        std::string placeholder;
        std::string name;
        if (close > open) {
            name = out.substr(open + 1, close - open - 1);
            placeholder = "{" + name + "}";
        } else {
            placeholder = "{}";
        }
        size_t at = out.find(placeholder);
        // A "}" before the first "{" with no "{}" anywhere: nothing is left to replace.
        if (at == std::string::npos) return out;
        // Tested after the exits above, so a finished text is returned however long it is.
        if (passes >= kMaxSubstitutions || out.size() > kMaxTextLength) {
            rt::logWarning("Utility",
                           "substitution does not end, text left as written: " + text.substr(0, 80));
            return text;
        }
        out.replace(at, placeholder.size(), GameState::getText(name));
    }
}

double Utility::calculateValue(const std::string& text) { return resolveMathString(replaceText(text)); }

double Utility::resolveMathString(const std::string& text) {
    // The operator searched for first is applied last: "2*3+4" splits at "*" and gives 2 * 7 = 14,
    // and "10-4-3" gives 10 - 1 = 9.
    for (char op : {'/', '*', '+', '-'}) {
        size_t at = text.find(op);
        if (at == std::string::npos) continue;
        double left = resolveMathString(text.substr(0, at));
        double right = resolveMathString(text.substr(at + 1));
        switch (op) {
            case '/':
                return left / right;
            case '*':
                return left * right;
            case '+':
                return left + right;
            default:
                return left - right;
        }
    }
    return rt::parseNumber(text);
}

std::string Utility::getFolderOfSWF(const std::string& url) {
    size_t at = url.rfind('/');
    return at == std::string::npos ? std::string() : url.substr(0, at + 1);
}

double Utility::random() {
    if (auto* runtime = rt::Runtime::currentOrNull()) return runtime->random().next();
    // Static, so later calls continue the sequence; the fixed seed repeats it in each run.
    static rt::Random fallback(1);
    return fallback.next();
}

}  // namespace wrenfold::core
