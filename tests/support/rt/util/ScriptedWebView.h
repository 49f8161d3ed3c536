// A web view driven by a test: it records loads and plays the page's part on request.
#pragma once

#include <string>
#include <vector>

#include "rt/util/WebView.h"

namespace rt {

///   rt::WebView::setFactory([&] { return view = std::make_shared<rt::ScriptedWebView>(); });
///   ...; view->finishLoad("More games");  view->followLink("market://details?id=x");
class ScriptedWebView : public WebView {
public:
    void loadURL(const std::string& url) override;
    /// Stands for a device's own page view.
    bool showsInWindow() const override { return true; }
    /// The last load completes at its address.
    void finishLoad(const std::string& title = {});
    void failLoad(const std::string& text = "page failed to load");
    /// The page navigates; returns whether the view let it (no listener cancelled).
    bool followLink(const std::string& url);

    const std::vector<std::string>& loads() const { return loads_; }
    const std::string& pending() const { return pending_; }

private:
    std::vector<std::string> loads_;
    std::string pending_;
};

}  // namespace rt
