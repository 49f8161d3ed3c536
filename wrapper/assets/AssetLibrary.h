// The wrapper's asset registry: overlay modules loaded one at a time, their named asset classes
// handed out as fresh instances. Apart from the game's library of the same name.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetQue.h"
#include "rt/core/Object.h"

namespace rt {
class BitmapData;
class Loader;
class DisplayObject;
}  // namespace rt

namespace brindlecove::assets {

/// Class-level only. Loads wait in request order; each load's callback runs before the next load
/// starts. A later registration of a name replaces an earlier one.
///   AssetLibrary::loadAssetSWF("notifyDynamic.mod", rt::bound(this, &XMLOverlay::assetsReady),
///                              rt::bound(this, &XMLOverlay::loadFailed));
///   auto xml = AssetLibrary::getInstance("notifyDynamic.xml");  // fresh each call, null if unknown
class AssetLibrary {
public:
    AssetLibrary() = delete;
    using Callback = std::function<void()>;

    /// Queues one module load and returns at once. The path goes through the stored-file lookup,
    /// so a downloaded copy takes the place of the packaged one (as data only: code never loads
    /// from storage).
    static void loadAssetSWF(const std::string& path, Callback onSuccess, Callback onFail = {});
    static rt::ObjectPtr getInstance(const std::string& name);
    static std::shared_ptr<rt::BitmapData> getBitmapData(const std::string& name);
    static const std::vector<std::string>& getAssetList();

    static bool loading();
    static size_t queued();

private:
    class Load;
    struct State {
        std::map<std::string, rt::ClassPtr> classes;
        std::vector<std::string> names;
        std::deque<AssetQue> queue;
        bool loading = false;
        Callback currentSuccess;
        Callback currentFail;
        std::shared_ptr<Load> current;
    };
    static State& state();
    static void startNext();
    static void start(AssetQue record);
    static void finished(const std::shared_ptr<rt::DisplayObject>& content, bool failed, const std::string& why);
    static void registerEntries(const rt::DisplayObject& root, const std::string& path);
    static void registerFont(const std::string& fontName);
    static void runCallback(const Callback& callback, const char* which, const std::string& path);
};

}  // namespace brindlecove::assets
