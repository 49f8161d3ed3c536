/*
 * Serves one page over TLS with a self-signed certificate and expects the loader to refuse it with
 * a single securityError and to keep the page out of its data. The server listens on its own
 * thread while the test thread turns the runtime's loop. The runtime is scoped inside the server's
 * life, so it is gone before the server stops and its thread is joined.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <thread>

#include "TestRuntime.h"
#include "rt/core/Runtime.h"
#include "rt/net/URLLoader.h"

namespace {

// A certificate that nobody vouches for, made for this run only.
struct SelfSigned {
    SelfSigned() {
        key = EVP_RSA_gen(2048);
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equals subject, which makes the certificate self-signed; the name is copied here,
        // so the CN has to be in it already.
        X509_set_issuer_name(cert, name);
        // Signed last, since the signature covers the fields set above.
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

TEST(NetCertificateTest, RefusedCertificateIsASecurityError) {
    SelfSigned identity;
    httplib::SSLServer server(identity.cert, identity.key);
    ASSERT_TRUE(server.is_valid());
    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();

    std::vector<std::string> events;
    {
        rt::test::TestRuntime runtime;
        auto loader = rt::URLLoader::create();
        for (const char* type : {"complete", "ioError", "securityError"})
            loader->addEventListener(type, [&events, type](rt::Event&) { events.push_back(type); });
        loader->load(rt::URLRequest("https://127.0.0.1:" + std::to_string(port) + "/"));
        // Ends once an event has come, or after 4000 rounds, so a silent loader fails the
        // comparison below instead of hanging.
        for (int i = 0; i < 4000 && events.empty(); ++i) {
            rt::URLLoader::waitForNetwork(50);
            runtime.advance(0);
        }
        EXPECT_EQ(events, std::vector<std::string>{"securityError"});
        EXPECT_NE(loader->data().toString(), "secret");
    }
    server.stop();
    thread.join();
}

}  // namespace
