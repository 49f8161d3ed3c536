// The item type "static" and the base of every item type: reads the shared attributes of `item`,
// draws its medium (text, picture, clip, rectangle), puts drop shadows on it, fits its text, and
// every frame shows, hides, enables or disables it by game variables.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EmulatedMouseClickInterface.h"
#include "core/ActionRegistrations.h"
#include "menu/ImageExport.h"
#include "rt/core/Value.h"
#include "rt/display/Geometry.h"
#include "rt/display/Sprite.h"
#include "rt/xml/Xml.h"

namespace rt {
class TextField;
class TextFormat;
class Bitmap;
class DropShadowFilter;
class BitmapFilter;
}  // namespace rt

namespace wrenfold::core {
struct ActionHandler;
}

namespace wrenfold::menu {

class MenuScreen;

/// Items are made first and built after, so that a type's overrides run during its build:
///   auto item = MenuItemBase::make<CustomButton>(screen, itemElement);
class MenuItemBase : public rt::Sprite, public EmulatedMouseClickInterface {
public:
    MenuItemBase(std::weak_ptr<MenuScreen> screen, rt::XmlNode data);
    ~MenuItemBase() override;
    std::string className() const override { return "MenuItemBase"; }

    template <class T>
    static std::shared_ptr<T> make(const std::weak_ptr<MenuScreen>& screen, const rt::XmlNode& data) {
        auto item = std::make_shared<T>(screen, data);
        item->build();
        return item;
    }

    /// The construction steps: values with states, the build, the "updateFilters" handler.
    void build();
    /// Stops the per-frame work, the pulse and fade, and the item's action handlers: nothing of a
    /// screen that is gone is called again.
    virtual void dispose();
    /// The emulated click; the base is never hit.
    bool registerClick(double x, double y) override { return false; }
    /// Pictures of the item for an authoring tool's export of menus; the base has none.
    virtual std::vector<ImageExport> exportPNG() { return {}; }
    /// Builds the item's filters again (the action "updateFilters").
    void updateFilters() { applyFilters(); }
    void fadeOutLoop();
    void fadeInLoop();

    bool active() const { return active_; }
    bool disposed() const { return disposed_; }
    const rt::XmlNode& myData() const { return myData_; }
    const std::shared_ptr<rt::TextField>& textField() const { return textField_; }
    const std::string& myAction() const { return myAction_; }
    const std::string& lastText() const { return lastText_; }
    double myAlpha() const { return myAlpha_; }

    /// Loose equality of a game variable with a text: texts as texts, numbers by value, Booleans as
    /// 1 and 0, never "true" or "false"; an unset variable matches nothing.
    static bool varEquals(const rt::Value& value, const std::string& text);
    static bool varEquals(const rt::Value& value, double number);
    /// A colour text ("0xFF0000", "16777215"); anything else is black.
    static uint32_t parseColor(const std::string& text);
    /// Where the pointer was last seen on the stage (opacity by pointer distance).
    static rt::Point pointerPosition();

protected:
    /// Reads a numeric attribute into `into`, leaving it as it was when absent or not a number.
    static void readNumber(const rt::XmlNode& node, const char* name, double& into);
    virtual void getDefaultValues();
    virtual void pullValuesFromNode(const rt::XmlNode& node);
    virtual void create();
    virtual void applyFilters();
    virtual std::shared_ptr<rt::DropShadowFilter> getBitmapFilter(const rt::XmlNode& filter,
                                                                  bool rollover = false);
    virtual void checkStates();
    virtual void enterFrame();
    virtual void createText();
    void checkForStateOverrides();
    void setText();
    virtual std::string getBaseText();
    void sizeText();
    static std::string fixXMLNewlines(const std::string& text);

    void startEnterFrame();
    void stopEnterFrame();
    /// The picture named by `id` (substituted), else `src`, else `source`.
    std::shared_ptr<rt::BitmapData> lookUpPicture() const;
    void showPicture(const std::shared_ptr<rt::BitmapData>& picture);

    std::weak_ptr<MenuScreen> menuScreen_;
    rt::XmlNode myData_;
    std::shared_ptr<rt::TextField> textField_;
    bool active_ = true;
    std::shared_ptr<rt::Bitmap> bitmapSprite_;
    bool interactionAlphaMouse_ = false;
    double interactionAlphaMouseDistance_ = 100;
    std::string myAction_ = "undefined";
    std::string myColor_ = "0x000000";
    std::string myRolloverColor_ = "0xFF0000";
    std::string myText_ = "default text";
    std::string myFontSize_ = "10";
    std::string myFont_ = "Arial";
    std::string myAlign_ = "left";
    double myAlpha_ = 1;
    bool emulatedMouse_ = false;
    std::string lastText_;
    bool hasLastText_ = false;
    std::vector<std::shared_ptr<rt::BitmapFilter>> myFilters_;
    std::string medium_;
    bool disposed_ = false;
    /// The item's action handlers, dropped again at `dispose` (they check `disposed_` too: a running
    /// action string holds its own copy of the list).
    core::ActionRegistrations itemActions_;

private:
    // The attributes that `checkStates` reads every frame, read once from the item's data.
    struct StateAttributes {
        bool parsed = false;
        bool hasVisibleOnHost = false, hasHideOnHost = false;
        std::string visibleOnHost, hideOnHost;
        std::string visibleVar, enableVar;  // without a leading '!'
        bool visibleReversed = false, enableReversed = false;
    };
    const StateAttributes& stateAttributes();
    StateAttributes states_;
    struct TextInputs {
        uint64_t variables = 0;
        const void* translator = nullptr;
        size_t services = 0;
        bool operator==(const TextInputs&) const = default;
    };
    TextInputs textInputs_;
    std::string textSource_;

    bool listening_ = false;
};

}  // namespace wrenfold::menu
