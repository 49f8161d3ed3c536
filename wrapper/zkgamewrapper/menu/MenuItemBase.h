// The static item of an overlay menu: a text, a picture, a tap area or a filled panel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rt/display/Sprite.h"
#include "rt/xml/Xml.h"

namespace rt {
class TextField;
class BitmapFilter;
class DropShadowFilter;
}  // namespace rt

namespace brindlecove::zkgamewrapper::menu {

class MenuScreen;

/// Reads its element and draws at creation. Texts are always in "Cooper Black", placeholders
/// filled from the wrapper's game variables, "\n" breaking the line, centred vertically.
///   auto item = MenuItemBase::create(screen, element);
class MenuItemBase : public rt::Sprite {
public:
    static std::shared_ptr<MenuItemBase> create(std::weak_ptr<MenuScreen> screen, rt::XmlNode itemElement);
    MenuItemBase(std::weak_ptr<MenuScreen> screen, rt::XmlNode itemElement);
    std::string className() const override { return "MenuItemBase"; }

    virtual void dispose() {}
    virtual void getDefaultValues();
    virtual void pullValuesFromNode(const rt::XmlNode& node);
    virtual void create();
    virtual void applyFilters();
    /// A drop shadow from a `filter` element (null for another type); with `rollover`, the
    /// attributes of its `rollover` child replace the filter's own.
    static std::shared_ptr<rt::DropShadowFilter> getBitmapFilter(const rt::XmlNode& filter, bool rollover = false);
    virtual void createText();
    virtual void setText();
    virtual std::string getBaseText();
    static std::string fixXMLNewlines(const std::string& text);

    std::shared_ptr<rt::TextField> textField() const { return textField_; }
    const std::string& action() const { return myAction_; }

protected:
    std::weak_ptr<MenuScreen> screen_;
    rt::XmlNode myData_;
    std::string medium_;
    std::string myAction_ = "undefined";
    std::string myColor_ = "0x000000";
    std::string myRolloverColor_ = "0xFF0000";
    std::string myText_ = "default text";
    std::string myFontSize_ = "10";
    std::string myAlign_ = "left";
    std::string myFont_ = "Cooper Black";
    double myAlpha_ = 1;
    std::shared_ptr<rt::TextField> textField_;
    std::vector<std::shared_ptr<rt::BitmapFilter>> myFilters_;
};

}  // namespace brindlecove::zkgamewrapper::menu
