// The game's one dictionary from names ("images/scenes/0/Banana.png", "music", "hiddenObject") to
// loaded assets, filled from content packs, built-in pictures, downloads and game code. The first
// registration of a name wins for the whole run.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "rt/core/Value.h"

namespace rt {
class BitmapData;
class Bitmap;
class DisplayObject;
class Sound;
class Loader;
class URLLoader;
class ApplicationDomain;
}  // namespace rt

namespace wrenfold::core {

/// One value under a name; `kind` says which member holds it.
struct Asset {
    enum class Kind { Bitmap, DisplayBitmap, Clip, Sound, DataArray, Text, Font, GameElement, Other };
    Kind kind = Kind::Other;
    std::shared_ptr<rt::BitmapData> bitmap;
    std::shared_ptr<rt::DisplayObject> display;  // DisplayBitmap, Clip, GameElement
    std::shared_ptr<rt::Sound> sound;
    rt::Value value;  // DataArray (a list), Text, Font, Other
    bool empty() const { return !bitmap && !display && !sound && value.isNullish(); }
};

class AssetDownload;

class AssetLibrary {
public:
    using Callback = std::function<void()>;

    // Lookups: the asset, or null when the name holds none; a name holding another kind raises rt::Error.
    static std::shared_ptr<rt::BitmapData> getBitmap(const std::string& name);
    /// The picture, or null when the name holds none or holds another kind.
    static std::shared_ptr<rt::BitmapData> findBitmap(const std::string& name);
    static std::shared_ptr<rt::DisplayObject> getMovieClip(const std::string& name);
    static std::shared_ptr<rt::Sound> getSoundAsset(const std::string& name);
    static rt::ListPtr getDataArray(const std::string& name);
    static std::shared_ptr<rt::DisplayObject> getGameElement(const std::string& name);
    static std::string getString(const std::string& name);
    static bool bitmapAvailable(const std::string&) { return true; }
    static bool has(const std::string& name);

    // Registrations: nothing happens when the name holds a value already; an empty value leaves it free.
    static void registerAsset(const std::string& name, Asset asset);  // "register"
    static void registerBitmap(const std::string& name, std::shared_ptr<rt::BitmapData> picture);
    static void registerMovieclip(const std::string& name, std::shared_ptr<rt::DisplayObject> clip);
    static void registerSoundAsset(const std::string& name, std::shared_ptr<rt::Sound> sound);
    static void registerSound(const std::string& name, std::shared_ptr<rt::Sound> sound);
    static void registerDataArray(const std::string& name, rt::ListPtr list);
    static void registerString(const std::string& name, const std::string& text);
    static void registerGameElement(const std::string& name, std::shared_ptr<rt::DisplayObject> element);
    static void registerFont(const std::string& name, const std::string& fontFile);

    struct PackLoad;
    /// Loads one content pack (its file name, e.g. "audioEmbed.mod") from the game's folder, files
    /// its assets and calls back. Packs asked for while others are pending are read and decoded
    /// beside them, but filed and called back in the order asked for; a pack that fails to load is
    /// logged and still calls back.
    static void loadAssetSWF(const std::string& file, Callback callback);
    /// Starts loading a pack ahead of its turn (its pictures decoding on the workers) without filing
    /// anything: a later loadAssetSWF of the file takes it as it stands, done or still under way. The
    /// work is dropped when the last holder lets the handle go before anything asked for the pack.
    static std::shared_ptr<PackLoad> loadAhead(const std::string& file);
    /// Whether a pack loading ahead has arrived (or failed); nothing of it is filed before it is asked for.
    static bool arrived(const std::shared_ptr<PackLoad>& load);
    static bool packPending();
    /// The game module's own domain, which the packs' classes join (held weakly).
    static void setCodeDomain(const std::shared_ptr<rt::ApplicationDomain>& domain);
    /// Why the last pack that called back failed to load; empty when it arrived.
    static const std::string& lastPackError();

    static void downloadImage(const std::string& name, const std::string& url);
    static void downloadSWF(const std::string& name, const std::string& url);
    static void downloadSound(const std::string& name, const std::string& url);
    /// The overall download fraction, 0 to 1.
    static double externalAssetDownloadPercent();
    static void updateDownloadedPercent();
    /// Files the pictures of a zip archive (its bytes) under their names inside the archive.
    static void registerZip(const std::string& zipBytes);

    /// The dictionary itself (the start-up classes write into it directly).
    static std::map<std::string, Asset>& data();
    static size_t queueLength();
    static bool downloading();
    /// A fresh module's state (tests).
    static void reset();

private:
    friend class AssetDownload;
    friend class AssetDownloadImageOrSWF;
    struct PendingPack {
        std::string file;
        Callback callback;
        std::shared_ptr<PackLoad> load;
    };
    struct State;
    static State& state();
    static std::shared_ptr<PackLoad> startPack(const std::string& file);
    static void packAnswered(const std::weak_ptr<PackLoad>& load, const std::shared_ptr<rt::DisplayObject>& content,
                             const std::string* error);
    static void deliverPacks();
    static void startWaitingPacks();
    static void fileAssets(const std::shared_ptr<rt::DisplayObject>& content, bool failed);
    static void enqueue(std::shared_ptr<AssetDownload> job);
    static void checkQueue();
    static void jobProgress(double fraction);
    static void jobFinished(AssetDownload& job);
};

}  // namespace wrenfold::core
