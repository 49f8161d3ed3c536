// The scripted view: loads are recorded; the test plays the page.
#include "rt/util/ScriptedWebView.h"

namespace rt {

void ScriptedWebView::loadURL(const std::string& url) {
    if (disposed()) return;
    loads_.push_back(url);
    pending_ = url;
}

void ScriptedWebView::finishLoad(const std::string& title) { arrived(pending_, title); }

void ScriptedWebView::failLoad(const std::string& text) { failed(text); }

bool ScriptedWebView::followLink(const std::string& url) {
    if (!navigating(url)) return false;
    pending_ = url;
    arrived(url, title());
    return true;
}

}  // namespace rt
