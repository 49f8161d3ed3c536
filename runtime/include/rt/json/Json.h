// JSON to and from rt::Value: objects become DynamicObject (insertion order kept), arrays lists.
#pragma once

#include <string>
#include <string_view>

#include "rt/core/Value.h"

namespace rt {

/// Parses JSON text. Malformed text gives undefined and writes `error` when given; the JSON null
/// gives null, so an absent field (undefined from `get`) stays apart from a null one.
Value parseJson(std::string_view text, std::string* error = nullptr);
/// Writes a value as JSON: undefined fields are left out, functions too; not-a-number as null.
std::string toJson(const Value& value, int indent = -1);

}  // namespace rt
