// The full-screen more-games page: the publisher's web page, or a packaged picture.
#pragma once

#include <memory>
#include <string>

#include "rt/display/Geometry.h"
#include "rt/display/Sprite.h"
#include "ui/ICommand.h"
#include "zkgamewrapper/AppContext.h"

namespace rt {
class ErrorEvent;
class Loader;
class LocationChangeEvent;
class MouseEvent;
class TextField;
class WebView;
}  // namespace rt

namespace brindlecove::zkgamewrapper::adservices {

/// Made by the app controller for one opening; it loads nothing until it is on the stage and
/// disposes itself when taken off. The page only runs its close command: a close location of the
/// page, a tap after a load error, a tap on the picture, or its own close button run it, and the
/// controller does the closing. Every other navigation goes to the context's URL handler, never
/// inside the view. Picture mode ("moregamesL.jpg" / "moregamesP.jpg") serves contexts without
/// the more-games site (or with no site configured) and setting `loc` "true".
///   auto page = MoreGamesShim::create(stageRect, closeCommand, ctx, ALSettings::applicationId());
///   stage->addChild(page);
class MoreGamesShim : public rt::Sprite {
    struct Token {};

public:
    static constexpr int VERSION = 2;
    static constexpr const char* OFFLINE_TEXT =
        "This feature requires an internet connection.\nPlease use your back button to return to the game.";
    /// Where the web view is the user's browser: the window's page says where the page went.
    static constexpr const char* BROWSER_TEXT =
        "More games opened in your web browser.\nPlease use your back button to return to the game.";

    static std::shared_ptr<MoreGamesShim> create(rt::Rectangle rect, std::shared_ptr<ui::ICommand> closeCmd,
                                                 AppContext::Ptr context, std::string gameId,
                                                 std::string newBaseUrl = {});
    MoreGamesShim(Token, rt::Rectangle rect, std::shared_ptr<ui::ICommand> closeCmd, AppContext::Ptr context,
                  std::string gameId, const std::string& newBaseUrl);
    ~MoreGamesShim() override;
    std::string className() const override { return "MoreGamesShim"; }

    /// base (without a trailing "/") "/v/2/" platform "/" game id ["/" developer tag] "/".
    static std::string createUrl(const AppContext& context, const std::string& gameId, const std::string& newBaseUrl);
    /// Whether a navigation target, in any letter case, asks the page to close.
    static bool isCloseLocation(const std::string& target);
    /// Whether the page shows the packaged picture instead of the web page: a context without the
    /// more-games site, setting `loc` "true", or no site address at all.
    static bool usesPicture(const AppContext& context, const std::string& newBaseUrl = {});

    /// Runs when the page leaves the stage.
    void dispose();

    const std::string& remoteURL() const { return remoteURL_; }
    const rt::Rectangle& pageRect() const { return pageRect_; }
    bool pictureMode() const { return pictureMode_; }
    bool hadError() const { return hadError_; }
    /// The page loaded in the user's browser, not inside the window.
    bool openedOutside() const { return openedOutside_; }
    std::shared_ptr<rt::WebView> webView() const { return webView_; }
    std::shared_ptr<rt::TextField> statusText() const { return statusText_; }
    std::shared_ptr<rt::Sprite> closeButton() const { return closeButton_; }

private:
    void onAddedToStage();
    void onRemovedFromStage();
    void onWebComplete();
    void onWebError(rt::ErrorEvent& error);
    void onLocationChanging(rt::LocationChangeEvent& event);
    void onPageTap(rt::MouseEvent& event);
    void onPictureFailed();
    void runClose();
    void makeCloseButton();

    std::shared_ptr<ui::ICommand> closeCmd_;
    AppContext::Ptr context_;
    std::shared_ptr<urlHandlers::IURLHandler> urlHandler_;
    std::string gameId_;
    std::string remoteURL_;
    rt::Rectangle pageRect_;
    std::shared_ptr<rt::WebView> webView_;
    std::shared_ptr<rt::TextField> statusText_;
    std::shared_ptr<rt::Loader> imageLoader_;
    std::shared_ptr<rt::Sprite> closeButton_;
    bool pictureMode_ = false;
    bool hadError_ = false;
    bool openedOutside_ = false;
    bool started_ = false;
    bool disposed_ = false;
};

}  // namespace brindlecove::zkgamewrapper::adservices
