/*
 * Shows a full-screen page holding either a remote web page or a packaged picture, with a close
 * button of its own. The mode is fixed in the constructor, while loading waits until the page is
 * added to the stage. From then on taps, load results and navigation attempts arrive as events,
 * and those that mean leaving lead to `runClose`, which only executes the command it was given.
 * Removal from the stage triggers `dispose`, which is final: a disposed page does not start again.
 */
#include "zkgamewrapper/adservices/MoreGamesShim.h"

#include <algorithm>
#include <cctype>

#include "apis/ZKGameDataAPI.h"
#include "rt/core/ErrorEvent.h"
#include "rt/core/Event.h"
#include "rt/core/Listen.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/core/UrlEncoding.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Stage.h"
#include "rt/input/MouseEvent.h"
#include "rt/module/Loader.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"
#include "rt/util/LocationChangeEvent.h"
#include "rt/util/WebView.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/PlatformType.h"
#include "zkgamewrapper/WrapperState.h"
#include "zkgamewrapper/urlHandlers/SimpleURL.h"

namespace brindlecove::zkgamewrapper::adservices {

namespace {

void textDebug(const std::string& message) { DebugLog::textDebug(message); }

std::string lowered(std::string text) {
    // The parameter is an unsigned char because `std::tolower` is undefined for negative values,
    // which a plain char can hold for bytes outside ASCII.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string rectText(const rt::Rectangle& r) {
    auto n = [](double v) { return rt::Value(v).toString(); };
    return "(x=" + n(r.x) + ", y=" + n(r.y) + ", w=" + n(r.width) + ", h=" + n(r.height) + ")";
}

bool landscape() { return WrapperState::ORIENTATION == "landscape"; }

}  // namespace

std::shared_ptr<MoreGamesShim> MoreGamesShim::create(rt::Rectangle rect, std::shared_ptr<ui::ICommand> closeCmd,
                                                     AppContext::Ptr context, std::string gameId,
                                                     std::string newBaseUrl) {
    // `Token` is a private type, so outside code cannot name it, yet `std::make_shared` can still
    // call the public constructor.
    auto page = std::make_shared<MoreGamesShim>(Token{}, rect, std::move(closeCmd), std::move(context),
                                                std::move(gameId), newBaseUrl);
    // Drawing and children need the page in place first.
    auto& g = page->graphics();
    g.beginFill(0xF3F3F3, 1.0);
    g.drawRect(page->pageRect_.x, page->pageRect_.y, page->pageRect_.width, page->pageRect_.height);
    g.endFill();
    page->addChild(page->statusText_);
    rt::listen(*page, rt::Event::ADDED_TO_STAGE, page.get(), &MoreGamesShim::onAddedToStage);
    return page;
}

MoreGamesShim::MoreGamesShim(Token, rt::Rectangle rect, std::shared_ptr<ui::ICommand> closeCmd,
                             AppContext::Ptr context, std::string gameId, const std::string& newBaseUrl)
    : closeCmd_(std::move(closeCmd)), context_(std::move(context)), gameId_(std::move(gameId)) {
    if (context_) urlHandler_ = context_->urlHandler;
    // In "gpu" mode the page gives up the context's `yOffset` at both top and bottom. With a rect
    // at y 0, height 800, and an offset of 20, the page starts at y 20 and is 760 high.
    int inset = WrapperState::renderMode == "gpu" && context_ ? context_->yOffset : 0;
    pageRect_ = {rect.x, rect.y + inset, rect.width, rect.height - 2.0 * inset};
    // Without a context there is neither an address nor a platform to build one from, so
    // `remoteURL_` stays empty and the picture is used.
    if (context_) {
        remoteURL_ = createUrl(*context_, gameId_, newBaseUrl);
        textDebug("MoreGames URL: " + remoteURL_);
        pictureMode_ = usesPicture(*context_, newBaseUrl);
    } else {
        pictureMode_ = true;
    }
    textDebug("Web rect:" + rectText(pageRect_));
    webView_ = rt::WebView::create();
    webView_->setViewport(pageRect_);
    statusText_ = rt::TextField::create();
    rt::TextFormat format("Arial", 14, 0x000000, true);
    format.align = rt::TextFormatAlign::Center;
    statusText_->setDefaultTextFormat(format);
    statusText_->setMultiline(true);
    statusText_->setWordWrap(true);
    statusText_->setSelectable(false);
    statusText_->setMouseEnabled(false);
    statusText_->setWidth(pageRect_.width);
    statusText_->setHeight(60);
    statusText_->setX(pageRect_.x);
    statusText_->setY(pageRect_.y + pageRect_.height / 2);
}

MoreGamesShim::~MoreGamesShim() {
    // Covers a page destroyed without ever having been on the stage, where `dispose` was not run
    // by the removal event. The check avoids disposing of the view a second time.
    if (webView_ && !webView_->disposed()) webView_->dispose();
    if (imageLoader_) imageLoader_->close();
}

std::string MoreGamesShim::createUrl(const AppContext& context, const std::string& gameId,
                                     const std::string& newBaseUrl) {
    std::string base = !newBaseUrl.empty() ? newBaseUrl : context.moreGamesBaseURL;
    // Removes a single trailing slash so that the join below does not double it. Base "B/",
    // platform "P", game id "my game" and developer "dev" give "B/v/2/P/my%20game/dev/".
    if (!base.empty() && base.back() == '/') base.pop_back();
    std::string url = base + "/v/" + std::to_string(VERSION) + "/" +
                      rt::encodeURIComponent(PlatformType::platformToString(context.platform)) + "/" +
                      rt::encodeURIComponent(gameId);
    // A developer that is missing, empty or "default" adds no segment, so the address then ends
    // after the game id.
    if (context.developer && !context.developer->empty() && *context.developer != "default")
        url += "/" + rt::encodeURIComponent(*context.developer);
    return url + "/";
}

bool MoreGamesShim::isCloseLocation(const std::string& target) {
    std::string lower = lowered(target);
    // Compares the whole address, so a longer one that merely begins with a close location is
    // treated as an ordinary link.
    return lower == "http://wrapper.close" || lower == "http://wrapper.close/" || lower == "wrapper://close/";
}

bool MoreGamesShim::usesPicture(const AppContext& context, const std::string& newBaseUrl) {
    // Without any site address there is no page to show (the desktop build names no host).
    bool noSite = newBaseUrl.empty() && context.moreGamesBaseURL.empty();
    return !context.useMoreGames || ALSettings::is("loc", "true") || noSite;
}

void MoreGamesShim::onAddedToStage() {
    // The event fires again if the page is taken off and added once more; without this check the
    // listeners would be attached and the content loaded twice.
    if (started_ || disposed_) return;
    started_ = true;
    auto stage = this->stage();
    rt::listen(*this, rt::Event::REMOVED_FROM_STAGE, this, &MoreGamesShim::onRemovedFromStage);
    rt::listen(*this, rt::MouseEvent::CLICK, this, &MoreGamesShim::onPageTap);
    if (pictureMode_) {
        double designWidth = landscape() ? 1024 : 600, designHeight = landscape() ? 600 : 1024;
        // Scales the whole page, children included, from its design size to the stage. A landscape
        // stage of 1280 by 900 gives 1280 / 1024 = 1.25 across and 900 / 600 = 1.5 down; the axes
        // are independent, so the picture may be stretched.
        if (ALSettings::is("stg", "noScaleForced") && stage) {
            setScaleX(stage->stageWidth() / designWidth);
            setScaleY(stage->stageHeight() / designHeight);
        }
        imageLoader_ = std::make_shared<rt::Loader>();
        rt::listenLoad(*imageLoader_->info(), this, "picture",
                       {.complete =
                            [](MoreGamesShim&, rt::Event& e) {
                                auto* info = dynamic_cast<rt::LoaderInfo*>(e.target().get());
                                // Content that is missing or not a bitmap makes the cast null, and
                                // smoothing is then skipped.
                                if (auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(info ? info->content() : nullptr))
                                    bitmap->setSmoothing(true);
                            },
                        .failed = [](MoreGamesShim& self, rt::ErrorEvent&) { self.onPictureFailed(); }});
        // Index 0 places the picture behind the status text, which `create` has already added.
        addChildAt(imageLoader_, 0);
        imageLoader_->load(landscape() ? "moregamesL.jpg" : "moregamesP.jpg");
    } else {
        // All three listeners are attached before `loadURL`, so an early error or navigation is
        // not missed.
        rt::listen(*webView_, rt::ErrorEvent::ERROR, this, &MoreGamesShim::onWebError);
        rt::listen(*webView_, rt::Event::COMPLETE, this, &MoreGamesShim::onWebComplete);
        rt::listen(*webView_, rt::LocationChangeEvent::LOCATION_CHANGING, this, &MoreGamesShim::onLocationChanging);
        statusText_->setText("Loading...");
        hadError_ = false;
        webView_->loadURL(remoteURL_);
    }
    // Added after the picture, so the button lies on top of it and can be tapped.
    makeCloseButton();
    // The statistic is incidental: if sending it throws, the page must still open.
    try {
        apis::ZKGameDataAPI::logStat(apis::ZKGameDataAPI::STAT_MOREGAMES_OPEN);
    } catch (const std::exception& e) {
        rt::logWarning("MoreGamesShim", std::string("statistic not sent: ") + e.what());
    }
}

void MoreGamesShim::makeCloseButton() {
    // A page that never loads, or a picture that is missing, can still be left where there is no
    // back key: the page's own close button, in its top right corner.
    bool designUnits = pictureMode_ && ALSettings::is("stg", "noScaleForced");
    // Under forced scaling the page itself is scaled, so the button is placed in design units, not
    // stage units. In landscape its centre is x 1024 - 40 = 984, which appears at 1230 on a stage
    // 1280 wide.
    double right = designUnits ? (landscape() ? 1024 : 600) : pageRect_.x + pageRect_.width;
    double top = designUnits ? 0 : pageRect_.y;
    closeButton_ = std::make_shared<rt::Sprite>();
    closeButton_->setName("Close");
    closeButton_->setButtonMode(true);
    auto& g = closeButton_->graphics();
    g.beginFill(0x1E2A3A, 0.72);
    g.drawCircle(0, 0, 24);
    g.endFill();
    g.lineStyle(4, 0xFFFFFF, 1.0);
    g.moveTo(-9, -9);
    g.lineTo(9, 9);
    g.moveTo(9, -9);
    g.lineTo(-9, 9);
    closeButton_->setX(right - 40);
    closeButton_->setY(top + 40);
    addChild(closeButton_);
}

void MoreGamesShim::onPageTap(rt::MouseEvent& event) {
    auto target = std::dynamic_pointer_cast<rt::DisplayObject>(event.target());
    // The event's target may be the button or something inside it, so both are accepted.
    bool onButton = target && closeButton_ && (target == closeButton_ || closeButton_->contains(target));
    // After a load error, on the picture, and once the page is in the browser, a tap anywhere closes.
    if (onButton || pictureMode_ || hadError_ || openedOutside_) runClose();
}

void MoreGamesShim::onPictureFailed() {
    textDebug("more games picture could not be loaded; the page stays empty");
}

void MoreGamesShim::onWebComplete() {
    if (!webView_) return;
    textDebug("load complete with page title:" + webView_->title());
    textDebug("load complete with location:" + webView_->location());
    auto stage = this->stage();
    if (!stage || disposed_) return;
    // The first completion on the stage is the only one handled; later loads in the view do not
    // run this again.
    rt::unlisten(*webView_, rt::Event::COMPLETE, this, &MoreGamesShim::onWebComplete);
    // After an error the view is not attached, which leaves the offline text visible.
    if (hadError_) return;
    // The view is attached only now, so "Loading..." stays visible until there is a page to cover
    // it.
    webView_->setStage(stage);
    if (!webView_->showsInWindow()) {
        // Nothing covers the page here: it says where the page went instead of "Loading...", and
        // any tap returns, as after an error.
        openedOutside_ = true;
        statusText_->setText(BROWSER_TEXT);
    }
}

void MoreGamesShim::onWebError(rt::ErrorEvent&) {
    // Read in two places: `onWebComplete` then keeps the view off the stage, and `onPageTap` lets
    // a tap anywhere close the page.
    hadError_ = true;
    textDebug("load error on more games page.");
    statusText_->setText(OFFLINE_TEXT);
}

void MoreGamesShim::onLocationChanging(rt::LocationChangeEvent& event) {
    const std::string& target = event.location;
    if (isCloseLocation(target)) {
        event.preventDefault();
        runClose();
        return;
    }
    // The page's own address has to pass, or its first load would be cancelled like any other
    // link.
    if (target == remoteURL_) return;
    // Links of the page never open inside the view: the store context decides how they open.
    event.preventDefault();
    // Without a handler the link simply does nothing, since the navigation has already been
    // cancelled.
    if (urlHandler_) urlHandler_->handleURL(urlHandlers::SimpleURL::parseString(target));
}

void MoreGamesShim::runClose() {
    // Disposal is not done here: it follows when the command's owner takes the page off the stage.
    // A disposed page no longer runs the command.
    if (closeCmd_ && !disposed_) closeCmd_->execute();
}

void MoreGamesShim::onRemovedFromStage() { dispose(); }

void MoreGamesShim::dispose() {
    if (disposed_) return;
    // Set before the teardown, so a nested call, or an event raised by it, finds the page already
    // disposed.
    disposed_ = true;
    rt::unlisten(*this, rt::Event::REMOVED_FROM_STAGE, this, &MoreGamesShim::onRemovedFromStage);
    rt::unlisten(*this, rt::MouseEvent::CLICK, this, &MoreGamesShim::onPageTap);
    if (webView_) {
        rt::unlisten(*webView_, rt::ErrorEvent::ERROR, this, &MoreGamesShim::onWebError);
        rt::unlisten(*webView_, rt::Event::COMPLETE, this, &MoreGamesShim::onWebComplete);
        rt::unlisten(*webView_, rt::LocationChangeEvent::LOCATION_CHANGING, this, &MoreGamesShim::onLocationChanging);
        // The view leaves the stage before it is disposed of, and its listeners are gone by then,
        // so the teardown cannot call back into this page.
        webView_->setStage(nullptr);
        webView_->dispose();
    }
    if (imageLoader_) {
        rt::unlistenLoad(*imageLoader_->info(), this, "picture");
        imageLoader_->close();
    }
}

}  // namespace brindlecove::zkgamewrapper::adservices
