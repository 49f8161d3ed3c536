/*
 * Signs a device in to the coin service and mirrors the service's answers in class-level fields. A
 * login reply fills the identity fields, tells `onAuth`, then asks for the balance and the
 * rewarded apps, whose replies update the fields and notify their own listeners. Transfers never
 * change the balance locally: they ask for it again once they are answered. Operations that need a
 * login return null without one, and then no callback is called.
 */
#include "apis/ZKCoinsAPI.h"

#include "rt/core/ClassState.h"
#include "rt/core/Log.h"
#include "rt/core/Object.h"

namespace brindlecove::apis {

// The function-local static is built on first use, so the references below can be bound during
// static initialisation. They point into this one object, which must therefore be assigned to and
// not replaced.
ZKCoinsAPI::Fields& ZKCoinsAPI::fields() {
    static rt::ClassState<Fields> f;  // reset in place: the names below stay bound to it
    return *f;
}
std::string& ZKCoinsAPI::auth = fields().auth;
std::string& ZKCoinsAPI::username = fields().username;
std::string& ZKCoinsAPI::deviceId = fields().deviceId;
rt::Value& ZKCoinsAPI::userObject = fields().userObject;
bool& ZKCoinsAPI::loggedIn = fields().loggedIn;
int& ZKCoinsAPI::gameId = fields().gameId;
std::map<std::string, double>& ZKCoinsAPI::balance = fields().balance;
std::map<std::string, rt::Value>& ZKCoinsAPI::currencies = fields().currencies;
std::vector<std::string>& ZKCoinsAPI::apps = fields().apps;
std::function<void(const rt::Value&)>& ZKCoinsAPI::onAuth = fields().onAuth;
std::function<void()>& ZKCoinsAPI::onBalanceChange = fields().onBalanceChange;
std::function<void()>& ZKCoinsAPI::onAppsChange = fields().onAppsChange;

namespace {

void trace(const std::string& text) { rt::logDebug("ZKCoinsAPI", text); }

/// The records of a reply: the elements of an array, or the member values of an object.
std::vector<rt::Value> records(const rt::Value& value) {
    // A value that is neither a list nor an object gives no records, so the readers below need no
    // check of their own.
    std::vector<rt::Value> out;
    if (value.isList()) {
        for (auto& v : *value.asList()) out.push_back(v);
    } else if (auto object = value.asObject()) {
        for (auto& name : object->dynamicNames()) out.push_back(object->get(name));
    }
    return out;
}

}  // namespace

// A reply of {"error": null} counts as a success here, and so does one that is not an object, such
// as a plain list.
bool ZKCoinsAPI::isError(const rt::Value& reply) {
    auto object = reply.asObject();
    return object && object->has("error") && !object->get("error").isNullish();
}

std::shared_ptr<APICall> ZKCoinsAPI::call(const std::string& method, const APICall::Pairs& pairs,
                                          bool withAuth) {
    std::vector<rt::URLRequestHeader> headers;
    // The token stays out of the address, which servers and proxies keep in their logs.
    if (withAuth) headers.push_back({"Authorization", "Bearer " + auth});
    return APICall::send(PublisherServices::baseAddress(PublisherService::VirtualCurrency), method, pairs,
                         &isError, std::move(headers));
}

std::shared_ptr<APICall> ZKCoinsAPI::loginFromDevice(const std::string& device, int) {
    auto request = call("loginFromDevice", {{"device", device}});
    // Only the success callback is replaced; a failed login keeps the default handler, which
    // writes to the developer output, unless the caller sets another.
    request->onSuccess = &loginSteps;
    return request;
}

// The fields are filled before `onAuth` runs because a listener may call operations that check
// `loggedIn` and send `auth` and `deviceId`. The two requests at the end depend on the same
// fields.
void ZKCoinsAPI::loginSteps(const rt::Value& reply) {
    loggedIn = true;
    auth = reply.get("auth_hash").toString();
    username = reply.get("username").toString();
    // Later requests send the id from this reply, not the one that was passed to the login.
    deviceId = reply.get("device_id").toString();
    userObject = reply;
    if (onAuth) onAuth(reply);
    requestBalance();
    getInstalledApps();
}

// Merges into the map instead of replacing it: a currency that the reply leaves out keeps its last
// amount, and of two records for one currency the later wins. Listeners are told once per reply,
// after all records are in, even when nothing changed.
void ZKCoinsAPI::readBalance(const rt::Value& value) {
    for (auto& record : records(value)) {
        auto currency = record.get("currency_id");
        if (currency.isNullish()) continue;
        balance[currency.toString()] = record.get("amount").toNumber();
    }
    if (onBalanceChange) onBalanceChange();
}

void ZKCoinsAPI::readApps(const rt::Value& value) {
    // Unlike the balance, the list is replaced as a whole, so an app missing from the reply is no
    // longer taken as rewarded.
    apps.clear();
    for (auto& record : records(value)) apps.push_back(record.get("app_id").toString());
    if (onAppsChange) onAppsChange();
}

std::shared_ptr<APICall> ZKCoinsAPI::requestBalance() {
    if (!loggedIn) return nullptr;
    auto request = call("balance", {{"device", deviceId}}, true);
    request->onSuccess = &readBalance;
    return request;
}

// Shared by granting and spending, which differ only in the method name; the amount is sent as
// given, without a sign for the direction.
std::shared_ptr<APICall> ZKCoinsAPI::transfer(const char* method, const std::string& currency, int amount,
                                              const std::string& reason, const std::string& trigger,
                                              Callback successCallback, Callback failedCallback) {
    if (!loggedIn) return nullptr;
    auto request = call(method,
                        {{"device", deviceId},
                         {"currency", currency},
                         {"amount", std::to_string(amount)},
                         {"reason", reason},
                         {"trigger", trigger},
                         {"game_id", std::to_string(gameId)}},
                        true);
    request->onSuccess = [successCallback](const rt::Value& reply) {
        trace("Succesful Transfer");
        // The new balance arrives in a later turn of the loop, so the caller's callback still sees
        // the old amount in `balance`; `onBalanceChange` marks the moment it is up to date.
        requestBalance();
        if (successCallback) successCallback(reply);
    };
    request->onError = [failedCallback](const rt::Value& details) {
        trace("Transfer Error " + rt::summarizeText(details.get("error").toString()));
        // Asked for after a failure too, so that the local balance follows the service's figure
        // whatever became of the transfer.
        requestBalance();
        if (failedCallback) failedCallback(details);
    };
    return request;
}

std::shared_ptr<APICall> ZKCoinsAPI::grantCurrency(const std::string& currency, int amount,
                                                   const std::string& reason, const std::string& trigger,
                                                   Callback successCallback, Callback failedCallback) {
    return transfer("grantCurrency", currency, amount, reason, trigger, std::move(successCallback),
                    std::move(failedCallback));
}

std::shared_ptr<APICall> ZKCoinsAPI::spendCurrency(const std::string& currency, int amount,
                                                   const std::string& reason, const std::string& trigger,
                                                   Callback successCallback, Callback failedCallback) {
    return transfer("spendCurrency", currency, amount, reason, trigger, std::move(successCallback),
                    std::move(failedCallback));
}

std::shared_ptr<APICall> ZKCoinsAPI::getInstalledApps() {
    if (!loggedIn) return nullptr;
    auto request = call("getInstalledApps", {{"device", deviceId}}, true);
    request->onSuccess = &readApps;
    request->onError = [](const rt::Value& details) {
        trace("AppsListError: " + rt::summarizeText(details.get("error").toString()));
    };
    return request;
}

std::shared_ptr<APICall> ZKCoinsAPI::grantAppInstall(const std::string& appId) {
    if (!loggedIn) return nullptr;
    // Checked against the list from the last reply, so a known app causes no request; the null
    // result is the same as when logged out.
    for (auto& a : apps) {
        if (a == appId) return nullptr;
    }
    auto request = call("grantAppInstall",
                        {{"device", deviceId}, {"app_id", appId}, {"game_id", std::to_string(gameId)}}, true);
    // The reply carries both the new list and the balance, so no further requests follow. The app
    // enters `apps` through this reply, not when the request is sent.
    request->onSuccess = [](const rt::Value& reply) {
        trace("App install!");
        readApps(reply.get("apps"));
        readBalance(reply.get("balance"));
    };
    return request;
}

// Needs no login and sends no token. The old schemas stay in use until a good reply arrives, since
// the map is cleared only then.
std::shared_ptr<APICall> ZKCoinsAPI::getCurrencySchemas() {
    auto request = call("getCurrencySchemas", {});
    request->onSuccess = [](const rt::Value& reply) {
        currencies.clear();
        for (auto& record : records(reply)) currencies[record.get("currency").toString()] = record;
    };
    return request;
}

// With a schema whose suffix is " coins" and which has no prefix, "50" becomes "50 coins"; a
// missing or null part adds nothing.
std::string ZKCoinsAPI::formatCurrency(const std::string& currency, const std::string& amount) {
    auto it = currencies.find(currency);
    if (it == currencies.end()) return amount;
    auto part = [&](const char* name) {
        auto v = it->second.get(name);
        return v.isNullish() ? std::string() : v.toString();
    };
    return part("prefix") + amount + part("suffix");
}

// The fresh fields are in place before the old ones are destroyed at the end of the statement's
// scope, so anything released with the old callbacks already sees the reset state.
void ZKCoinsAPI::reset() { [[maybe_unused]] Fields old = std::exchange(fields(), Fields{}); }

}  // namespace brindlecove::apis
