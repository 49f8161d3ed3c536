// The find-these list: one entry per object of the round, laid out in a grid or one under another,
// marked when found; at the level end it shows "Tap to continue" and a tap on it goes on.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameElement.h"
#include "rt/display/Sprite.h"
#include "rt/xml/Xml.h"

namespace wrenfold::hiddenObject {

class HiddenObjectInterface;
class HiddenObjectDisplayItem;
class HiddenObjectItem;
class SceneTextEffect;

class HiddenObjectFindTheseDisplay : public core::GameElement {
public:
    struct Options {
        std::optional<int> hCount;
        std::optional<int> vCount;
    };

    static std::shared_ptr<HiddenObjectFindTheseDisplay> create(
        const std::shared_ptr<HiddenObjectInterface>& owner);
    std::string className() const override { return "HiddenObjectFindTheseDisplay"; }

    void receiveData(const rt::XmlNode& data) override;
    void clearItems();
    void addItem(const rt::XmlNode& entry);
    void renderDisplay(const Options& options = {});
    /// Marks every entry made from the found object's scene entry.
    void itemFound(const HiddenObjectItem& object);
    void showContinue();

    rt::XmlNode myData;
    std::shared_ptr<rt::Sprite> listSprite;
    std::string itemStyle;
    double margin = 0;
    std::shared_ptr<SceneTextEffect> continuebox;
    std::weak_ptr<HiddenObjectInterface> hiddenObjectInterface;
    int trainStyleCount = 0;
    std::vector<std::shared_ptr<HiddenObjectDisplayItem>> itemList;

    HiddenObjectFindTheseDisplay() = default;

private:
    void mouseClick();
    std::shared_ptr<rt::Sprite> continueLayer_;
};

}  // namespace wrenfold::hiddenObject
