// Classes by full name, with lookups falling back to the parent domain and last to the runtime's own.
#include "rt/module/ApplicationDomain.h"

#include "rt/module/ContentPack.h"
#include "rt/module/DisplayModule.h"
#include "rt/module/ModuleFormat.h"
#include "rt/core/ModuleScope.h"

namespace rt {

std::shared_ptr<ApplicationDomain> ApplicationDomain::create(std::shared_ptr<ApplicationDomain> parent) {
    if (!parent) parent = system();
    return std::shared_ptr<ApplicationDomain>(new ApplicationDomain(std::move(parent)));
}

std::shared_ptr<ApplicationDomain> ApplicationDomain::system() {
    static const std::shared_ptr<ApplicationDomain> domain = [] {
        auto d = std::shared_ptr<ApplicationDomain>(new ApplicationDomain(nullptr));
        d->registerClass(std::make_shared<ClassObject>(std::string(kContentPackClass),
                                                       [](const Args&) { return ContentPack::create(); }));
        d->registerClass(std::make_shared<ClassObject>(std::string(kDisplayModuleClass),
                                                       [](const Args&) { return DisplayModule::create(); }));
        return d;
    }();
    return domain;
}

ApplicationDomain::~ApplicationDomain() {
    // The classes may be code of a loaded module: they go before the code they run.
    classes_.clear();
    keepAlive_.clear();
}

bool ApplicationDomain::registerClass(ClassPtr cls) {
    if (!cls || cls->fullName().empty()) return false;
    if (classes_.count(cls->fullName())) return false;
    // A class registered by a module's code carries that module's scope (see rt/core/ModuleScope.h).
    if (!cls->scope())
        if (auto scope = ModuleScope::current()) cls->setScope(scope);
    order_.push_back(cls->fullName());
    classes_.emplace(cls->fullName(), std::move(cls));
    return true;
}

ClassPtr ApplicationDomain::getDefinition(const std::string& fullName) const {
    for (const ApplicationDomain* d = this; d; d = d->parent_.get()) {
        auto it = d->classes_.find(fullName);
        if (it != d->classes_.end()) return it->second;
    }
    return nullptr;
}

std::vector<std::string> ApplicationDomain::definitionNames() const { return order_; }

}  // namespace rt
