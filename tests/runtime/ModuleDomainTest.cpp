// Application domains: lookups by full name through the parents, the first registration of a name
// winning, and the runtime's own classes in the system domain.
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/module/ContentPack.h"
#include "rt/module/DisplayModule.h"
#include "rt/core/Runtime.h"

namespace rt {
namespace {

ClassPtr makeClass(const std::string& name, int tag) {
    auto cls = std::make_shared<ClassObject>(name);
    cls->declareField("tag", tag);
    return cls;
}

TEST(ModuleDomainTest, LookupsFallBackToParentsButNeverLookDown) {
    auto parent = ApplicationDomain::create();
    auto child = ApplicationDomain::create(parent);
    parent->registerClass(makeClass("com.brindlecove.zkgameapi.ZKGameAPI", 1));
    child->registerClass(makeClass("Main", 2));
    EXPECT_EQ(child->getDefinition("com.brindlecove.zkgameapi.ZKGameAPI")->get("tag").toInt(), 1);
    EXPECT_EQ(parent->getDefinition("Main"), nullptr);
    EXPECT_EQ(child->getDefinition("ZKGameAPI"), nullptr);  // short names find nothing
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(parent->parent(), ApplicationDomain::system());
}

TEST(ModuleDomainTest, TheFirstRegistrationOfANameWins) {
    auto domain = ApplicationDomain::create();
    EXPECT_TRUE(domain->registerClass(makeClass("Main", 1)));
    EXPECT_FALSE(domain->registerClass(makeClass("Main", 2)));
    EXPECT_TRUE(domain->registerClass(makeClass("Other", 3)));
    EXPECT_EQ(domain->getDefinition("Main")->get("tag").toInt(), 1);
    EXPECT_EQ(domain->definitionNames(), (std::vector<std::string>{"Main", "Other"}));
    // A child may stand its own class in front of a parent's of the same name.
    auto child = ApplicationDomain::create(domain);
    EXPECT_TRUE(child->registerClass(makeClass("Main", 4)));
    EXPECT_EQ(child->getDefinition("Main")->get("tag").toInt(), 4);
}

TEST(ModuleDomainTest, TheSystemDomainMakesTheRuntimesDocumentClasses) {
    test::TestRuntime runtime;
    auto system = ApplicationDomain::system();
    auto pack = std::dynamic_pointer_cast<ContentPack>(system->getDefinition("rt.ContentPack")->construct());
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->get("assetNameArray").asList()->size(), 0u);
    pack->call("registerClass", {Value("a.png"), Value(ObjectPtr(makeClass("A", 0)))});
    EXPECT_EQ(pack->get("assetNameArray").asList()->at(0).toString(), "a.png");
    EXPECT_TRUE(
        std::dynamic_pointer_cast<DisplayModule>(system->getDefinition("rt.DisplayModule")->construct()));
    EXPECT_EQ(system->parent(), nullptr);
}

}  // namespace
}  // namespace rt
