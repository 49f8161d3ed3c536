// JSON to and from rt::Value over nlohmann-json (ordered, so objects keep their member order).
#include "rt/json/Json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "rt/core/Log.h"
#include "rt/core/Object.h"

namespace rt {
namespace {

using Json = nlohmann::ordered_json;

// Deep or self-referencing values must not recurse without end.
constexpr int kMaxDepth = 512;
// One value shared many times is written at each place; this bounds how far that may expand.
constexpr size_t kMaxWrittenNodes = 1'000'000;

struct WriteState {
    std::vector<const void*> path;  // the lists and objects being written, outermost first
    size_t nodes = 0;
    bool overBudget = false;
};

// Marks a list or object as on the path for the length of its writing.
class OnPath {
public:
    OnPath(WriteState& state, const void* p) : state_(state) { state_.path.push_back(p); }
    ~OnPath() { state_.path.pop_back(); }
    OnPath(const OnPath&) = delete;
    OnPath& operator=(const OnPath&) = delete;

private:
    WriteState& state_;
};

bool onPath(const WriteState& state, const void* p) {
    return std::find(state.path.begin(), state.path.end(), p) != state.path.end();
}

Value fromJson(const Json& j, int depth) {
    if (depth > kMaxDepth) throw std::length_error("nesting deeper than " + std::to_string(kMaxDepth));
    switch (j.type()) {
        case Json::value_t::null:
            return Value::null();
        case Json::value_t::boolean:
            return Value(j.get<bool>());
        case Json::value_t::number_integer: {
            auto i = j.get<int64_t>();
            if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
                return Value(static_cast<int>(i));
            return Value(static_cast<double>(i));
        }
        case Json::value_t::number_unsigned: {
            auto u = j.get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                return Value(static_cast<int>(u));
            return Value(static_cast<double>(u));
        }
        case Json::value_t::number_float: {
            double d = j.get<double>();
            // A whole number that fits is an integer, wherever it was written with a fraction.
            if (std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int32_t>::min() &&
                d <= std::numeric_limits<int32_t>::max() && !(d == 0 && std::signbit(d)))
                return Value(static_cast<int>(d));
            return Value(d);
        }
        case Json::value_t::string:
            return Value(j.get<std::string>());
        case Json::value_t::array: {
            List list;
            list.reserve(j.size());
            for (const auto& e : j) list.push_back(fromJson(e, depth + 1));
            return Value(std::move(list));
        }
        case Json::value_t::object: {
            auto obj = std::make_shared<DynamicObject>();
            for (auto it = j.begin(); it != j.end(); ++it)
                obj->set(it.key(), fromJson(it.value(), depth + 1));
            return Value(obj);
        }
        default:
            return Value();
    }
}

bool toJsonValue(const Value& v, Json& out, int depth, WriteState& state) {
    if (depth > kMaxDepth) return false;
    if (++state.nodes > kMaxWrittenNodes) {
        state.overBudget = true;
        out = nullptr;
        return true;
    }
    switch (v.type()) {
        case Value::Type::Undefined:
        case Value::Type::Function:
            return false;
        case Value::Type::Null:
            out = nullptr;
            return true;
        case Value::Type::Boolean:
            out = v.asBool();
            return true;
        case Value::Type::Integer:
            out = v.toInt();
            return true;
        case Value::Type::Number: {
            double d = v.toNumber();
            if (!std::isfinite(d)) {
                out = nullptr;
            } else if (d == std::trunc(d) && std::fabs(d) < 9.007199254740992e15) {
                out = static_cast<int64_t>(d);
            } else {
                out = d;
            }
            return true;
        }
        case Value::Type::String:
            out = v.asString();
            return true;
        case Value::Type::List: {
            const List* list = v.asList().get();
            // A list inside itself stands as null, as a script engine writes a cycle it cut.
            if (onPath(state, list)) {
                out = nullptr;
                return true;
            }
            OnPath mark(state, list);
            out = Json::array();
            for (const auto& e : *list) {
                Json item;
                // In a list, what cannot be written stands as null so positions are kept.
                if (!toJsonValue(e, item, depth + 1, state)) item = nullptr;
                out.push_back(std::move(item));
            }
            return true;
        }
        case Value::Type::Object: {
            out = Json::object();
            auto obj = v.asObject();
            if (!obj || onPath(state, obj.get())) {
                out = nullptr;
                return true;
            }
            OnPath mark(state, obj.get());
            for (const auto& name : obj->dynamicNames()) {
                Json member;
                if (toJsonValue(obj->get(name), member, depth + 1, state)) out[name] = std::move(member);
            }
            return true;
        }
    }
    return false;
}

}  // namespace

Value parseJson(std::string_view text, std::string* error) {
    try {
        return fromJson(Json::parse(text.begin(), text.end()), 0);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return Value();
    }
}

std::string toJson(const Value& value, int indent) {
    Json j;
    WriteState state;
    if (!toJsonValue(value, j, 0, state)) j = nullptr;
    if (state.overBudget)
        logWarning("json", "value expands past " + std::to_string(kMaxWrittenNodes) +
                               " entries; the rest written as null");
    // Invalid UTF-8 in a text is replaced rather than raising out of a save.
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace rt
