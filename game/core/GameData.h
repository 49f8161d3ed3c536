// The scene XML (root `scenes`): the scenes with their pictures and the level order. Compiled into
// the module, parsed on first use, and replaceable by "sceneData.xml".
#pragma once

#include <memory>

#include "rt/xml/Xml.h"

namespace wrenfold::core {

/// Class-level; an instance holds nothing.
///   GameData::totalScenes() == 20;  GameData::findLevel(3).attr("name") == "3"
class GameData {
public:
    static std::shared_ptr<rt::XmlDocument> xml();
    /// Puts this XML in place of the scene XML in use.
    static void replaceXML(const std::shared_ptr<rt::XmlDocument>& doc);
    /// The number of `level` elements of the level order.
    static int totalScenes();
    /// The `level` whose `id` reads as this number, or an empty handle.
    static rt::XmlNode findLevel(double num);
    /// The `scene` of that name, or an empty handle.
    static rt::XmlNode findScene(const std::string& name);
    /// The compiled-in scenes again (tests).
    static void reset();
};

}  // namespace wrenfold::core
