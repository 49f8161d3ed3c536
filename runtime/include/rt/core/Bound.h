// Owner-bound callbacks: a callable that runs a member (or a callable taking the owner) while the
// owner lives and does nothing once it has gone. Every channel that takes a std::function takes one:
// timeouts, posts, frame hooks, tween completions, action handlers, load completions.
//
//   runtime.setTimeout(rt::bound(this, &Splash::finish), 500);            // member ()
//   rt::Tween::to(item, 0.5, {.onComplete = rt::bound(this, &Menu::shown)});
//   actions.add("showMenu", rt::bound(this, &Menus::showMenu));            // member (const Args&)
//   runtime.post(rt::bound(this, [id](Host& self) { self.finish(id); })); // callable (T&, args...)
//
// The owner is held weakly (`this` must already be owned by a shared_ptr, not in its constructor);
// a shared_ptr or weak_ptr owner is taken as it is. Results of the member are dropped.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace rt {

namespace boundcall {

template <class T>
std::weak_ptr<T> weakOf(T* owner) {
    if (!owner) return {};
    return std::static_pointer_cast<T>(owner->shared_from_this());
}
template <class T>
std::weak_ptr<T> weakOf(const std::shared_ptr<T>& owner) {
    return owner;
}
template <class T>
std::weak_ptr<T> weakOf(const std::weak_ptr<T>& owner) {
    return owner;
}

template <class P>
struct OwnerOf;
template <class T>
struct OwnerOf<T*> {
    using type = T;
};
template <class T>
struct OwnerOf<std::shared_ptr<T>> {
    using type = T;
};
template <class T>
struct OwnerOf<std::weak_ptr<T>> {
    using type = T;
};

}  // namespace boundcall

/// `owner->member(args...)` while the owner lives, as a std::function of the member's parameters.
template <class P, class C, class R, class... A>
std::function<void(A...)> bound(const P& owner, R (C::*member)(A...)) {
    using T = typename boundcall::OwnerOf<P>::type;
    std::weak_ptr<T> weak = boundcall::weakOf(owner);
    return [weak, member](A... args) {
        if (auto self = weak.lock()) ((*self).*member)(std::forward<A>(args)...);
    };
}
template <class P, class C, class R, class... A>
std::function<void(A...)> bound(const P& owner, R (C::*member)(A...) const) {
    using T = typename boundcall::OwnerOf<P>::type;
    std::weak_ptr<T> weak = boundcall::weakOf(owner);
    return [weak, member](A... args) {
        if (auto self = weak.lock()) ((*self).*member)(std::forward<A>(args)...);
    };
}

/// `fn(owner, args...)` while the owner lives; converts to any std::function whose arguments `fn`
/// takes after the owner.
template <class P, class F>
requires(!std::is_member_function_pointer_v<F>) auto bound(const P& owner, F fn) {
    using T = typename boundcall::OwnerOf<P>::type;
    std::weak_ptr<T> weak = boundcall::weakOf(owner);
    return [weak, fn = std::move(fn)]<class... A>(A&&... args) mutable
        requires std::is_invocable_v<F&, T&, A...> {
        if (auto self = weak.lock()) fn(*self, std::forward<A>(args)...);
    };
}

/// An owner handle for an object that binds callbacks in its constructor, before any shared_ptr
/// owns it: the handle owns nothing, and the object keeps it as its last member so that it expires
/// first when the object is destroyed.
///   std::shared_ptr<Controller> lifetime_ = rt::lifetimeOf(this);
///   rt::listen(*stage, rt::Event::ACTIVATE, lifetime_, &Controller::onActivate);
template <class T>
std::shared_ptr<T> lifetimeOf(T* self) {
    return std::shared_ptr<T>(self, [](T*) {});
}

}  // namespace rt
