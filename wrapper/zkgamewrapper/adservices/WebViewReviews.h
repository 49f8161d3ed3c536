// The picker's news feed: a web view over a rectangle of the picker, loaded once.
#pragma once

#include <memory>
#include <string>

#include "rt/display/Geometry.h"
#include "zkgamewrapper/urlHandlers/IURLHandler.h"

namespace rt {
class ErrorEvent;
class LocationChangeEvent;
class Stage;
class WebView;
}  // namespace rt

namespace brindlecove::zkgamewrapper::adservices {

/// Starts loading at once; attached to the stage when loaded unless hidden, and hidden and shown
/// with the picker. Every navigation away from the feed's own address (close locations of the
/// more-games page included) goes to the URL handler instead of the view.
///   auto news = WebViewReviews::create(stage, clipRect, ctx->urlHandler, newsAddress);
///   news->hide();  ...  news->show();
class WebViewReviews : public std::enable_shared_from_this<WebViewReviews> {
    struct Token {};

public:
    static std::shared_ptr<WebViewReviews> create(std::shared_ptr<rt::Stage> stage, rt::Rectangle rect,
                                                  std::shared_ptr<urlHandlers::IURLHandler> urlHandler,
                                                  std::string url);
    WebViewReviews(Token, std::shared_ptr<rt::Stage> stage, rt::Rectangle rect,
                   std::shared_ptr<urlHandlers::IURLHandler> urlHandler, std::string url);
    ~WebViewReviews();

    void show();
    void hide();
    void dispose();

    const std::string& remoteURL() const { return remoteURL_; }
    bool webViewLoaded() const { return webViewLoaded_; }
    bool hidden() const { return hidden_; }
    std::shared_ptr<rt::WebView> webView() const { return webView_; }

private:
    void start();
    void onComplete();
    void onError(rt::ErrorEvent& error);
    void onLocationChanging(rt::LocationChangeEvent& event);

    std::weak_ptr<rt::Stage> stage_;
    std::shared_ptr<urlHandlers::IURLHandler> urlHandler_;
    std::shared_ptr<rt::WebView> webView_;
    std::string remoteURL_;
    bool webViewLoaded_ = false;
    bool hidden_ = false;
};

}  // namespace brindlecove::zkgamewrapper::adservices
