// Named properties and operations of objects and classes.
#include "rt/core/Object.h"

#include <algorithm>

#include "rt/core/ModuleScope.h"

namespace rt {
namespace {

Error readOnly(const std::string& name, const std::string& className) {
    return Error("Illegal write to read-only property " + name + " on " + className + ".", 1074, "ReferenceError");
}

}  // namespace

// Remembers the module scope current at construction; call() enters it later when the caller is
// outside any scope.
Object::Object(bool sealed) : scope_(ModuleScope::current()), sealed_(sealed) {}

// Looks in order at class bindings, properties defined on the object, dynamic values and
// operations. set() checks the first three in the same order, so a write lands where the next read
// looks. An unknown name gives an empty Value, not an error.
Value Object::get(const std::string& name) const {
    if (bindings_)
        if (const auto* field = bindings_->field(name)) return field->get(*this);
    // A property defined without a getter reads as an empty Value.
    if (auto it = properties_.find(name); it != properties_.end()) return it->second.get ? it->second.get() : Value();
    for (const auto& [n, v] : dynamic_)
        if (n == name) return v;
    if (operations_.count(name) || (bindings_ && bindings_->operation(name))) {
        // shared_from_this() throws unless a shared_ptr owns the object, so an operation can be
        // read as a value only on a shared object.
        auto self = std::const_pointer_cast<Object>(shared_from_this());
        // Held weakly, so that storing the method in one of the object's own fields does not make
        // a cycle that keeps it alive.
        std::weak_ptr<Object> weak = self;
        return Value::function(
            [weak, name](const Args& args) -> Value {
                auto o = weak.lock();
                if (!o) throw Error("object of method " + name + " is gone", errors::kNullReference);
                return o->call(name, args);
            },
            name);
    }
    return Value();
}

void Object::set(const std::string& name, const Value& value) {
    if (bindings_) {
        if (const auto* field = bindings_->field(name)) {
            if (!field->set) throw readOnly(name, className());
            field->set(*this, value);
            return;
        }
    }
    if (auto it = properties_.find(name); it != properties_.end()) {
        if (!it->second.set) throw readOnly(name, className());
        it->second.set(value);
        return;
    }
    for (auto& [n, v] : dynamic_) {
        if (n == name) {
            v = value;
            return;
        }
    }
    // Only new names get this far, so even a sealed object can change a dynamic value it already
    // has. Operation names are refused because a dynamic value would hide the operation from
    // get().
    if (sealed_ || operations_.count(name) || (bindings_ && bindings_->operation(name)))
        throw Error("Cannot create property " + name + " on " + className() + ".", errors::kCannotCreateProperty,
                    "ReferenceError");
    dynamic_.emplace_back(name, value);
}

bool Object::has(const std::string& name) const {
    if (bindings_ && (bindings_->field(name) || bindings_->operation(name))) return true;
    if (properties_.count(name) || operations_.count(name)) return true;
    return std::any_of(dynamic_.begin(), dynamic_.end(), [&](const auto& p) { return p.first == name; });
}

// Function values in dynamic fields count, but those in bound fields and properties do not;
// callIfPresent() finds those through get().
bool Object::hasOperation(const std::string& name) const {
    if (operations_.count(name) || (bindings_ && bindings_->operation(name))) return true;
    for (const auto& [n, v] : dynamic_)
        if (n == name) return v.isFunction();
    return false;
}

Value Object::call(const std::string& name, const Args& args) {
    // The object's own scope is entered only from outside any module. A module calling another
    // module's object stays in its own scope, and what the call registers is tracked there.
    if (scope_ && !ModuleScope::current()) {
        ModuleScope::Enter enter(scope_);
        return callOperation(name, args);
    }
    return callOperation(name, args);
}

Value Object::callOperation(const std::string& name, const Args& args) {
    if (bindings_)
        if (const auto* op = bindings_->operation(name)) return (*op)(*this, args);
    if (auto it = operations_.find(name); it != operations_.end()) {
        auto op = it->second;  // keep the handler alive even if it redefines itself
        return op(args);
    }
    // Covers functions stored in fields, properties or dynamic values. No operation has this name
    // by now, so get() cannot return its own wrapper, which would call back here without end.
    Value v = get(name);
    if (v.isFunction()) return v.call(args);
    throw Error(className() + "/" + name + " is not a function.", 1006, "TypeError");
}

Value Object::callIfPresent(const std::string& name, const Args& args) {
    // A missing method gives an empty Value where call() would throw. A property getter may run
    // twice, once for this test and once for the call.
    if (!hasOperation(name) && !get(name).isFunction()) return Value();
    return call(name, args);
}

// Only dynamic values can be deleted; for a field, property or operation this returns false and
// changes nothing.
bool Object::deleteProperty(const std::string& name) {
    auto it = std::find_if(dynamic_.begin(), dynamic_.end(), [&](const auto& p) { return p.first == name; });
    if (it == dynamic_.end()) return false;
    dynamic_.erase(it);
    return true;
}

std::vector<std::string> Object::dynamicNames() const {
    std::vector<std::string> names;
    for (const auto& [n, v] : dynamic_) names.push_back(n);
    return names;
}

void Object::defineOperation(const std::string& name, Operation op) { operations_[name] = std::move(op); }

void Object::defineProperty(const std::string& name, Getter getter, Setter setter) {
    properties_[name] = Property{std::move(getter), std::move(setter)};
}

std::shared_ptr<DynamicObject> DynamicObject::make(std::initializer_list<std::pair<std::string, Value>> fields) {
    auto o = std::make_shared<DynamicObject>();
    // A name given twice keeps its first position and takes the last value.
    for (const auto& [k, v] : fields) o->set(k, v);
    return o;
}

ClassObject::ClassObject(std::string fullName, Constructor ctor)
    : Object(true), fullName_(std::move(fullName)), ctor_(std::move(ctor)) {}

// Cuts after the last dot or colon: app.ui::Button gives Button, and a name with neither is
// returned whole.
std::string ClassObject::shortName() const {
    auto pos = fullName_.find_last_of(".:");
    return pos == std::string::npos ? fullName_ : fullName_.substr(pos + 1);
}

ObjectPtr ClassObject::construct(const Args& args) const {
    if (!ctor_) throw Error("Class " + fullName_ + " cannot be instantiated.", 1001, "TypeError");
    // As in Object::call, the class's scope applies only when no other is current, so objects
    // built from outside still belong to the module of their class.
    if (scope() && !ModuleScope::current()) {
        ModuleScope::Enter enter(scope());
        return ctor_(args);
    }
    return ctor_(args);
}

void ClassObject::declareField(const std::string& name, Value initial) {
    // fields_ and both accessors share this one cell, so a write through set() is seen by each of
    // them. The accessors capture the cell and not the class object.
    auto cell = std::make_shared<Value>(std::move(initial));
    fields_[name] = cell;
    defineProperty(name, [cell] { return *cell; }, [cell](const Value& v) { *cell = v; });
}

void ClassObject::declareField(const std::string& name, Getter getter, Setter setter) {
    // No cell is made in fields_ here. An empty setter makes the field read-only through set().
    defineProperty(name, std::move(getter), std::move(setter));
}

}  // namespace rt
