// A provider for tests: answers per call name, records calls, emits status (a test double).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rt/ext/ExtensionProvider.h"

namespace rt {

/// Scripted native side. Unanswered names give undefined.
///   auto tool = rt::ScriptedProvider::install("com.kmr.tools");
///   tool->answer("getDeviceId", "abc");
///   tool->fail("showAd", "no fill");
///   tool->emitStatus("AD_CLOSED", "info");   // arrives as a "status" event at the next pump
class ScriptedProvider : public ExtensionProvider {
public:
    using Handler = std::function<Value(const Args&)>;
    struct Call {
        std::string name;
        Args args;
    };

    /// Registers a new scripted provider under the id and returns it.
    static std::shared_ptr<ScriptedProvider> install(const std::string& extensionId);

    void answer(const std::string& name, Value value);
    void answer(const std::string& name, Handler handler);
    /// The call raises rt::Error with this message and number.
    void fail(const std::string& name, std::string message, int errorID = 0);

    Value call(const std::string& name, const Args& args) override;
    void dispose() override { ++disposed_; }

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> callNames() const;
    /// Calls of that name.
    int count(const std::string& name) const;
    int disposedCount() const { return disposed_; }

private:
    std::map<std::string, Handler> handlers_;
    std::vector<Call> calls_;
    int disposed_ = 0;
};

}  // namespace rt
