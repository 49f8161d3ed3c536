// A set of classes found by full name. Each code-module load gets its own domain (or joins an
// existing one), so class-level state is per domain.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/Object.h"

namespace rt {

class ApplicationDomain : public std::enable_shared_from_this<ApplicationDomain> {
public:
    /// A domain whose lookups fall back to `parent` (null: the runtime's own classes).
    static std::shared_ptr<ApplicationDomain> create(std::shared_ptr<ApplicationDomain> parent = nullptr);
    /// The runtime's own domain (rt.ContentPack, rt.DisplayModule, ...).
    static std::shared_ptr<ApplicationDomain> system();
    ~ApplicationDomain();
    ApplicationDomain(const ApplicationDomain&) = delete;
    ApplicationDomain& operator=(const ApplicationDomain&) = delete;

    /// Registers a class under its full name; a name registered before is kept (first wins) and
    /// false is returned.
    bool registerClass(ClassPtr cls);
    /// Full name ("com.brindlecove.zkgameapi.ZKGameAPI" or "Main"); null when absent here and in the parents.
    ClassPtr getDefinition(const std::string& fullName) const;
    bool hasDefinition(const std::string& fullName) const { return getDefinition(fullName) != nullptr; }
    std::vector<std::string> definitionNames() const;
    std::shared_ptr<ApplicationDomain> parent() const { return parent_; }

    /// Keeps a loaded code image alive as long as the domain (and what holds the domain) lives.
    void retain(std::shared_ptr<void> keepAlive) { keepAlive_.push_back(std::move(keepAlive)); }

private:
    explicit ApplicationDomain(std::shared_ptr<ApplicationDomain> parent) : parent_(std::move(parent)) {}
    std::shared_ptr<ApplicationDomain> parent_;
    std::map<std::string, ClassPtr> classes_;
    std::vector<std::string> order_;
    std::vector<std::shared_ptr<void>> keepAlive_;
};

using DomainPtr = std::shared_ptr<ApplicationDomain>;

}  // namespace rt
