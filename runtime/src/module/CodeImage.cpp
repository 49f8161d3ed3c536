// Mapping code modules from memory with memfd_create and dlopen.
#include "CodeImage.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rt {
namespace {

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string fdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::shared_ptr<CodeImage> CodeImage::open(std::string_view bytes, const std::string& name,
                                           std::string* error) {
    std::shared_ptr<CodeImage> image(new CodeImage());
    image->fd_ = ::memfd_create(name.empty() ? "module" : name.c_str(), MFD_CLOEXEC);
    if (image->fd_ < 0) {
        setError(error, std::string("memfd_create failed: ") + std::strerror(errno));
        return nullptr;
    }
    if (!writeAll(image->fd_, bytes)) {
        setError(error, std::string("cannot write the module to memory: ") + std::strerror(errno));
        return nullptr;
    }
    // The loader also tells objects apart by their path: a path still known from an earlier image
    // that was never unmapped would give that image back, so move to a descriptor nobody used.
    while (void* old = ::dlopen(fdPath(image->fd_).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
        ::dlclose(old);
        int moved = ::fcntl(image->fd_, F_DUPFD_CLOEXEC, image->fd_ + 1);
        if (moved < 0) {
            setError(error, std::string("cannot move the module's descriptor: ") + std::strerror(errno));
            return nullptr;
        }
        ::close(image->fd_);
        image->fd_ = moved;
    }
    image->handle_ = ::dlopen(fdPath(image->fd_).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!image->handle_) {
        const char* why = ::dlerror();
        setError(error, std::string("not a loadable module: ") + (why ? why : "unknown reason"));
        return nullptr;
    }
    using DescriptorFn = const ModuleDescriptor* (*)();
    auto fn = reinterpret_cast<DescriptorFn>(::dlsym(image->handle_, RT_MODULE_DESCRIPTOR_SYMBOL));
    if (!fn) {
        setError(error, std::string("the module exports no ") + RT_MODULE_DESCRIPTOR_SYMBOL);
        return nullptr;
    }
    const ModuleDescriptor* d = fn();
    if (!d) {
        setError(error, "the module gives no descriptor");
        return nullptr;
    }
    if (d->abiVersion != kModuleAbiVersion) {
        setError(error, "the module was built for module interface " + std::to_string(d->abiVersion) +
                            ", this runtime has " + std::to_string(kModuleAbiVersion));
        return nullptr;
    }
    if (!d->documentClass || !*d->documentClass || !d->registerClasses) {
        setError(error, "the module's descriptor names no document class or registration");
        return nullptr;
    }
    image->descriptor_ = d;
    image->documentClass_ = d->documentClass;
    return image;
}

CodeImage::~CodeImage() {
    // The code is retired, not unmapped: a weak reference to an object the module made (its
    // control block and vtable are module code) can outlive every strong one, and releasing it
    // would jump into unmapped code. So the handle is kept for the life of the process; each load
    // costs its mapping, and nothing of a retired module runs again (its scope is stopped).
    // A later image may get this descriptor's number: open() moves it off a known path.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace rt
