#include "kmr/extensions/ReferralTransmitter.h"

#include <set>
#include <utility>
#include <vector>

#include "kmr/extensions/ReferralExtension.h"
#include "rt/core/ClassState.h"
#include "rt/core/ErrorEvent.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/net/URLLoader.h"
#include "rt/core/UrlEncoding.h"
#include "rt/storage/SharedObject.h"

namespace kmr::extensions {

namespace {

const char* kTag = "ReferralTransmitter";

// Reports in flight: each stays until its request ends.
std::set<std::shared_ptr<ReferralTransmitter>>& inFlight() {
    static rt::ClassState<std::set<std::shared_ptr<ReferralTransmitter>>> s;
    return *s;
}

std::shared_ptr<rt::SharedObject> markers() {
    try {
        return rt::SharedObject::getLocal(ReferralTransmitter::MARKER_STORE);
    } catch (const std::exception& e) {
        rt::logWarning(kTag, std::string("the install-report markers cannot be opened: ") + e.what());
        return nullptr;
    }
}

}  // namespace

ReferralTransmitter::ReferralTransmitter(std::string destination, std::string context, std::string endpoint,
                                         std::string expectedResponse, std::string tagFilter)
    : destination(std::move(destination)),
      context(std::move(context)),
      endpoint(std::move(endpoint)),
      expectedResponse(std::move(expectedResponse)),
      tagFilter(std::move(tagFilter)) {}

bool ReferralTransmitter::reported(const std::string& destination) {
    auto store = markers();
    return store && store->data()->get(destination).isBoolean() && store->data()->get(destination).toBoolean();
}

void ReferralTransmitter::run() {
    ReferralExtension::log({"Running transmitter for", destination});
    if (reported(destination)) {
        ReferralExtension::log({"Already transmitted succesfully"});
        return;
    }
    std::string deviceId = ReferralExtension::getDeviceID();
    std::string packageName = ReferralExtension::getPackageName();
    auto referral = ReferralExtension::getReferral();
    std::string tag = ReferralExtension::getReferralTag();
    if (tag == "null") tag.clear();
    if (!tagFilter.empty() && tag != tagFilter) {
        // The tag says which partner brought the install; it is not written out.
        ReferralExtension::log({"Referral tag mismatch:", rt::maskSecret(tag), "vs", tagFilter, "for", destination});
        return;
    }
    std::string raw;
    if (referral) {
        if (auto it = referral->find("raw_referrer"); it != referral->end()) raw = it->second.value_or("");
    }
    if (endpoint.empty()) {
        rt::logDebug(kTag, "no address is set for the install report to " + destination + "; nothing is sent");
        return;
    }
    // The named fields are encoded as URI components and then again by the form; the referrer's
    // own fields only by the form. Receivers decode them so.
    std::vector<std::pair<std::string, std::string>> form = {
        {"package_name", rt::encodeURIComponent(packageName)},
        {"device_id", rt::encodeURIComponent(deviceId)},
        {"referral_tag", rt::encodeURIComponent(tag)},
        {"referral_data", rt::encodeURIComponent(raw)},
        {"context", rt::encodeURIComponent(context)},
    };
    if (referral) {
        for (const auto& [name, value] : *referral) form.emplace_back("ref_" + name, value.value_or(""));
    }
    rt::URLRequest request(endpoint);
    request.method = rt::URLRequest::POST;
    request.setData(rt::encodeForm(form));
    loader_ = rt::URLLoader::create();
    rt::listenLoad(*loader_, this, &ReferralTransmitter::replied, &ReferralTransmitter::failed);
    inFlight().insert(shared_from_this());
    try {
        loader_->load(request);
    } catch (const std::exception& e) {
        rt::logWarning(kTag, "the install report to " + destination + " could not be sent: " + e.what());
        finish();
    }
}

void ReferralTransmitter::replied() {
    auto self = shared_from_this();
    finish();
    int status = loader_->status();
    bool accepted = status >= 200 && status < 300 &&
                    (expectedResponse.empty() || loader_->data().toString() == expectedResponse);
    if (!accepted) {
        ReferralExtension::log({"Bad return from server for", destination});
        return;
    }
    ReferralExtension::log({"Succesful storage for", destination});
    auto store = markers();
    if (!store) return;
    store->data()->set(destination, true);
    auto result = store->flush();
    if (result != "flushed") rt::logWarning(kTag, "the install-report marker was not written: " + result);
}

void ReferralTransmitter::failed(rt::ErrorEvent&) {
    // Silent: the next launch tries again.
    finish();
}

size_t ReferralTransmitter::inFlightCount() { return inFlight().size(); }

void ReferralTransmitter::finish() { inFlight().erase(shared_from_this()); }

}  // namespace kmr::extensions
