// Web views: the browser kind for desktop and the events every kind shares.
#include "rt/util/WebView.h"

#include <mutex>

#include "rt/core/Error.h"
#include "rt/core/Event.h"
#include "rt/util/Links.h"
#include "rt/util/LocationChangeEvent.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"

namespace rt {
namespace {

std::mutex& factoryMutex() {
    static std::mutex m;
    return m;
}

WebView::Factory& factory() {
    static WebView::Factory f;
    return f;
}

}  // namespace

std::shared_ptr<WebView> WebView::create() {
    WebView::Factory f;
    {
        std::lock_guard<std::mutex> lock(factoryMutex());
        f = factory();
    }
    auto view = f ? f() : nullptr;
    return view ? view : std::make_shared<WebView>();
}

void WebView::setFactory(Factory f) {
    std::lock_guard<std::mutex> lock(factoryMutex());
    factory() = std::move(f);
}

void WebView::loadURL(const std::string& url) {
    if (disposed_) return;
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    // This platform has no page view of its own: the browser shows the page, and the view reports
    // the load as done (or failed when the link was refused) at the next pump.
    Runtime::current().post([weak, url] {
        auto self = weak.lock();
        if (!self || self->disposed_) return;
        if (openURL(url))
            self->arrived(url, "");
        else
            self->failed("cannot open " + urlScheme(url) + " page");
    });
}

void WebView::dispose() {
    disposed_ = true;
    stage_.reset();
}

bool WebView::navigating(const std::string& target) {
    if (disposed_) return false;
    LocationChangeEvent e(LocationChangeEvent::LOCATION_CHANGING, target);
    dispatchEvent(e);
    return !e.isDefaultPrevented();
}

void WebView::arrived(const std::string& location, const std::string& title) {
    if (disposed_) return;
    bool moved = location != location_;
    location_ = location;
    title_ = title;
    if (moved) {
        LocationChangeEvent e(LocationChangeEvent::LOCATION_CHANGE, location);
        dispatchEvent(e);
        if (disposed_) return;
    }
    dispatchEvent(Event::COMPLETE);
}

void WebView::failed(const std::string& text) {
    if (disposed_) return;
    ErrorEvent e(ErrorEvent::ERROR, text, errors::kIOError);
    dispatchEvent(e);
}

}  // namespace rt
