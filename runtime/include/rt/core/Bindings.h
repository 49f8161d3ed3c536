// A class's fields and operations by name, declared once per class in a table that all its objects
// share, built from member pointers and plain functions with the `Value` conversions.
//
//   const rt::BindingTable& Sprite::bindings() {
//       static const rt::BindingTable table = rt::Bindings<Sprite>(DisplayObject::bindings())
//           .field("x", &Sprite::x, &Sprite::setX)       // accessor pair, converted both ways
//           .field("buttonMode", &Sprite::buttonMode_)    // a data member, read and written
//           .readOnly("numChildren", &Sprite::numChildren)
//           .operation("play", &Sprite::play)            // arguments converted from Value
//           .table();
//       return table;
//   }
//   Sprite::Sprite() { bind(bindings()); }               // the most derived class binds last
//
// Class-level names take plain functions (`.field("platform", &ZKGameAPI::platform,
// &ZKGameAPI::setPlatform)`, `.constant("VERSION", "0.2")`). An argument the caller left out is the
// parameter type's default (0, "", false, null); an operation may also take `(T&, const Args&)` or
// `(const Args&)` to see the arguments as they came.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "rt/core/Value.h"

namespace rt {

class Object;

/// The shared table: names to accessors and operations that take the object they act on.
struct BindingTable {
    struct Field {
        std::function<Value(const Object&)> get;
        std::function<void(Object&, const Value&)> set;  // empty: read-only
    };
    using Operation = std::function<Value(Object&, const Args&)>;

    std::map<std::string, Field, std::less<>> fields;
    std::map<std::string, Operation, std::less<>> operations;

    const Field* field(std::string_view name) const {
        auto it = fields.find(name);
        return it == fields.end() ? nullptr : &it->second;
    }
    const Operation* operation(std::string_view name) const {
        auto it = operations.find(name);
        return it == operations.end() ? nullptr : &it->second;
    }
};

namespace binding {

/// Value to a parameter type.
template <class A>
A from(const Value& v) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, Value>)
        return v;
    else if constexpr (std::is_same_v<D, bool>)
        return v.toBoolean();
    else if constexpr (std::is_same_v<D, int>)
        return v.toInt();
    else if constexpr (std::is_same_v<D, unsigned>)
        return v.toUint();
    else if constexpr (std::is_floating_point_v<D>)
        return static_cast<D>(v.toNumber());
    else if constexpr (std::is_same_v<D, std::string>)
        return v.toString();
    else if constexpr (std::is_same_v<D, Args>)
        return v.isList() ? *v.asList() : Args{};
    else if constexpr (std::is_same_v<D, std::optional<std::string>>)
        return v.isString() ? std::optional<std::string>(v.asString()) : std::nullopt;
    else if constexpr (std::is_same_v<D, ObjectPtr>)
        return v.asObject();
    else
        return v.template as<typename D::element_type>();  // std::shared_ptr of an Object kind
}

/// A result type to Value.
template <class R>
Value to(R&& r) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<D, std::optional<std::string>>)
        return r ? Value(*r) : Value();
    else if constexpr (std::is_enum_v<D>)
        return Value(static_cast<int>(r));
    else if constexpr (std::is_integral_v<D> && !std::is_same_v<D, bool> && !std::is_same_v<D, int>)
        return Value(static_cast<int64_t>(r));
    else
        return Value(std::forward<R>(r));
}

template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Params = std::tuple<A...>;
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...)> : Signature<R (*)(A...)> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)> {};

template <class T, class Tuple>
struct FirstIs : std::false_type {};
template <class T, class H, class... R>
struct FirstIs<T, std::tuple<H, R...>> : std::is_same<std::remove_cvref_t<H>, T> {};
template <class Tuple>
struct DropFirst {
    using type = Tuple;  // the empty tuple
};
template <class H, class... R>
struct DropFirst<std::tuple<H, R...>> {
    using type = std::tuple<R...>;
};

// Argument i, or the parameter type's default when the caller gave fewer; with `nothingIsEmpty`
// a text parameter given null or undefined is "" rather than "null".
template <class P, size_t I>
auto argument(const Args& args, bool nothingIsEmpty) {
    using A = std::remove_cvref_t<std::tuple_element_t<I, P>>;
    if constexpr (std::is_same_v<A, std::string>)
        if (nothingIsEmpty && I < args.size() && args[I].isNullish()) return A{};
    return I < args.size() ? from<A>(args[I]) : A{};
}

template <class R, class Call, class P, size_t... I>
Value invoke(const Call& call, const Args& args, bool nothingIsEmpty, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        call(argument<P, I>(args, nothingIsEmpty)...);
        return Value();
    } else {
        return to(call(argument<P, I>(args, nothingIsEmpty)...));
    }
}

}  // namespace binding

/// Builds the table of class T (an `rt::Object` kind; `ClassObject` for class-level names).
template <class T>
class Bindings {
public:
    Bindings() = default;
    /// Starts from the base class's table; a name declared again here replaces the base's.
    explicit Bindings(const BindingTable& base) : table_(base) {}

    /// A field read and written through an accessor pair (members of T, plain functions, or
    /// callables taking `const T&` / `(T&, const Value&)`).
    template <class G, class S>
    Bindings& field(const std::string& name, G get, S set) {
        table_.fields[name] = BindingTable::Field{getter(get), setter(set)};
        return *this;
    }
    /// A data member of T, read and written.
    template <class M>
    requires std::is_member_object_pointer_v<M> Bindings& field(const std::string& name, M member) {
        return field(name, member, member);
    }
    /// A field that raises rt::Error 1074 when written.
    template <class G>
    Bindings& readOnly(const std::string& name, G get) {
        table_.fields[name] = BindingTable::Field{getter(get), nullptr};
        return *this;
    }
    Bindings& constant(const std::string& name, Value value) {
        table_.fields[name] = BindingTable::Field{[value](const Object&) { return value; }, nullptr};
        return *this;
    }
    /// An operation: a member function of T, a plain function, or a callable; each parameter is
    /// converted from the argument in its place.
    template <class F>
    Bindings& operation(const std::string& name, F fn) {
        table_.operations[name] = operationOf(fn, textOfNothingIsEmpty_);
        return *this;
    }
    /// Operations declared after this take null or undefined for a text parameter as "" (a bridge
    /// whose callers leave texts out that way).
    Bindings& textOfNothingIsEmpty() {
        textOfNothingIsEmpty_ = true;
        return *this;
    }

    const BindingTable& table() const& { return table_; }
    BindingTable table() && { return std::move(table_); }

private:
    static T& self(Object& o) { return static_cast<T&>(o); }
    static const T& self(const Object& o) { return static_cast<const T&>(o); }

    template <class G>
    static std::function<Value(const Object&)> getter(G get) {
        if constexpr (std::is_member_object_pointer_v<G>)
            return [get](const Object& o) { return binding::to(self(o).*get); };
        else if constexpr (std::is_member_function_pointer_v<G>)
            return [get](const Object& o) { return binding::to((const_cast<T&>(self(o)).*get)()); };
        else if constexpr (std::is_invocable_v<const G&, const T&>)
            return [get](const Object& o) { return binding::to(get(self(o))); };
        else
            return [get](const Object&) { return binding::to(get()); };
    }

    template <class S>
    static std::function<void(Object&, const Value&)> setter(S set) {
        if constexpr (std::is_same_v<S, std::nullptr_t>) {
            return nullptr;
        } else if constexpr (std::is_member_object_pointer_v<S>) {
            return [set](Object& o, const Value& v) {
                auto& member = self(o).*set;
                member = binding::from<std::remove_cvref_t<decltype(member)>>(v);
            };
        } else if constexpr (std::is_invocable_v<const S&, T&, const Value&>) {
            return [set](Object& o, const Value& v) { set(self(o), v); };
        } else if constexpr (std::is_member_function_pointer_v<S>) {
            using A = std::tuple_element_t<0, typename binding::Signature<S>::Params>;
            return [set](Object& o, const Value& v) {
                (self(o).*set)(binding::from<std::remove_cvref_t<A>>(v));
            };
        } else {
            using A = std::tuple_element_t<0, typename binding::Signature<S>::Params>;
            return [set](Object&, const Value& v) { set(binding::from<std::remove_cvref_t<A>>(v)); };
        }
    }

    template <class F>
    static BindingTable::Operation operationOf(F fn, bool nothingIsEmpty) {
        using Sig = binding::Signature<F>;
        using P = typename Sig::Params;
        using R = typename Sig::Result;
        constexpr bool member = std::is_member_function_pointer_v<F>;
        constexpr bool takesSelf = !member && binding::FirstIs<T, P>::value;
        using Rest = std::conditional_t<takesSelf, typename binding::DropFirst<P>::type, P>;
        return [fn, nothingIsEmpty](Object& o, const Args& a) -> Value {
            auto call = [&](auto&&... xs) -> decltype(auto) {
                if constexpr (member)
                    return (self(o).*fn)(std::forward<decltype(xs)>(xs)...);
                else if constexpr (takesSelf)
                    return fn(self(o), std::forward<decltype(xs)>(xs)...);
                else
                    return fn(std::forward<decltype(xs)>(xs)...);
            };
            if constexpr (std::is_same_v<Rest, std::tuple<const Args&>>) {
                // The arguments as they came: no absent argument to read as empty.
                (void)nothingIsEmpty;
                if constexpr (std::is_void_v<R>) {
                    call(a);
                    return Value();
                } else {
                    return binding::to(call(a));
                }
            } else {
                return binding::invoke<R, decltype(call), Rest>(
                    call, a, nothingIsEmpty, std::make_index_sequence<std::tuple_size_v<Rest>>{});
            }
        };
    }

    BindingTable table_;
    bool textOfNothingIsEmpty_ = false;
};

}  // namespace rt
