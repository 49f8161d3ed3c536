// Listening by object and member: the listener's identity is the object and the member, the object
// is held weakly, and once the object has gone its listener never runs and is dropped.
//
//   rt::listen(*stage, rt::Event::RESIZE, this, &Preloader::stageResized);  // member (Event&) or ()
//   rt::listen(*this, rt::MouseEvent::CLICK, this, &Menu::onClick);       // (MouseEvent&): others skipped
//   rt::listen(*client, type, this, type, [handler](Tablet& self, rt::Event&) { ... });  // named callable
//   rt::unlisten(*stage, rt::Event::RESIZE, this, &Preloader::stageResized);
//
// Listening again with the same object and member is held once, as the dispatcher does for any key.
// `this` must already be owned by a shared_ptr (not in its constructor); a shared_ptr or weak_ptr
// owner is taken as it is (an object listening from its constructor passes a lifetime handle).
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "rt/core/Bound.h"
#include "rt/core/EventDispatcher.h"

namespace rt {

/// The key of an object-and-member pair (the member's bytes: unique per member, stable per build).
template <class M>
requires std::is_member_function_pointer_v<M> ListenerKey memberKey(const void* owner, M member) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(&member);
    std::string name = "&";
    for (size_t i = 0; i < sizeof(member); ++i) {
        name += kHex[bytes[i] >> 4];
        name += kHex[bytes[i] & 15];
    }
    return listenerKey(owner, std::move(name));
}

namespace listening {

template <class T>
const void* addressOf(T* owner) {
    return owner;
}
template <class T>
const void* addressOf(const std::shared_ptr<T>& owner) {
    return owner.get();
}
template <class T>
const void* addressOf(const std::weak_ptr<T>& owner) {
    return owner.lock().get();
}

// The event parameter a member takes: none, Event&, or a kind of event (others are skipped).
template <class M>
struct MemberEvent {
    using type = void;
};
template <class T, class E>
struct MemberEvent<void (T::*)(E&)> {
    using type = E;
};
template <class T, class E>
struct MemberEvent<void (T::*)(E&) const> {
    using type = E;
};

template <class T, class M>
void callMember(T& self, M member, Event& e) {
    using E = typename MemberEvent<M>::type;
    if constexpr (std::is_void_v<E>) {
        (self.*member)();
    } else if constexpr (std::is_same_v<E, Event>) {
        (self.*member)(e);
    } else if (auto* specific = dynamic_cast<E*>(&e)) {
        (self.*member)(*specific);
    }
}

}  // namespace listening

/// `owner->member` listens for `type` on `target` while `owner` lives.
template <class P, class M>
requires std::is_member_function_pointer_v<M>
void listen(EventDispatcher& target, const std::string& type, const P& owner, M member, bool useCapture = false,
            int priority = 0) {
    using T = typename boundcall::OwnerOf<P>::type;
    const void* address = listening::addressOf(owner);
    if (!address) return;
    std::weak_ptr<T> weak = boundcall::weakOf(owner);
    target.addOwnedListener(
        type, memberKey(address, member), weak,
        [weak, member](Event& e) {
            if (auto self = weak.lock()) listening::callMember(*self, member, e);
        },
        useCapture, priority);
}

/// A callable `(T& owner, Event&)` under a name of the owner's choosing, while `owner` lives.
template <class P, class F>
requires std::is_invocable_v<F&, typename boundcall::OwnerOf<P>::type&, Event&>
void listen(EventDispatcher& target, const std::string& type, const P& owner, std::string name, F fn,
            bool useCapture = false, int priority = 0) {
    using T = typename boundcall::OwnerOf<P>::type;
    const void* address = listening::addressOf(owner);
    if (!address) return;
    std::weak_ptr<T> weak = boundcall::weakOf(owner);
    target.addOwnedListener(
        type, listenerKey(address, std::move(name)), weak,
        [weak, fn = std::move(fn)](Event& e) mutable {
            if (auto self = weak.lock()) fn(*self, e);
        },
        useCapture, priority);
}

template <class T, class M>
requires std::is_member_function_pointer_v<M>
void unlisten(EventDispatcher& target, const std::string& type, const T* owner, M member,
              bool useCapture = false) {
    target.removeEventListener(type, memberKey(owner, member), useCapture);
}

inline void unlisten(EventDispatcher& target, const std::string& type, const void* owner,
                     const std::string& name, bool useCapture = false) {
    target.removeEventListener(type, listenerKey(owner, name), useCapture);
}

}  // namespace rt
