/*
 * Checks the JSON reader and writer against rt::Value: what each kind of text turns into, what
 * comes back out, and where both give up. Text goes through parseJson into a Value and back
 * through toJson, and a failed parse gives an undefined value plus a message in the optional
 * second argument. Some tests build values by hand to reach shapes that no text can give, such as
 * a list holding itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rt/json/Json.h"
#include "rt/core/Object.h"

namespace {

TEST(JsonValueTest, RoundTripKeepsOrderTypesAndNesting) {
    // The names are out of alphabetical order and the text has no spaces, so comparing the written
    // text with it at the end checks both member order and compact output.
    const std::string text =
        R"({"zeta":1,"alpha":"a","list":[1,2.5,"x",null,true],"nested":{"b":false,"a":{}},"big":3000000000})";
    std::string error;
    rt::Value v = rt::parseJson(text, &error);
    ASSERT_TRUE(v.isObject()) << error;
    auto obj = v.asObject();
    EXPECT_EQ(obj->dynamicNames(), (std::vector<std::string>{"zeta", "alpha", "list", "nested", "big"}));
    EXPECT_EQ(obj->get("zeta").type(), rt::Value::Type::Integer);
    EXPECT_EQ(obj->get("big").type(), rt::Value::Type::Number);  // does not fit 32 bits
    auto list = obj->get("list").asList();
    ASSERT_EQ(list->size(), 5u);
    EXPECT_EQ((*list)[1].type(), rt::Value::Type::Number);
    EXPECT_TRUE((*list)[3].isNull());
    EXPECT_EQ(rt::toJson(v), text);
}

TEST(JsonValueTest, AbsentStaysApartFromNull) {
    rt::Value v = rt::parseJson(R"({"error":null})");
    EXPECT_TRUE(v.get("error").isNull());
    EXPECT_TRUE(v.get("missing").isUndefined());
    EXPECT_TRUE(v.asObject()->has("error"));

    // Undefined members and functions are left out; in a list they hold their place as null.
    auto obj =
        rt::DynamicObject::make({{"a", rt::Value()},
                                 {"b", rt::Value::null()},
                                 {"f", rt::Value::function([](const rt::Args&) { return rt::Value(); })},
                                 {"l", rt::Value::list({rt::Value(), 1})}});
    EXPECT_EQ(rt::toJson(rt::Value(obj)), R"({"b":null,"l":[null,1]})");
}

TEST(JsonValueTest, NumberRules) {
    // The type follows the value, not the spelling: 7.0 and 1e3 are whole and fit 32 bits, so they
    // are integers. -2147483648 is the lowest such integer, and 2147483648 is one past the
    // highest, so it becomes a Number.
    struct Case {
        const char* json;
        rt::Value::Type type;
        double value;
    };
    for (const Case& c : std::vector<Case>{{"7", rt::Value::Type::Integer, 7},
                                           {"7.0", rt::Value::Type::Integer, 7},
                                           {"-2147483648", rt::Value::Type::Integer, -2147483648.0},
                                           {"2147483648", rt::Value::Type::Number, 2147483648.0},
                                           {"0.1", rt::Value::Type::Number, 0.1},
                                           {"1e3", rt::Value::Type::Integer, 1000}}) {
        rt::Value v = rt::parseJson(c.json);
        EXPECT_EQ(v.type(), c.type) << c.json;
        EXPECT_EQ(v.toNumber(), c.value) << c.json;
    }
    // JSON has no form for NaN or infinity, so both are written as null; a whole double loses its
    // fraction.
    EXPECT_EQ(rt::toJson(rt::Value::list({std::nan(""), INFINITY, 2.0, 0.5})), "[null,null,2,0.5]");
}

TEST(JsonValueTest, MalformedGivesUndefinedWithError) {
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "nul"}) {
        std::string error;
        EXPECT_TRUE(rt::parseJson(bad, &error).isUndefined()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // Nesting beyond any real reply is refused instead of exhausting the stack.
    std::string deep(100000, '[');
    std::string error;
    EXPECT_TRUE(rt::parseJson(deep + std::string(100000, ']'), &error).isUndefined());
}

TEST(JsonValueTest, TextIsEscaped) {
    rt::Value v = rt::Value("quote\" back\\ nl\n \xC3\xA9");
    EXPECT_EQ(rt::parseJson(rt::toJson(v)).toString(), v.toString());
}

TEST(JsonValueTest, CyclesAreCutAndSharedValuesWrittenAtEachPlace) {
    // A shared object is written wherever it sits; only a repeat on the way down is cut.
    auto shared = std::make_shared<rt::DynamicObject>();
    shared->set("x", 1);
    auto self = std::make_shared<rt::DynamicObject>();
    auto loop = std::make_shared<rt::List>(3, rt::Value(1));
    (*loop)[1] = rt::Value(loop);
    (*loop)[2] = rt::Value(2);
    self->set("a", rt::Value(shared));
    self->set("b", rt::Value(shared));
    self->set("me", rt::Value(self));
    // By the time the writer reaches this list it is already inside self, so both entries are
    // repeats on the way down and become null.
    rt::List twice(2, rt::Value(self));
    self->set("twice", rt::Value(std::move(twice)));
    self->set("loop", rt::Value(loop));
    EXPECT_EQ(rt::toJson(rt::Value(self)),
              R"({"a":{"x":1},"b":{"x":1},"me":null,"twice":[null,null],"loop":[1,null,2]})");
    // As plain text the repeated list leaves an empty place instead of null.
    EXPECT_EQ(rt::Value(loop).toString(), "1,,2");
    EXPECT_EQ(rt::Value(rt::List(2, rt::Value(loop))).toString(), "1,,2,1,,2");
    self->deleteProperty("me");  // break the cycles for the leak checker
    self->deleteProperty("twice");
    loop->clear();
}

TEST(JsonValueTest, AValueSharedDownManyLevelsStaysBounded) {
    // Each level holds the one below twice: written out in full it would be 2^40 entries.
    rt::Value v = rt::Value(1);
    for (int i = 0; i < 40; ++i) v = rt::Value(rt::List(2, v));
    std::string text = rt::toJson(v);
    // The writer has to stop early, yet the text still opens with the nested lists, so the cut is
    // made further in rather than at the top.
    EXPECT_LT(text.size(), 50'000'000u);
    EXPECT_EQ(text.rfind("[[[[", 0), 0u);
}

}  // namespace
