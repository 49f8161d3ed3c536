// Loads a module file (".mod", code or data) or a picture and shows what it makes as its child.
//
//   auto loader = std::make_shared<rt::Loader>();
//   loader->info()->addEventListener(rt::Event::COMPLETE, rt::listenerKey(this, 1), [..](rt::Event&) {
//       auto cls = loader->applicationDomain()->getDefinition("Main");
//   });
//   loader->load("game.mod");               // relative names resolve in the application folder
//
// Completion, progress and errors are dispatched on `info()` and never inside `load()`.
//
// Addresses: a relative name is in the application folder, "app-storage:/name" in the storage
// folder (neither may leave its folder), "file:///path" and absolute paths are local files, and
// http(s) addresses are fetched with rt::URLLoader. The kind comes from the first bytes, not the
// name: a code module (ELF), a data module (zip) or a picture (PNG, JPEG, GIF, shown as a Bitmap).
// Code runs only from the application folder; from anywhere else (the storage folder, the network,
// bytes of no stated origin) it is refused with "securityError" and a log line naming the path.
//
// A code module runs in a scope of its own (rt/core/ModuleScope.h): errors its handlers raise arrive as
// "uncaughtError" on `info()->uncaughtErrorEvents()`, and `unload()` ends its timers, listeners,
// sounds, transfers and nested loads. Its code stays mapped for the rest of the process, so that
// nothing the module made (strong or weak references, objects on the stack) outlives its code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "rt/module/ApplicationDomain.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/core/EventDispatcher.h"

namespace rt {

class Loader;
class DataModule;

/// Where to put the loaded classes: a new domain (the default) or an existing one. A code module
/// loaded into a domain that has its document class already reuses the classes there (and their
/// class-level state) instead of registering its own; a data module's named entry classes join the
/// domain, the first class of a name winning.
struct LoaderContext {
    DomainPtr applicationDomain;  // null: a new child of the system domain
};

/// The loader's event target: "open", "progress", "init", "complete", "ioError",
/// "securityError", "unload"; plus the uncaught-error channel ("uncaughtError" events on
/// `uncaughtErrorEvents()`, carrying errorID, text and stack of errors raised in the module's handlers).
class LoaderInfo : public EventDispatcher {
public:
    std::string className() const override { return "LoaderInfo"; }
    std::shared_ptr<EventDispatcher> uncaughtErrorEvents() const { return uncaught_; }
    double bytesLoaded() const { return bytesLoaded_; }
    double bytesTotal() const { return bytesTotal_; }
    const std::string& url() const { return url_; }
    double frameRate() const { return frameRate_; }
    int width() const { return width_; }
    int height() const { return height_; }
    DomainPtr applicationDomain() const { return domain_; }
    std::shared_ptr<DisplayObject> content() const { return content_.lock(); }

private:
    friend class Loader;
    std::shared_ptr<EventDispatcher> uncaught_ = std::make_shared<EventDispatcher>();
    double bytesLoaded_ = 0, bytesTotal_ = 0;
    std::string url_;
    double frameRate_ = 0;
    int width_ = 0, height_ = 0;
    DomainPtr domain_;
    std::weak_ptr<DisplayObject> content_;
};

class Loader : public DisplayObjectContainer {
public:
    Loader();
    ~Loader() override;
    std::string className() const override { return "Loader"; }

    /// Loads from a path (relative: the application folder; "app-storage:/x": the storage
    /// folder), a "file:" address, or an http(s) address (pictures and data modules only).
    void load(const std::string& url, const LoaderContext& context = {});
    /// Loads from bytes already in memory; `origin` is the path the bytes came from (code from
    /// outside the application folder is refused as a security error).
    void loadBytes(std::string bytes, const LoaderContext& context = {}, const std::string& origin = {});
    /// Stops what the loaded module runs (timers, sounds, listeners, loads) and drops its objects.
    void unload();
    /// Cancels a load in progress (no further events).
    void close();

    std::shared_ptr<LoaderInfo> info() const { return info_; }
    std::shared_ptr<DisplayObject> content() const { return info_->content(); }
    DomainPtr applicationDomain() const { return info_->applicationDomain(); }

private:
    struct Impl;
    void registerWithParentScope();
    void loadRemote(const std::string& url, const LoaderContext& context, uint64_t gen);
    /// `bytes` stay alive while `owner` is held (a data module's entries may go on viewing them).
    void finish(std::shared_ptr<const void> owner, std::string_view bytes, const LoaderContext& context,
                const std::string& originPath, uint64_t gen, bool announced);
    /// The document is made and announced; for a data module once its pictures are decoded.
    void complete(const DisplayObjectPtr& document, const DomainPtr& domain, double frameRate, int width,
                  int height);
    void failData(const std::string& why);
    void finishData(const DataModule& module, const DomainPtr& domain);
    void awaitPictures(std::shared_ptr<DataModule> module, const DomainPtr& domain, uint64_t gen);
    bool startCode(std::string_view bytes, const DomainPtr& domain, const std::string& url,
                   DisplayObjectPtr& document, double& frameRate, int& width, int& height);
    void fail(const std::string& type, const std::string& text, int errorID);
    bool stale(uint64_t gen) const;

    std::shared_ptr<LoaderInfo> info_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
