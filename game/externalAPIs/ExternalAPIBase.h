// An adapter of the external API layer: every operation has a neutral answer that means "nothing to say".
#pragma once

#include <string>
#include <vector>

#include "rt/core/EventDispatcher.h"

namespace wrenfold::externalAPIs {

class ExternalAPIBase : public rt::EventDispatcher {
public:
    ExternalAPIBase() = default;
    std::string className() const override { return "ExternalAPIBase"; }

    /// `args` holds the command, its argument ("undefined" when none was given) and any further ones.
    virtual void doAction(const std::vector<std::string>& args) {}
    /// -1: no number.
    virtual double random() { return -1; }
    /// "-1": no location.
    virtual std::string resolveUpdatePath(const std::string& path) { return "-1"; }
    /// "": no translation.
    virtual std::string translateText(const std::string& text) { return ""; }
};

}  // namespace wrenfold::externalAPIs
