// Client of the publisher's virtual-currency service.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apis/APICall.h"
#include "apis/PublisherServices.h"

namespace brindlecove::apis {

/// Class-level client: signs the device in, then keeps the balance per currency, the apps whose
/// install was rewarded and the display format of each currency. Every operation but the login and
/// the schemas does nothing while logged out. The sign-in token travels in the "Authorization"
/// header, never in an address.
///   ZKCoinsAPI::getCurrencySchemas();
///   ZKCoinsAPI::onAuth = [appId](const rt::Value&) { ZKCoinsAPI::grantAppInstall(appId); };
///   ZKCoinsAPI::loginFromDevice(KUDI::getKUDI(), gameNumber);
class ZKCoinsAPI {
public:
    ZKCoinsAPI() = delete;
    static constexpr const char* kHostSetting = PublisherServices::kVirtualCurrencySetting;
    using Callback = APICall::Callback;

    /// The class's fields in one struct: a reset makes a fresh one, so none can be forgotten. Each
    /// is reached by its own name below.
    struct Fields {
        std::string auth;
        std::string username;
        std::string deviceId;
        rt::Value userObject;
        bool loggedIn = false;
        int gameId = 1;
        std::map<std::string, double> balance;
        std::map<std::string, rt::Value> currencies;
        std::vector<std::string> apps;
        std::function<void(const rt::Value&)> onAuth;
        std::function<void()> onBalanceChange;
        std::function<void()> onAppsChange;
    };
    static Fields& fields();
    static std::string& auth;
    static std::string& username;
    static std::string& deviceId;
    static rt::Value& userObject;
    static bool& loggedIn;
    static int& gameId;
    static std::map<std::string, double>& balance;
    static std::map<std::string, rt::Value>& currencies;
    static std::vector<std::string>& apps;
    static std::function<void(const rt::Value&)>& onAuth;
    static std::function<void()>& onBalanceChange;
    static std::function<void()>& onAppsChange;

    /// `gameNumber` is not sent; transfers carry `gameId`.
    static std::shared_ptr<APICall> loginFromDevice(const std::string& device, int gameNumber = 0);
    static std::shared_ptr<APICall> requestBalance();
    static std::shared_ptr<APICall> grantCurrency(const std::string& currency, int amount,
                                                  const std::string& reason, const std::string& trigger,
                                                  Callback successCallback = {},
                                                  Callback failedCallback = {});
    static std::shared_ptr<APICall> spendCurrency(const std::string& currency, int amount,
                                                  const std::string& reason, const std::string& trigger,
                                                  Callback successCallback = {},
                                                  Callback failedCallback = {});
    static std::shared_ptr<APICall> getInstalledApps();
    /// Nothing when the app's install was already rewarded.
    static std::shared_ptr<APICall> grantAppInstall(const std::string& appId);
    static std::shared_ptr<APICall> getCurrencySchemas();
    /// The schema's prefix, the amount and its suffix; the amount alone without a schema.
    static std::string formatCurrency(const std::string& currency, const std::string& amount);
    /// A coin reply is an error when its `error` is present and not null.
    static bool isError(const rt::Value& reply);

    static void reset();

private:
    static std::shared_ptr<APICall> call(const std::string& method, const APICall::Pairs& pairs,
                                         bool withAuth = false);
    static std::shared_ptr<APICall> transfer(const char* method, const std::string& currency, int amount,
                                             const std::string& reason, const std::string& trigger,
                                             Callback successCallback, Callback failedCallback);
    static void loginSteps(const rt::Value& reply);
    static void readBalance(const rt::Value& records);
    static void readApps(const rt::Value& records);
};

}  // namespace brindlecove::apis
