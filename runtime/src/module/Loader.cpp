// Loading modules and pictures: reading the bytes, telling the kind, mapping code into a domain,
// building data modules, and reporting every step from the loop, never inside load().
#include "rt/module/Loader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CodeImage.h"
#include "DataModule.h"
#include "net/ShownUrl.h"
#include "rt/core/ClassState.h"
#include "rt/core/Log.h"
#include "rt/core/ModuleScope.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/module/ModuleFormat.h"
#include "rt/module/UncaughtErrorEvent.h"
#include "rt/net/URLLoader.h"
#include "rt/storage/Address.h"
#include "rt/storage/Files.h"

namespace rt {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "loader";
constexpr const char* kUnload = "unload";
constexpr int kNotFound = 2035;  // the runtime's "URL not found"

// A module is read whole, within the bound of the largest module the loader takes.
constexpr size_t kMaxModuleFileBytes = size_t{512} << 20;

bool readFile(const fs::path& path, std::string& out, std::string* why) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        *why = fs::exists(path, ec) ? "not a file" : "no such file";
        return false;
    }
    return rt::readFile(path.string(), out, kMaxModuleFileBytes, why);
}

// The same into memory of the file's own, which a data module's entries may go on viewing.
std::shared_ptr<const FileBytes> readModuleFile(const fs::path& path, std::string* why) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        *why = fs::exists(path, ec) ? "not a file" : "no such file";
        return nullptr;
    }
    return FileBytes::read(path.string(), kMaxModuleFileBytes, why);
}

bool isPicture(std::string_view b) {
    auto u = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    if (b.size() >= 8 && u(0) == 0x89 && b.compare(1, 3, "PNG") == 0) return true;
    if (b.size() >= 3 && u(0) == 0xFF && u(1) == 0xD8 && u(2) == 0xFF) return true;
    return b.size() >= 6 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0);
}

}  // namespace

struct Loader::Impl {
    uint64_t generation = 0;  // a new load, close or unload makes earlier posted steps stale
    bool loading = false;
    DisplayObjectPtr content;
    ModuleScopePtr scope;
    ModuleScopePtr parentScope;           // the module that made this loader, if any
    std::shared_ptr<URLLoader> transfer;  // a remote load in flight
};

Loader::Loader() : info_(std::make_shared<LoaderInfo>()), impl_(std::make_unique<Impl>()) {
    // A loader made by a module's code ends with that module.
    impl_->parentScope = ModuleScope::current();
}

Loader::~Loader() {
    ModuleScope::Enter outside(nullptr);
    if (impl_->scope) impl_->scope->stop();
    if (impl_->transfer) impl_->transfer->close();
    // As in unload(): the document goes from the loop, not from under a handler that may be running.
    if (impl_->content)
        if (auto* rt = Runtime::currentOrNull())
            rt->post([content = std::move(impl_->content)]() mutable { content.reset(); });
}

void Loader::close() {
    ++impl_->generation;
    impl_->loading = false;
    if (auto transfer = std::move(impl_->transfer)) transfer->close();
    impl_->transfer.reset();
}

void Loader::load(const std::string& url, const LoaderContext& context) {
    if (impl_->content) unload();
    close();
    info_->url_ = url;
    uint64_t gen = impl_->generation;
    impl_->loading = true;
    Address where = resolveAddress(url);
    std::weak_ptr<Loader> weak = std::static_pointer_cast<Loader>(shared_from_this());
    registerWithParentScope();
    ModuleScope::Enter outside(nullptr);  // the steps are the runtime's, whoever asked
    Runtime::current().post([weak, gen, url, where, context] {
        auto self = weak.lock();
        if (!self || self->impl_->generation != gen) return;
        if (where.refused()) {
            logError(kTag, "refused to load \"" + net::shownUrl(url) + "\": " + where.reason);
            self->fail(
                ErrorEvent::SECURITY_ERROR,
                "Error #2048: Security sandbox violation: " + net::shownUrl(url) + " (" + where.reason + ")",
                errors::kSecurityError);
            return;
        }
        if (where.kind == Address::Kind::Remote) {
            self->loadRemote(url, context, gen);
            return;
        }
        std::string why;
        auto file = readModuleFile(where.path, &why);
        if (!file) {
            logError(kTag, "cannot load \"" + net::shownUrl(url) + "\" (" + where.path + "): " + why);
            self->fail(ErrorEvent::IO_ERROR, "Error #2035: URL Not Found. URL: " + net::shownUrl(url),
                       kNotFound);
            return;
        }
        std::string_view bytes = file->view();
        self->finish(std::move(file), bytes, context, where.path, gen, false);
    });
}

void Loader::loadRemote(const std::string& url, const LoaderContext& context, uint64_t gen) {
    auto transfer = URLLoader::create(URLLoaderDataFormat::Binary);
    impl_->transfer = transfer;
    std::weak_ptr<Loader> weak = std::static_pointer_cast<Loader>(shared_from_this());
    std::weak_ptr<URLLoader> weakTransfer = transfer;
    auto live = [weak, gen]() -> std::shared_ptr<Loader> {
        auto self = weak.lock();
        return self && !self->stale(gen) ? self : nullptr;
    };
    transfer->addEventListener(Event::OPEN, [live](Event&) {
        if (auto self = live()) self->info_->dispatchEvent(Event::OPEN);
    });
    transfer->addEventListener(ProgressEvent::PROGRESS, [live](Event& e) {
        auto self = live();
        if (!self) return;
        auto& p = static_cast<ProgressEvent&>(e);
        self->info_->bytesLoaded_ = p.bytesLoaded;
        self->info_->bytesTotal_ = p.bytesTotal;
        ProgressEvent progress(ProgressEvent::PROGRESS, p.bytesLoaded, p.bytesTotal);
        self->info_->dispatchEvent(progress);
    });
    transfer->addEventListener(Event::COMPLETE, [live, weakTransfer, context, gen](Event&) {
        auto self = live();
        auto t = weakTransfer.lock();
        if (!self || !t) return;
        auto bytes = std::make_shared<const std::string>(t->bytes());
        self->impl_->transfer.reset();
        // Remote bytes have no origin in the application folder: code among them is refused.
        std::string_view view = *bytes;
        self->finish(std::move(bytes), view, context, std::string(), gen, true);
    });
    auto onError = [live, url](Event& e) {
        auto self = live();
        if (!self) return;
        self->impl_->transfer.reset();
        auto* err = dynamic_cast<ErrorEvent*>(&e);
        std::string text = err ? err->text : e.type();
        logError(kTag, "cannot load \"" + net::shownUrl(url) + "\": " + text);
        self->fail(e.type(), text, err ? err->errorID : errors::kIOError);
    };
    transfer->addEventListener(ErrorEvent::IO_ERROR, onError);
    transfer->addEventListener(ErrorEvent::SECURITY_ERROR, onError);
    URLRequest request(url);
    request.maxReplyBytes = URLRequest::kModuleReplyBytes;
    transfer->load(request);
}

void Loader::loadBytes(std::string bytes, const LoaderContext& context, const std::string& origin) {
    if (impl_->content) unload();
    close();
    info_->url_ = origin;
    uint64_t gen = impl_->generation;
    impl_->loading = true;
    std::weak_ptr<Loader> weak = std::static_pointer_cast<Loader>(shared_from_this());
    registerWithParentScope();
    // The origin decides whether code may run: resolve it now, as load() would.
    std::string originPath;
    if (!origin.empty()) {
        Address w = resolveAddress(origin);
        if (w.isFile()) originPath = w.path;
    }
    ModuleScope::Enter outside(nullptr);
    auto shared = std::make_shared<std::string>(std::move(bytes));
    Runtime::current().post([weak, gen, shared, context, originPath, origin] {
        auto self = weak.lock();
        if (!self || self->impl_->generation != gen) return;
        // An origin is only a claim: code runs only when the file it names holds exactly these bytes.
        const auto& b = *shared;
        if (!originPath.empty() &&
            moduleKindOf(reinterpret_cast<const uint8_t*>(b.data()), b.size()) == ModuleKind::Code) {
            std::string onDisk, why;
            if (!readFile(originPath, onDisk, &why)) {
                why = "its origin " + why;
            } else if (onDisk != b) {
                why = "the bytes are not those of their origin";
            } else {
                why.clear();
            }
            if (!why.empty()) {
                logError(kTag, "refused to run code given as \"" + net::shownUrl(origin) + "\": " + why);
                self->fail(
                    ErrorEvent::SECURITY_ERROR,
                    "Error #2048: Security sandbox violation: " + net::shownUrl(origin) + " (" + why + ")",
                    errors::kSecurityError);
                return;
            }
        }
        std::string_view view = *shared;
        self->finish(shared, view, context, originPath, gen, false);
    });
}

void Loader::registerWithParentScope() {
    auto parent = impl_->parentScope;
    if (!parent || impl_->scope) return;
    std::weak_ptr<Loader> weak = std::static_pointer_cast<Loader>(shared_from_this());
    parent->addStopHook(std::weak_ptr<const void>(weak), [weak] {
        if (auto self = weak.lock()) {
            self->close();
            self->unload();
        }
    });
    impl_->parentScope.reset();  // once is enough
}

void Loader::fail(const std::string& type, const std::string& text, int errorID) {
    impl_->loading = false;
    ErrorEvent e(type, text, errorID);
    info_->dispatchEvent(e);
}

bool Loader::stale(uint64_t gen) const { return impl_->generation != gen; }

void Loader::finish(std::shared_ptr<const void> owner, std::string_view bytes, const LoaderContext& context,
                    const std::string& originPath, uint64_t gen, bool announced) {
    auto keep = shared_from_this();
    const std::string& url = info_->url_;
    if (!announced) {
        info_->bytesTotal_ = static_cast<double>(bytes.size());
        info_->bytesLoaded_ = 0;
        info_->dispatchEvent(Event::OPEN);
        if (stale(gen)) return;
        info_->bytesLoaded_ = info_->bytesTotal_;
        ProgressEvent progress(ProgressEvent::PROGRESS, info_->bytesLoaded_, info_->bytesTotal_);
        info_->dispatchEvent(progress);
        if (stale(gen)) return;
    }

    auto kind = moduleKindOf(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    DomainPtr domain =
        context.applicationDomain ? context.applicationDomain : ApplicationDomain::create(nullptr);
    DisplayObjectPtr document;
    double frameRate = Runtime::current().frameRate();
    int width = 0, height = 0;
    if (kind == ModuleKind::Code) {
        std::string why;
        if (originPath.empty() || !codeMayRunFrom(originPath, &why)) {
            if (originPath.empty()) why = "code of unknown origin is not loaded";
            std::string from = !originPath.empty() ? originPath
                               : !url.empty()      ? net::shownUrl(url)
                                                   : std::string("memory");
            logError(kTag, "refused to run code from \"" + from + "\": " + why);
            fail(ErrorEvent::SECURITY_ERROR,
                 "Error #2048: Security sandbox violation: " + net::shownUrl(url) + " (" + why + ")",
                 errors::kSecurityError);
            return;
        }
        if (!startCode(bytes, domain, url, document, frameRate, width, height)) return;
    } else if (kind == ModuleKind::Data) {
        std::string why;
        std::shared_ptr<DataModule> module = DataModule::open(std::move(owner), bytes, &why);
        if (!module) {
            failData(why);
            return;
        }
        // A module without pictures is made at once; one with pictures waits for its workers as
        // awaitPictures says, even when they were quick, so that a run on the manual clock repeats.
        if (!module->hasPictures()) {
            finishData(*module, domain);
            return;
        }
        awaitPictures(std::move(module), domain, gen);
        return;
    } else if (isPicture(bytes)) {
        std::string why;
        auto data = BitmapData::decode(bytes, &why);
        if (!data) {
            logError(kTag, "cannot decode the picture \"" + net::shownUrl(url) + "\": " + why);
            fail(ErrorEvent::IO_ERROR,
                 "Error #2124: Loaded file is an unknown type. URL: " + net::shownUrl(url), errors::kIOError);
            return;
        }
        width = data->width();
        height = data->height();
        document = std::make_shared<Bitmap>(std::move(data));
    } else {
        logError(kTag, "\"" + net::shownUrl(url) + "\" is neither a module nor a picture");
        fail(ErrorEvent::IO_ERROR, "Error #2124: Loaded file is an unknown type. URL: " + net::shownUrl(url),
             errors::kIOError);
        return;
    }
    if (stale(gen)) return;
    complete(document, domain, frameRate, width, height);
}

void Loader::failData(const std::string& why) {
    const std::string& url = info_->url_;
    logError(kTag, "cannot load the data module \"" + net::shownUrl(url) + "\": " + why);
    fail(ErrorEvent::IO_ERROR, "Error #2124: Loaded file is an unknown type. " + why + ". URL: " + net::shownUrl(url),
         errors::kIOError);
}

void Loader::finishData(const DataModule& module, const DomainPtr& domain) {
    auto keep = shared_from_this();
    std::string why;
    auto document = module.makeDocument(*domain, &why);
    if (!document) {
        failData(why);
        return;
    }
    double frameRate = module.manifest().frameRate > 0 ? module.manifest().frameRate : Runtime::current().frameRate();
    complete(document, domain, frameRate, module.manifest().width, module.manifest().height);
}

void Loader::awaitPictures(std::shared_ptr<DataModule> module, const DomainPtr& domain, uint64_t gen) {
    std::weak_ptr<Loader> weak = std::static_pointer_cast<Loader>(shared_from_this());
    Runtime& runtime = Runtime::current();
    if (runtime.waitsForWorkers()) {
        // A run on the manual clock repeats exactly: the module is built in the loop's next step
        // whatever the workers' speed, so loads asked for together have all been queued by then.
        runtime.post([weak, gen, module, domain] {
            auto self = weak.lock();
            if (!self || self->stale(gen)) return;
            module->waitForPictures();
            self->finishData(*module, domain);
        });
        return;
    }
    // The loop goes on (frames are drawn, input is handled) while the workers decode; the module is
    // built at the first turn of the loop after they are done.
    auto hook = std::make_shared<int>(0);
    *hook = runtime.addPumpHook([weak, gen, module, domain, hook] {
        auto self = weak.lock();
        bool gone = !self || self->stale(gen);
        if (!gone && !module->picturesDecoded()) return;
        if (auto* rt = Runtime::currentOrNull()) rt->removePumpHook(*hook);
        if (!gone) self->finishData(*module, domain);
    });
}

void Loader::complete(const DisplayObjectPtr& document, const DomainPtr& domain, double frameRate, int width,
                      int height) {
    uint64_t gen = impl_->generation;
    info_->domain_ = domain;
    info_->frameRate_ = frameRate;
    info_->width_ = width;
    info_->height_ = height;
    impl_->content = document;
    info_->content_ = impl_->content;
    impl_->loading = false;
    // Under the loader before "init", so a module on the stage has had "addedToStage" by then.
    addChild(impl_->content);
    if (stale(gen)) return;
    info_->dispatchEvent(Event::INIT);
    if (stale(gen)) return;
    info_->dispatchEvent(Event::COMPLETE);
}

bool Loader::startCode(std::string_view bytes, const DomainPtr& domain, const std::string& url,
                       DisplayObjectPtr& document, double& frameRate, int& width, int& height) {
    std::string why;
    auto image = CodeImage::open(bytes, fs::path(url).filename().string(), &why);
    if (!image) {
        logError(kTag, "cannot load the code module \"" + net::shownUrl(url) + "\": " + why);
        fail(ErrorEvent::IO_ERROR,
             "Error #2124: Loaded file is an unknown type. " + why + ". URL: " + net::shownUrl(url),
             errors::kIOError);
        return false;
    }
    const auto& d = image->descriptor();
    auto scope = ModuleScope::create(url);
    std::weak_ptr<LoaderInfo> weakInfo = info_;
    scope->setErrorHandler([weakInfo, url](const std::exception& error, const std::string& where) {
        int id = 0;
        std::string name = "Error", stack;
        if (auto* e = dynamic_cast<const Error*>(&error)) {
            id = e->errorID();
            name = e->name();
            stack = e->stackTrace();
        }
        logError(kTag, "uncaught " + name + " #" + std::to_string(id) + " in " + where + " of \"" +
                           net::shownUrl(url) + "\": " + error.what());
        if (auto info = weakInfo.lock()) {
            UncaughtErrorEvent e(error.what(), id, name, stack);
            info->uncaughtErrorEvents()->dispatchEvent(e);
        }
    });
    impl_->scope = scope;
    // A domain that has the module's classes already keeps them, with their class-level state:
    // this copy of the code is not needed and is let go.
    bool registered = domain->hasDefinition(image->documentClass());
    if (!registered) {
        scope->retain(image);
        domain->retain(image);
        // The code stays mapped after unloading, and with it the module's class-level state: reset
        // it, so that what it holds (pictures, sounds, handlers) goes with the module. From the
        // loop, as the content goes: the module's own handler may be what unloads it.
        const void* code = &d;
        scope->addStopHook([code] {
            if (auto* rt = Runtime::currentOrNull())
                rt->post([code] { resetClassStateOf(code); });
            else
                resetClassStateOf(code);
        });
    }
    try {
        ModuleScope::Enter enter(scope);
        if (!registered) d.registerClasses(*domain);
        auto cls = domain->getDefinition(image->documentClass());
        if (!cls)
            throw Error("the module registered no class " + image->documentClass(), 1065, "ReferenceError");
        document = std::dynamic_pointer_cast<DisplayObject>(cls->construct());
        if (!document)
            throw Error("the document class " + image->documentClass() + " makes no display object", 1034,
                        "TypeError");
    } catch (const std::exception& e) {
        scope->reportError(e, "start-up");
        scope->stop();
        impl_->scope.reset();
        fail(ErrorEvent::IO_ERROR, std::string("Error #2032: the module failed to start: ") + e.what(),
             errors::kIOError);
        return false;
    }
    frameRate = d.frameRate > 0 ? d.frameRate : frameRate;
    width = d.width;
    height = d.height;
    return true;
}

void Loader::unload() {
    close();
    ModuleScope::Enter outside(nullptr);
    if (impl_->scope) impl_->scope->stop();
    auto content = std::move(impl_->content);
    impl_->content.reset();
    auto scope = std::move(impl_->scope);
    impl_->scope.reset();
    if (!content) return;
    if (content->parent().get() == this) removeChild(content);
    info_->content_.reset();
    // Dropped from the loop, not here: the module's own handler may be what called unload().
    if (auto* rt = Runtime::currentOrNull())
        rt->post([content = std::move(content)]() mutable { content.reset(); });
    info_->dispatchEvent(kUnload);
}

}  // namespace rt
