// Conversions of the dynamic value, written once for the whole system.
#include "rt/core/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "rt/core/Error.h"
#include "rt/core/Object.h"

namespace rt {
namespace {

// Converts the dynamic value to numbers, integers, booleans and text, and compares two values
// loosely or strictly. The free functions parse and print numbers; the Value methods switch on the
// stored type and call them. A list or an object becomes a number by way of its text, so toNumber
// depends on toString. Most accessors throw on a wrong type, while asObject answers with null.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// An empty fn gives a default Value instead of throwing std::bad_function_call.
Value Function::operator()(const Args& args) const { return fn ? fn(args) : Value(); }

// Integers outside the 32-bit range are held as doubles, so beyond 2^53 low bits are lost:
// 9007199254740993 becomes 9007199254740992.
Value::Value(int64_t i) {
    if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
        v_ = static_cast<int32_t>(i);
    else
        v_ = static_cast<double>(i);
}

// A null pointer is stored as Null, not as an object, so toString can follow the pointer kept here
// without a check.
Value::Value(ObjectPtr o) {
    if (o)
        v_ = std::move(o);
    else
        v_ = Null{};
}

Value Value::function(NativeFunction fn, std::string name) {
    return Value(std::make_shared<Function>(Function{std::move(fn), std::move(name)}));
}

// The whole text must be a number: "12px" gives NaN, while empty or blank text gives 0. The loose
// parsers below accept a numeric prefix instead.
double parseNumber(std::string_view text) {
    std::string_view s = trim(text);
    if (s.empty()) return 0.0;
    bool negative = false;
    std::string_view body = s;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // A bare "0x" fails the size test and falls to the decimal scan, which stops at the 'x' and
    // gives NaN.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        double v = 0;
        for (char c : body.substr(2)) {
            int d = hexDigit(c);
            if (d < 0) return kNaN;
            v = v * 16 + d;
        }
        return negative ? -v : v;
    }
    if (body == "Infinity") return negative ? -INFINITY : INFINITY;
    // Only decimal literals: digits, one point, an exponent. strtod alone would take "inf", "nan", hex
    // floats.
    size_t i = 0;
    bool digits = false;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, digits = true;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, digits = true;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "e5" do not.
    if (!digits) return kNaN;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        size_t j = i + 1;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
        size_t expStart = j;
        while (j < body.size() && std::isdigit(static_cast<unsigned char>(body[j]))) ++j;
        // An exponent mark needs digits after it, so "1e" and "1e+" reject the whole text.
        if (j == expStart) return kNaN;
        i = j;
    }
    if (i != body.size()) return kNaN;
    // strtod needs a terminated string, which a view does not promise. The copy is of s, not body,
    // so the sign is included.
    std::string copy(s);
    return std::strtod(copy.c_str(), nullptr);
}

// Reads the leading digits and ignores what follows: "12px" gives 12 and "0x1F" gives 31. With no
// digit at all, as in "" or "0x", the result is NaN.
double parseIntLoose(std::string_view text) {
    std::string_view s = text;
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int radix = 10;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        radix = 16;
        s.remove_prefix(2);
    }
    double v = 0;
    bool any = false;
    for (char c : s) {
        int d = hexDigit(c);
        // hexDigit also accepts letters, so the radix test is what ends "12abc" at 12 in decimal.
        if (d < 0 || d >= radix) break;
        v = v * radix + d;
        any = true;
    }
    if (!any) return kNaN;
    return negative ? -v : v;
}

double parseFloatLoose(std::string_view text) {
    std::string s(text);
    size_t start = 0;
    while (start < s.size() && isBlank(s[start])) ++start;
    const char* begin = s.c_str() + start;
    if (std::strncmp(begin, "Infinity", 8) == 0) return INFINITY;
    if (std::strncmp(begin, "-Infinity", 9) == 0) return -INFINITY;
    // Reject what strtod reads but the runtime does not (hex, inf, nan).
    const char* p = begin;
    if (*p == '+' || *p == '-') ++p;
    // The copy's terminator makes p[1] readable even when the text ends at the point.
    if (!std::isdigit(static_cast<unsigned char>(*p)) &&
        !(*p == '.' && std::isdigit(static_cast<unsigned char>(p[1]))))
        return kNaN;
    // The number ends at the 'x', so "0x1F" reads as 0; strtod would go on and return 31.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0.0;
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    return end == begin ? kNaN : v;
}

std::string numberToString(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // Catches negative zero too, which would otherwise print with its sign.
    if (d == 0) return "0";
    // Whole numbers below 2^53 are exact, so they print directly, with at most 16 digits and a
    // sign.
    if (std::fabs(d) < 1e21 && d == std::trunc(d) && std::fabs(d) < 9.007199254740992e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        return buf;
    }
    // Shortest round-trip digits, written as the runtime does: plain decimals between 1e-7 and 1e21.
    char buf[40];
    // Tries ever more significant digits until the text reads back as the same double; 17 are
    // enough for any double. 0.1 stops at the first try, as "1e-01".
    int precision = 1;
    for (; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    std::string sci = buf;  // d.ddde[+-]XX
    size_t ePos = sci.find('e');
    std::string mantissa = sci.substr(0, ePos);
    int exponent = std::atoi(sci.c_str() + ePos + 1);
    bool negative = mantissa[0] == '-';
    if (negative) mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out;
    int k = static_cast<int>(digits.size());
    int n = exponent + 1;  // position of the decimal point
    if (k <= n && n <= 21) {
        // 1.5e20 has digits "15" and n = 21, so 19 zeros are appended.
        out = digits + std::string(n - k, '0');
    } else if (0 < n && n <= 21) {
        // 123.456 has n = 3, so the point goes after the third digit.
        out = digits.substr(0, n) + "." + digits.substr(n);
    } else if (-6 < n && n <= 0) {
        // 0.00015 has digits "15" and n = -3, so three zeros follow the point.
        out = "0." + std::string(-n, '0') + digits;
    } else {
        // One digit goes before the point, and the exponent has a sign but no padding: 1e-7 has n
        // = -6 and prints "1e-7", 1.5e21 has n = 22 and prints "1.5e+21".
        out = digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += "e";
        out += (n - 1 >= 0) ? "+" : "-";
        out += std::to_string(std::abs(n - 1));
    }
    return negative ? "-" + out : out;
}

double Value::toNumber() const {
    switch (type()) {
        case Type::Undefined:
            return kNaN;
        case Type::Null:
            return 0.0;
        case Type::Boolean:
            return std::get<bool>(v_) ? 1.0 : 0.0;
        case Type::Integer:
            return std::get<int32_t>(v_);
        case Type::Number:
            return std::get<double>(v_);
        case Type::String:
            return parseNumber(std::get<std::string>(v_));
        case Type::List:
        case Type::Object:
            // An empty list has the text "" and counts as 0, a list holding 7 counts as 7, and one
            // holding 1 and 2 reads "1,2" and gives NaN.
            return parseNumber(toString());
        case Type::Function:
            return kNaN;
    }
    return kNaN;
}

// Drops the fraction before checking the bounds, which are inclusive: 9.7 fits a range of 0 to 9
// and gives 9. NaN or a value out of range gives nullopt, never a clamped number.
std::optional<int64_t> checkedInteger(double number, int64_t low, int64_t high) {
    if (!(number == number)) return std::nullopt;
    double whole = std::trunc(number);
    // Compared as doubles first: only a value known to be in range is converted.
    if (whole < static_cast<double>(low) || whole > static_cast<double>(high)) return std::nullopt;
    // The bounds rounded to doubles may let 2^63 through, which no int64_t holds.
    if (whole >= 9223372036854775808.0 || whole < -9223372036854775808.0) return std::nullopt;
    auto result = static_cast<int64_t>(whole);
    // Checks again with exact integers, since a bound may round outward as a double: a high of
    // 9007199254740995 becomes 9007199254740996 and lets that value through the first comparison.
    if (result < low || result > high) return std::nullopt;
    return result;
}

int32_t Value::toInt() const {
    if (type() == Type::Integer) return std::get<int32_t>(v_);
    // Large values wrap modulo 2^32 rather than clamp: 3000000000 gives -1294967296.
    return static_cast<int32_t>(toUint());
}

uint32_t Value::toUint() const {
    if (type() == Type::Integer) return static_cast<uint32_t>(std::get<int32_t>(v_));
    double d = toNumber();
    if (!std::isfinite(d)) return 0;
    double t = std::trunc(d);
    double m = std::fmod(t, 4294967296.0);
    // fmod keeps the sign of its first operand, so -1 stays -1 and is lifted to 4294967295;
    // converting a negative double to unsigned would be undefined.
    if (m < 0) m += 4294967296.0;
    return static_cast<uint32_t>(m);
}

bool Value::toBoolean() const {
    switch (type()) {
        case Type::Undefined:
        case Type::Null:
            return false;
        case Type::Boolean:
            return std::get<bool>(v_);
        case Type::Integer:
            return std::get<int32_t>(v_) != 0;
        case Type::Number: {
            double d = std::get<double>(v_);
            return !(d == 0 || std::isnan(d));
        }
        case Type::String:
            return !std::get<std::string>(v_).empty();
        // Lists, objects and functions are true, even an empty list.
        default:
            return true;
    }
}

std::string Value::toString() const {
    switch (type()) {
        case Type::Undefined:
            return "undefined";
        case Type::Null:
            return "null";
        case Type::Boolean:
            return std::get<bool>(v_) ? "true" : "false";
        case Type::Integer:
            return std::to_string(std::get<int32_t>(v_));
        case Type::Number:
            return numberToString(std::get<double>(v_));
        case Type::String:
            return std::get<std::string>(v_);
        case Type::List: {
            // A list met again inside itself joins as "", as a script engine's join does.
            thread_local std::vector<const List*> joining;
            const auto& l = *std::get<ListPtr>(v_);
            if (std::find(joining.begin(), joining.end(), &l) != joining.end()) return "";
            // The entry must come off on every way out, exceptions included, or later joins of
            // this list on the same thread would give "". A list held twice side by side still
            // prints twice, since the first visit has been popped by then.
            joining.push_back(&l);
            std::string out;
            try {
                for (size_t i = 0; i < l.size(); ++i) {
                    if (i) out += ",";
                    // Null and undefined elements leave an empty place: 1, null, 2 joins as
                    // "1,,2".
                    if (!l[i].isNullish()) out += l[i].toString();
                }
            } catch (...) {
                joining.pop_back();
                throw;
            }
            joining.pop_back();
            return out;
        }
        case Type::Object:
            return std::get<ObjectPtr>(v_)->toString();
        case Type::Function:
            return "function Function() {}";
    }
    return "";
}

// The reference points into this Value, so it must not outlive it or a change of its content.
const std::string& Value::asString() const {
    if (!isString()) throw Error("value is not a text: " + toString(), errors::kTypeCoercion, "TypeError");
    return std::get<std::string>(v_);
}

const ListPtr& Value::asList() const {
    if (!isList()) throw Error("value is not a list", errors::kTypeCoercion, "TypeError");
    return std::get<ListPtr>(v_);
}

ObjectPtr Value::asObject() const { return isObject() ? std::get<ObjectPtr>(v_) : nullptr; }

const FunctionPtr& Value::asFunction() const {
    if (!isFunction()) throw Error("value is not a function", 1006, "TypeError");
    return std::get<FunctionPtr>(v_);
}

Value Value::call(const Args& args) const { return (*asFunction())(args); }

bool Value::strictEquals(const Value& o) const {
    // Integer and Number are two storages of one numeric kind, so 1 equals 1.0 although the types
    // differ. NaN equals nothing, itself included.
    if (isNumeric() && o.isNumeric()) return toNumber() == o.toNumber();
    if (type() != o.type()) return false;
    switch (type()) {
        case Type::Undefined:
        case Type::Null:
            return true;
        case Type::Boolean:
            return std::get<bool>(v_) == std::get<bool>(o.v_);
        case Type::String:
            return std::get<std::string>(v_) == std::get<std::string>(o.v_);
        case Type::List:
            // Lists, objects and functions compare by identity: two separate lists with equal
            // elements differ.
            return std::get<ListPtr>(v_) == std::get<ListPtr>(o.v_);
        case Type::Object:
            return std::get<ObjectPtr>(v_) == std::get<ObjectPtr>(o.v_);
        case Type::Function:
            return std::get<FunctionPtr>(v_) == std::get<FunctionPtr>(o.v_);
        default:
            return false;
    }
}

bool Value::looseEquals(const Value& o) const {
    if (isNullish() && o.isNullish()) return true;
    if (isNullish() || o.isNullish()) return false;
    if (type() == o.type() || (isNumeric() && o.isNumeric())) return strictEquals(o);
    bool primitiveA = !isList() && !isObject() && !isFunction();
    bool primitiveB = !o.isList() && !o.isObject() && !o.isFunction();
    // Mixed primitives meet as numbers, so true equals "1", and "a" equals no number because it
    // converts to NaN.
    if (primitiveA && primitiveB) return toNumber() == o.toNumber();
    // An object against a primitive compares by its text.
    if (!primitiveA && primitiveB) return Value(toString()).looseEquals(o);
    // The text is a primitive, so the recursion ends in the next call: 5 against a list holding 5
    // becomes 5 against "5".
    if (primitiveA && !primitiveB) return looseEquals(Value(o.toString()));
    return false;
}

// Lists and texts answer only to "length"; other names give a default Value instead of an error.
Value Value::get(const std::string& name) const {
    if (auto o = asObject()) return o->get(name);
    if (isList() && name == "length") return Value(static_cast<int64_t>(asList()->size()));
    // Counts the bytes of the std::string, so a character stored in several bytes adds more than
    // one.
    if (isString() && name == "length") return Value(static_cast<int64_t>(asString().size()));
    return Value();
}

}  // namespace rt
