// A code module mapped from bytes: an anonymous in-memory file opened with dlopen.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "rt/module/CodeModule.h"

namespace rt {

/// One mapping of a module's code. Each open gives a separate image (its own statics), because
/// each in-memory file is a file of its own and modules carry no SONAME. When the last shared_ptr
/// goes the image is retired but stays mapped (see the destructor).
class CodeImage {
public:
    /// Maps the bytes and checks the module's descriptor; null and `error` on failure.
    static std::shared_ptr<CodeImage> open(std::string_view bytes, const std::string& name,
                                           std::string* error);
    ~CodeImage();
    CodeImage(const CodeImage&) = delete;
    CodeImage& operator=(const CodeImage&) = delete;

    const ModuleDescriptor& descriptor() const { return *descriptor_; }
    const std::string& documentClass() const { return documentClass_; }

private:
    CodeImage() = default;
    void* handle_ = nullptr;
    int fd_ = -1;
    const ModuleDescriptor* descriptor_ = nullptr;
    std::string documentClass_;
};

}  // namespace rt
