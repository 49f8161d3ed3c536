// A web page over a rectangle of the stage. On desktop the page opens in the user's browser.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "rt/core/EventDispatcher.h"
#include "rt/display/Geometry.h"

namespace rt {

class Stage;

/// Events: "locationChanging" (LocationChangeEvent, cancel with preventDefault) before the page
/// navigates on its own, "locationChange" after, "complete" when a load finished, "error" (ErrorEvent).
/// `loadURL` never reports inside the call. The default kind hands the address to the browser
/// (rt::openURL) and reports completion; tests install their scripted view (tests/support) through `setFactory`.
///   auto view = rt::WebView::create();
///   view->setViewport({0, 0, 600, 1024});
///   view->addEventListener(rt::LocationChangeEvent::LOCATION_CHANGING, onChanging);
///   view->loadURL(pageAddress);
class WebView : public EventDispatcher {
public:
    using Factory = std::function<std::shared_ptr<WebView>()>;
    static std::shared_ptr<WebView> create();
    /// Replaces what `create` makes; an empty function puts the browser kind back.
    static void setFactory(Factory factory);

    WebView() = default;
    ~WebView() override = default;

    const Rectangle& viewport() const { return viewport_; }
    void setViewport(const Rectangle& r) { viewport_ = r; }
    /// The stage the view shows on; null detaches it.
    std::shared_ptr<Stage> stage() const { return stage_.lock(); }
    void setStage(const std::shared_ptr<Stage>& stage) { stage_ = stage; }

    virtual void loadURL(const std::string& url);
    virtual void stop() {}
    /// Whether the page shows inside the window, over the viewport. The browser kind's page is in the
    /// user's browser, so attaching it covers nothing.
    virtual bool showsInWindow() const { return false; }
    /// Ends the view: detached, no more events.
    virtual void dispose();
    bool disposed() const { return disposed_; }

    const std::string& location() const { return location_; }
    const std::string& title() const { return title_; }
    std::string className() const override { return "StageWebView"; }

protected:
    /// The page wants to go to `target`: true when no listener cancelled it.
    bool navigating(const std::string& target);
    /// A load ended at `location`: "locationChange" when it moved, then "complete".
    void arrived(const std::string& location, const std::string& title);
    void failed(const std::string& text);

private:
    Rectangle viewport_;
    std::weak_ptr<Stage> stage_;
    std::string location_;
    std::string title_;
    bool disposed_ = false;
};

}  // namespace rt
