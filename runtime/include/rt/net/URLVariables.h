// Name and value pairs of a form or a query: a dynamic object that encodes itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rt/core/Object.h"

namespace rt {

/// Fields in insertion order; a list value stands for a repeated name.
///   auto v = rt::URLVariables::make({{"c", "3"}, {"p", "googleplay"}});
///   v->toString() == "c=3&p=googleplay"
class URLVariables : public DynamicObject {
public:
    URLVariables() = default;
    /// Reads a form text; raises rt::Error 2101 when a part has no "=".
    explicit URLVariables(std::string_view source);
    static std::shared_ptr<URLVariables> make(
        std::initializer_list<std::pair<std::string, Value>> fields = {});

    /// Adds the pairs of a form text; a name met twice becomes a list. Raises rt::Error 2101 on a part
    /// without "=".
    void decode(std::string_view source);
    /// The pairs as they will be sent (lists expanded, values as text).
    std::vector<std::pair<std::string, std::string>> pairs() const;
    /// application/x-www-form-urlencoded text.
    std::string toString() const override;
    std::string className() const override { return "URLVariables"; }
};

}  // namespace rt
