/*
 * Feeds a remote page into a web view and ties its visibility to two flags. create builds the
 * object and then runs start, which registers the listeners before loading. From there show, hide
 * and onComplete decide together, through hidden_ and webViewLoaded_, when the view gets a stage.
 * Navigation is filtered by onLocationChanging, and dispose or the destructor ends the view.
 */
#include "zkgamewrapper/adservices/WebViewReviews.h"

#include "rt/core/ErrorEvent.h"
#include "rt/core/Event.h"
#include "rt/core/Listen.h"
#include "rt/display/Stage.h"
#include "rt/util/LocationChangeEvent.h"
#include "rt/util/WebView.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/urlHandlers/SimpleURL.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<WebViewReviews> WebViewReviews::create(std::shared_ptr<rt::Stage> stage, rt::Rectangle rect,
                                                       std::shared_ptr<urlHandlers::IURLHandler> urlHandler,
                                                       std::string url) {
    // Listeners are registered in start rather than in the constructor, because the object has to
    // be held by a shared_ptr first. Token is private, which keeps make_shared in here the way to
    // build one.
    auto news = std::make_shared<WebViewReviews>(Token{}, std::move(stage), rect, std::move(urlHandler), std::move(url));
    news->start();
    return news;
}

WebViewReviews::WebViewReviews(Token, std::shared_ptr<rt::Stage> stage, rt::Rectangle rect,
                               std::shared_ptr<urlHandlers::IURLHandler> urlHandler, std::string url)
    : stage_(stage), urlHandler_(std::move(urlHandler)), remoteURL_(std::move(url)) {
    webView_ = rt::WebView::create();
    webView_->setViewport(rect);
}

WebViewReviews::~WebViewReviews() {
    // Covers an owner that drops the object without calling dispose; after dispose the pointer is
    // null and nothing happens here.
    if (webView_ && !webView_->disposed()) webView_->dispose();
}

void WebViewReviews::start() {
    rt::listen(*webView_, rt::ErrorEvent::ERROR, this, &WebViewReviews::onError);
    rt::listen(*webView_, rt::Event::COMPLETE, this, &WebViewReviews::onComplete);
    rt::listen(*webView_, rt::LocationChangeEvent::LOCATION_CHANGING, this, &WebViewReviews::onLocationChanging);
    webView_->loadURL(remoteURL_);
}

void WebViewReviews::show() {
    hidden_ = false;
    // Before the load completes this just clears the flag, and onComplete does the attaching. The
    // stage is held weakly, so lock gives null once it is gone.
    if (webViewLoaded_ && webView_) webView_->setStage(stage_.lock());
}

void WebViewReviews::hide() {
    hidden_ = true;
    if (webView_) webView_->setStage(nullptr);
}

void WebViewReviews::onComplete() {
    rt::unlisten(*webView_, rt::Event::COMPLETE, this, &WebViewReviews::onComplete);
    if (!hidden_) webView_->setStage(stage_.lock());
    webViewLoaded_ = true;
}

void WebViewReviews::onError(rt::ErrorEvent& error) {
    // The view stays as it is; the picker around it goes on.
    DebugLog::textDebug("the news feed could not be loaded: " + error.text);
}

void WebViewReviews::onLocationChanging(rt::LocationChangeEvent& event) {
    // The comparison is exact, so the feed's own load passes while the same address with an added
    // "#top" is cancelled and handed on.
    if (event.location == remoteURL_) return;
    event.preventDefault();
    if (urlHandler_) urlHandler_->handleURL(urlHandlers::SimpleURL::parseString(event.location));
}

void WebViewReviews::dispose() {
    if (!webView_) return;
    rt::unlisten(*webView_, rt::ErrorEvent::ERROR, this, &WebViewReviews::onError);
    rt::unlisten(*webView_, rt::LocationChangeEvent::LOCATION_CHANGING, this, &WebViewReviews::onLocationChanging);
    webView_->setStage(nullptr);
    webView_->dispose();
    // Dropping the pointer makes a second dispose return early and turns later show and hide calls
    // into plain flag changes.
    webView_.reset();
}

}  // namespace brindlecove::zkgamewrapper::adservices
