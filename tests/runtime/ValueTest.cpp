/*
 * Pins down how the runtime's dynamic values convert to numbers, integers, text and booleans, how
 * they compare, and how objects expose named members. The conversions are mostly tables of input
 * and expected result, with edge cases such as NaN, infinities and overflow beside the plain ones.
 * The object tests go through get, set and call, and show where a missing name gives undefined and
 * where it raises an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "rt/core/Object.h"
#include "rt/core/Value.h"

namespace {

struct NumberCase {
    const char* text;
    double expected;  // NaN means not-a-number
};

TEST(ValueTest, NumberReadingFollowsTheRuntimeRules) {
    // Blank text reads as 0, surrounding white space is ignored, and hexadecimal may carry a sign.
    // The whole text must fit: "12px" and "1e" give NaN rather than their leading digits. Infinity
    // is accepted in that one spelling, not as "inf".
    const NumberCase cases[] = {
        {"", 0},       {"  ", 0},       {" 12 ", 12},    {"0x1F", 31},  {" 0x1f ", 31}, {"-0x10", -16},
        {"1e3", 1000}, {".5", 0.5},     {"5.", 5},       {"+7", 7},     {"abc", NAN},   {"12px", NAN},
        {"0x", NAN},   {"1e", NAN},     {"Infinity", INFINITY},         {"inf", NAN},   {"nan", NAN},
        {"\t-3.25\n", -3.25},
    };
    for (const auto& c : cases) {
        double got = rt::Value(c.text).toNumber();
        // NaN is unequal even to itself, so an equality check would fail on a correct result.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << '"' << c.text << '"';
        else
            EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
    }
}

TEST(ValueTest, ToIntegerHasDefinedResultsForNaNAndOverflow) {
    EXPECT_EQ(rt::Value(NAN).toInt(), 0);
    EXPECT_EQ(rt::Value(INFINITY).toInt(), 0);
    EXPECT_EQ(rt::Value(-INFINITY).toInt(), 0);
    // Finite numbers lose their fraction towards zero and then wrap modulo 2^32, so 2^32 + 5
    // becomes 5 and 2^31 becomes the lowest int.
    EXPECT_EQ(rt::Value(4294967296.0 + 5).toInt(), 5);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int literal.
    EXPECT_EQ(rt::Value(2147483648.0).toInt(), -2147483647 - 1);
    EXPECT_EQ(rt::Value(-1.9).toInt(), -1);
    EXPECT_EQ(rt::Value(3.9).toInt(), 3);
    EXPECT_EQ(rt::Value("abc").toInt(), 0);
    EXPECT_EQ(rt::Value(-1).toUint(), 4294967295u);
}

TEST(ValueTest, CheckedIntegersRefuseWhatDoesNotFit) {
    // The fraction is dropped before the range is checked: 99.5 fits [0, 99] as 99 and -0.5 as 0,
    // while 100 is refused rather than clamped. 9223372036854775808.0 is 2^63, one above
    // INT64_MAX. That limit rounds to the same double, so a plain "greater than" comparison in
    // doubles would let it through.
    struct Case {
        double number;
        int64_t low, high;
        std::optional<int64_t> expected;
    } cases[] = {
        {12.7, 0, 99, 12},           {-0.5, 0, 99, 0},          {99, 0, 99, 99},
        {99.5, 0, 99, 99},           {100, 0, 99, std::nullopt}, {-1, 0, 99, std::nullopt},
        {1e20, 0, INT32_MAX, std::nullopt},                     {1e300, 0, 8191, std::nullopt},
        {NAN, 0, 99, std::nullopt}, {INFINITY, 0, 99, std::nullopt}, {-INFINITY, -5, 5, std::nullopt},
        {9.3e18, INT64_MIN, INT64_MAX, std::nullopt}, {9223372036854775808.0, 0, INT64_MAX, std::nullopt},
                  {-7.9, -10, 10, -7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::checkedInteger(c.number, c.low, c.high), c.expected) << c.number << " in [" << c.low << ", " << c.high << "]";
}

TEST(ValueTest, NumbersAreWrittenAsTheRuntimeWritesThem) {
    // The text is the shortest that reads back as the same double. Exponents appear from 1e21
    // upwards and below 0.000001, and negative zero loses its sign.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},          {-0.0, "0"},        {1, "1"},           {-42, "-42"},   {0.1, "0.1"},
        {1.5, "1.5"},      {1e21, "1e+21"},    {1e20, "100000000000000000000"},    {1e-7, "1e-7"},
        {0.000001, "0.000001"},                {NAN, "NaN"},       {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},              {0.1 + 0.2, "0.30000000000000004"}, {123.456, "123.456"},
    };
    for (const auto& [d, text] : cases) EXPECT_EQ(rt::Value(d).toString(), text) << d;
}

TEST(ValueTest, TextOfSpecialValuesAndLists) {
    EXPECT_EQ(rt::Value().toString(), "undefined");
    EXPECT_EQ(rt::Value::null().toString(), "null");
    EXPECT_EQ(rt::Value(true).toString(), "true");
    // Inside a list null is written as nothing, although on its own it is "null".
    EXPECT_EQ(rt::Value::list({1, "a", rt::Value::null(), 2.5}).toString(), "1,a,,2.5");
}

TEST(ValueTest, TruthinessAndEquality) {
    EXPECT_FALSE(rt::Value("").toBoolean());
    // Text is true when it is not empty, whatever it spells.
    EXPECT_TRUE(rt::Value("false").toBoolean());
    EXPECT_FALSE(rt::Value(NAN).toBoolean());
    // Loose equality compares text and booleans as numbers, so " 1 " and true both equal 1.
    // Undefined equals null but not 0, and strict equality converts nothing.
    EXPECT_TRUE(rt::Value(" 1 ").looseEquals(rt::Value(1)));
    EXPECT_TRUE(rt::Value(true).looseEquals(rt::Value("1")));
    EXPECT_TRUE(rt::Value().looseEquals(rt::Value::null()));
    EXPECT_FALSE(rt::Value().looseEquals(rt::Value(0)));
    EXPECT_FALSE(rt::Value("1").strictEquals(rt::Value(1)));
    EXPECT_TRUE(rt::Value(2).strictEquals(rt::Value(2.0)));
    EXPECT_FALSE(rt::Value(NAN).looseEquals(rt::Value(NAN)));
}

TEST(ValueTest, LooseParsersReadLeadingNumbers) {
    // These stop at the first character that does not fit, where toNumber turns the same "12px"
    // into NaN. Empty text differs too: NaN here, 0 there.
    EXPECT_EQ(rt::parseIntLoose("12px"), 12);
    EXPECT_EQ(rt::parseIntLoose(" 0x1A"), 26);
    EXPECT_TRUE(std::isnan(rt::parseIntLoose("px")));
    EXPECT_EQ(rt::parseFloatLoose("3.5em"), 3.5);
    EXPECT_TRUE(std::isnan(rt::parseFloatLoose("")));
}

// Covers the three kinds of member: a writable property, one without a setter, and an operation.
// The lambdas capture this, so the object must stay where it was built.
class Sample : public rt::Object {
public:
    Sample() : rt::Object(true) {
        defineProperty("score", [this] { return rt::Value(score); }, [this](const rt::Value& v) { score = v.toInt(); });
        defineProperty("name", [] { return rt::Value("fixed"); });
        defineOperation("add", [this](const rt::Args& a) { return rt::Value(score += a.at(0).toInt()); });
    }
    int score = 0;
};

TEST(ObjectTest, SealedObjectsExposeOnlyTheirTable) {
    auto s = std::make_shared<Sample>();
    // The setter converts, so the text "41" is stored as the integer 41 and adding 1 gives 42.
    s->set("score", "41");
    EXPECT_EQ(s->call("add", {1}).toInt(), 42);
    EXPECT_EQ(s->get("score").toInt(), 42);
    EXPECT_TRUE(s->get("missing").isUndefined());
    // Caught by hand rather than with EXPECT_THROW, because the error's ID is checked as well.
    try {
        s->set("missing", 1);
        FAIL() << "write to a missing field must raise";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.errorID(), rt::errors::kCannotCreateProperty);
    }
    EXPECT_THROW(s->set("name", "x"), rt::Error);
    EXPECT_THROW(s->call("nothing"), rt::Error);
    // The tolerant form of call: an absent operation gives undefined where call raises.
    EXPECT_TRUE(s->callIfPresent("nothing").isUndefined());
    // An operation read as a value is a callable bound to its object.
    EXPECT_EQ(s->get("add").call({8}).toInt(), 50);
}

TEST(ObjectTest, ClassObjectsHoldClassLevelFields) {
    // The function given here makes the instances, and construct() below runs it.
    auto cls = std::make_shared<rt::ClassObject>("com.example.Thing", [](const rt::Args&) {
        return std::make_shared<rt::DynamicObject>();
    });
    cls->declareField("platform", "unknown");
    cls->declareOperation("twice", [](const rt::Args& a) { return rt::Value(a.at(0).toNumber() * 2); });
    cls->set("platform", "desktop");
    EXPECT_EQ(cls->get("platform").toString(), "desktop");
    EXPECT_EQ(cls->call("twice", {21}).toInt(), 42);
    EXPECT_THROW(cls->set("nope", 1), rt::Error);
    // The short name is what follows the last dot.
    EXPECT_EQ(cls->shortName(), "Thing");
    EXPECT_TRUE(cls->construct());
}

TEST(ObjectTest, DynamicObjectsKeepInsertionOrder) {
    auto o = rt::DynamicObject::make({{"b", 1}, {"a", 2}});
    o->set("c", 3);
    // Writing an existing name replaces its value but keeps its place, so b stays first with 4.
    o->set("b", 4);
    EXPECT_EQ(o->dynamicNames(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(rt::Value(o).get("b").toInt(), 4);
}

}  // namespace
