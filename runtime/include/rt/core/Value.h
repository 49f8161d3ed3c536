// The dynamic value shared by game variables, the bridge, JSON, storage and extension calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

class Object;
class Value;

using List = std::vector<Value>;
using ListPtr = std::shared_ptr<List>;
using ObjectPtr = std::shared_ptr<Object>;
using Args = std::vector<Value>;
using NativeFunction = std::function<Value(const Args&)>;

/// A callable value: a closure with an optional name (used in logs and stack lines).
struct Function {
    NativeFunction fn;
    std::string name;
    Value operator()(const Args& args) const;
};
using FunctionPtr = std::shared_ptr<Function>;

struct Null {
    bool operator==(const Null&) const = default;
};

/// undefined, null, Boolean, integer, number, text, list, object or function, with one set of
/// conversions for the whole system.
///   rt::Value v = " 0x1F ";  v.toNumber() == 31;  rt::Value().toString() == "undefined"
class Value {
public:
    enum class Type { Undefined, Null, Boolean, Integer, Number, String, List, Object, Function };

    Value() = default;
    Value(Null) : v_(Null{}) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<int32_t>(i)) {}
    Value(int64_t i);
    Value(unsigned u) : Value(static_cast<int64_t>(u)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(List l) : v_(std::make_shared<List>(std::move(l))) {}
    Value(ListPtr l) : v_(std::move(l)) {}
    Value(ObjectPtr o);
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Value(std::shared_ptr<T> o) : Value(ObjectPtr(std::move(o))) {}
    Value(FunctionPtr f) : v_(std::move(f)) {}
    static Value null() { return Value(Null{}); }
    static Value function(NativeFunction fn, std::string name = {});
    static Value list(std::initializer_list<Value> items) { return Value(List(items)); }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isUndefined() const { return type() == Type::Undefined; }
    bool isNull() const { return type() == Type::Null; }
    /// undefined or null: "no value".
    bool isNullish() const { return isUndefined() || isNull(); }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isNumeric() const { return type() == Type::Integer || type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isList() const { return type() == Type::List; }
    bool isObject() const { return type() == Type::Object; }
    bool isFunction() const { return type() == Type::Function; }

    /// Number reading: blanks around allowed, "0x" hex, empty text 0, other text not-a-number;
    /// true 1, false 0, null 0, undefined not-a-number.
    double toNumber() const;
    /// To a 32-bit integer: not-a-number and infinities give 0, others wrap modulo 2^32.
    int32_t toInt() const;
    uint32_t toUint() const;
    /// Truthiness: false for undefined, null, false, 0, not-a-number and the empty text.
    bool toBoolean() const;
    /// Text as the runtime writes it: "undefined", "null", "true", 15 digits for numbers, lists
    /// joined by ",", objects by their `toString`.
    std::string toString() const;

    bool asBool() const { return std::get<bool>(v_); }
    const std::string& asString() const;  // raises rt::Error when not text
    const ListPtr& asList() const;
    ObjectPtr asObject() const;  // null pointer when not an object
    template <class T>
    std::shared_ptr<T> as() const {
        return std::dynamic_pointer_cast<T>(asObject());
    }
    const FunctionPtr& asFunction() const;

    /// Calls a function value; calling anything else raises rt::Error (1006, "value is not a function").
    Value call(const Args& args = {}) const;

    /// Strict equality (===): same type and value, objects and lists by identity.
    bool strictEquals(const Value& other) const;
    /// Loose equality (==) of the runtime: text and number compare numerically, null == undefined.
    bool looseEquals(const Value& other) const;
    bool operator==(const Value& other) const { return strictEquals(other); }

    /// Property of an object value (undefined for anything else or a missing name).
    Value get(const std::string& name) const;

private:
    std::variant<std::monostate, Null, bool, int32_t, double, std::string, ListPtr, ObjectPtr, FunctionPtr> v_;
};

/// Number reading on a bare text (see Value::toNumber).
double parseNumber(std::string_view text);
/// Number to text as the runtime writes it ("NaN", "Infinity", "-Infinity", "1e+21", "0.1").
std::string numberToString(double d);
/// Reads a leading integer like the runtime's parseInt (radix 10, or 16 for "0x"); NaN when none.
double parseIntLoose(std::string_view text);
/// Reads a leading decimal number like the runtime's parseFloat; NaN when none.
double parseFloatLoose(std::string_view text);
/// A number from outside (an option, a script, a manifest) as a whole number in [low, high], truncated
/// toward zero; nothing for NaN or a value out of range. Casting such a number directly is undefined.
///   rt::checkedInteger(1e20, 0, INT32_MAX) == std::nullopt;  rt::checkedInteger(12.7, 0, 99) == 12
std::optional<int64_t> checkedInteger(double number, int64_t low, int64_t high);

}  // namespace rt
