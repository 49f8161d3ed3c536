// Class-level state (a class's static fields and singletons) that goes back to its first value by
// one call, without anyone keeping a list.
//
// Each holder registers its reset where it is defined. `resetClassState()` resets them all (tests
// between cases, the wrapper at start); unloading a code module resets the holders defined in that
// module's code, so what they own (pictures, sounds, handlers) goes with the module.
//
//   // in the .cpp, beside the definition:
//   std::shared_ptr<SoundManager> SoundManager::REFERENCE;
//   static const rt::ClassReset resetReference(SoundManager::REFERENCE);  // back to null
//
//   // or a holder that is its own registration:
//   struct State { std::map<std::string, Asset> assets; };
//   State& state() { static rt::ClassState<State> s; return *s; }
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace rt {

/// One registered reset, for as long as this object lives.
class ClassReset {
public:
    explicit ClassReset(std::function<void()> reset);
    /// Resets `field` to the value it has now (its initial value, when placed after its definition).
    template <class T>
    requires(!std::is_invocable_v<T&>) explicit ClassReset(T& field)
        : ClassReset(std::function<void()>([&field, initial = field] {
              [[maybe_unused]] T old =
                  std::exchange(field, initial);  // goes once the field holds its new value
          })) {}
    ~ClassReset();
    ClassReset(const ClassReset&) = delete;
    ClassReset& operator=(const ClassReset&) = delete;

private:
    int id_;
};

/// A class-level value of type T that resets to a freshly made `T{}` (default member initialisers
/// run again, so a holder that makes an object at start makes a new one).
template <class T>
class ClassState {
public:
    ClassState() : reset_([this] { [[maybe_unused]] T old = std::exchange(value_, T{}); }) {}

    T& operator*() { return value_; }
    T* operator->() { return &value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }

private:
    T value_{};
    ClassReset reset_;
};

/// Resets every registered holder, in the order they registered.
void resetClassState();
/// Resets the holders whose storage lies in the loaded code that contains `address` (a module's
/// descriptor, say); the process's own code and the runtime are left alone.
void resetClassStateOf(const void* address);
/// How many holders are registered in the code that contains `address` (tests).
int classStateCountOf(const void* address);

}  // namespace rt
