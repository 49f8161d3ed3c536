// The base of the play elements that a menu's "gameElement" item hosts: each build of the item
// hands the element the item's XML again.
#pragma once

#include <string>

#include "rt/display/DisplayObjectContainer.h"
#include "rt/xml/Xml.h"

namespace wrenfold::core {

class GameElement : public rt::DisplayObjectContainer {
public:
    std::string className() const override { return "GameElement"; }
    /// The hosting item's element; the base keeps nothing.
    virtual void receiveData(const rt::XmlNode& data) {}
};

}  // namespace wrenfold::core
