// Objects with named properties and an explicit table of named operations, and class objects
// whose class-level fields and operations are reached by name (the bridge and the loader use these).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/Bindings.h"
#include "rt/core/Error.h"
#include "rt/core/Value.h"

namespace rt {

class ModuleScope;

/// An object reachable by name. A class publishes what callers may reach in one table that its
/// objects share (rt/core/Bindings.h), and binds it in its constructor:
///   Sprite::Sprite() { bind(bindings()); }
/// `defineOperation`/`defineProperty` add names to one object only, for objects whose names are
/// made at run time. A dynamic object (the default) accepts new names on `set`; a sealed one raises
/// rt::Error 1056.
class Object : public std::enable_shared_from_this<Object> {
public:
    using Getter = std::function<Value()>;
    using Setter = std::function<void(const Value&)>;
    using Operation = std::function<Value(const Args&)>;

    explicit Object(bool sealed = false);
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Name of the class, for logs and `toString` ("[object Name]").
    virtual std::string className() const { return "Object"; }
    virtual std::string toString() const { return "[object " + className() + "]"; }

    /// Property read: a defined property, else a dynamic one, else an operation as a function value,
    /// else undefined.
    virtual Value get(const std::string& name) const;
    /// Property write: a defined property's setter, else a dynamic property; a sealed object raises
    /// rt::Error 1056 for a name it does not have, and a read-only property raises 1074.
    virtual void set(const std::string& name, const Value& value);
    bool has(const std::string& name) const;
    bool hasOperation(const std::string& name) const;
    /// Calls a named operation, or a function stored under that name; raises rt::Error 1006 when
    /// there is none.
    virtual Value call(const std::string& name, const Args& args = {});
    /// The loaded module whose code was running when this object was made (null: the runtime's or
    /// the host's). Its operations called by name, and a class's constructions, run in that
    /// module's scope when no module scope is current (see rt/core/ModuleScope.h).
    const std::shared_ptr<ModuleScope>& scope() const { return scope_; }
    void setScope(std::shared_ptr<ModuleScope> scope) { scope_ = std::move(scope); }
    /// Like `call`, but a missing operation gives undefined instead of raising.
    Value callIfPresent(const std::string& name, const Args& args = {});
    bool deleteProperty(const std::string& name);
    /// Names of the dynamic properties in insertion order (what a for-in would see).
    std::vector<std::string> dynamicNames() const;

protected:
    /// The class's table of names (replaces a base class's; see rt/core/Bindings.h).
    void bind(const BindingTable& table) { bindings_ = &table; }
    void defineOperation(const std::string& name, Operation op);
    void defineProperty(const std::string& name, Getter getter, Setter setter = nullptr);
    void setSealed(bool sealed) { sealed_ = sealed; }

private:
    struct Property {
        Getter get;
        Setter set;
    };
    Value callOperation(const std::string& name, const Args& args);
    std::shared_ptr<ModuleScope> scope_;  // first: the code it keeps mapped outlives the tables below
    const BindingTable* bindings_ = nullptr;
    bool sealed_;
    std::map<std::string, Property> properties_;
    std::map<std::string, Operation> operations_;
    std::vector<std::pair<std::string, Value>> dynamic_;
};

/// A plain dynamic object, as made by a literal or parsed from JSON.
class DynamicObject : public Object {
public:
    DynamicObject() : Object(false) {}
    static std::shared_ptr<DynamicObject> make(std::initializer_list<std::pair<std::string, Value>> fields = {});
};

class ClassObject;
using ClassPtr = std::shared_ptr<ClassObject>;

/// A class by full name ("com.brindlecove.zkgameapi.ZKGameAPI"): class-level fields and operations
/// reachable by name, and a constructor. Class objects are sealed: writing a field the class does
/// not declare raises rt::Error 1056, which callers may catch.
class ClassObject : public Object {
public:
    using Constructor = std::function<ObjectPtr(const Args&)>;

    ClassObject(std::string fullName, Constructor ctor = nullptr);
    std::string className() const override { return "Class"; }
    std::string toString() const override { return "[class " + shortName() + "]"; }

    const std::string& fullName() const { return fullName_; }
    std::string shortName() const;
    bool constructible() const { return static_cast<bool>(ctor_); }
    /// Makes an instance; raises rt::Error when the class has no constructor.
    ObjectPtr construct(const Args& args = {}) const;

    /// The class-level names of the class, shared by every domain's class object.
    using Object::bind;
    /// Declares a class-level field held by the class object itself.
    void declareField(const std::string& name, Value initial = Value());
    /// Declares a class-level field backed by the given accessors.
    void declareField(const std::string& name, Getter getter, Setter setter);
    void declareOperation(const std::string& name, Operation op) { defineOperation(name, std::move(op)); }

private:
    std::string fullName_;
    Constructor ctor_;
    std::map<std::string, std::shared_ptr<Value>> fields_;
};

}  // namespace rt
