// Names declared once per class: conversions both ways, missing arguments, read-only fields, a
// derived class's table over its base's, and class-level names from plain functions.
#include <gtest/gtest.h>

#include <string>

#include "rt/core/Bindings.h"
#include "rt/core/Object.h"

namespace rt {
namespace {

// Objects here are read, written and called by name through a BindingTable that their class builds
// once and their constructor binds. The tests go through get, set and call rather than the C++
// members, so they exercise the conversions between Value and the C++ types. Lamp covers the kinds
// of entry, DeskLamp layers a table over Lamp's, and Bridge chooses between two tables. The last
// test binds a table of plain functions to a ClassObject.
class Lamp : public Object {
public:
    Lamp() : Object(true) { bind(bindings()); }
    // The local static is built on the first call and then shared by every Lamp, so a table must
    // hold nothing that belongs to one instance.
    static const BindingTable& bindings() {
        // The entries differ in form: a getter with a setter, a data member, a getter alone, a
        // member function, and a lambda that receives the object and the unconverted arguments.
        static const BindingTable table =
            Bindings<Lamp>()
                .field("brightness", &Lamp::brightness, &Lamp::setBrightness)
                .field("on", &Lamp::on)
                .readOnly("label", &Lamp::label)
                .operation("rename", &Lamp::rename)
                .operation("count", [](Lamp&, const Args& a) { return Value(int(a.size())); })
                .table();
        return table;
    }
    double brightness() const { return brightness_; }
    void setBrightness(double b) { brightness_ = b < 0 ? 0 : b; }
    std::string label() const { return label_; }
    // Builds the new label by repetition, so a count of zero or less leaves it empty. The label
    // passed in must not be label_ itself, which is cleared before the argument is read.
    std::string rename(const std::string& label, int times) {
        label_.clear();
        for (int i = 0; i < times; ++i) label_ += label;
        return label_;
    }
    bool on = false;

private:
    double brightness_ = 1;
    std::string label_ = "lamp";
};

class DeskLamp : public Lamp {
public:
    // Lamp's constructor has already bound its own table by now; this second bind puts the derived
    // names in force.
    DeskLamp() { bind(bindings()); }
    static const BindingTable& bindings() {
        // Starting from Lamp's table keeps brightness, on and the operations, so only the label
        // needs declaring again.
        static const BindingTable table = Bindings<DeskLamp>(Lamp::bindings())
                                              .readOnly("label", [](const DeskLamp&) { return "desk"; })
                                              .table();
        return table;
    }
};

TEST(BindingsTest, FieldsConvertBothWaysThroughTheClassesOwnAccessors) {
    auto lamp = std::make_shared<Lamp>();
    struct Case {
        const char* field;
        Value written;
        Value read;
    } cases[] = {
        {"brightness", Value(" 0x10 "), Value(16.0)},  // the number reading of text
        {"brightness", Value(-3), Value(0.0)},         // through the setter's own rule
        {"on", Value("yes"), Value(true)},             // truthiness
        {"on", Value(0), Value(false)},
    };
    for (const auto& c : cases) {
        // The cases write to one lamp in turn, and each is read back before the next write. The
        // strict comparison wants the converted value: "yes" must come back as true, not as text.
        lamp->set(c.field, c.written);
        EXPECT_TRUE(lamp->get(c.field).strictEquals(c.read)) << c.field << " <- " << c.written.toString();
    }
}

TEST(BindingsTest, OperationsTakeConvertedArgumentsAndLeftOutOnesAreTheTypesDefault) {
    auto lamp = std::make_shared<Lamp>();
    EXPECT_EQ(lamp->call("rename", {Value("ab"), Value("3")}).toString(), "ababab");
    EXPECT_EQ(lamp->call("rename", {Value("ab")}).toString(), "") << "a left-out count is 0";
    EXPECT_EQ(lamp->call("count", {Value(1), Value(2)}).toInt(), 2) << "raw arguments as they came";
    EXPECT_TRUE(lamp->hasOperation("rename"));
    // An operation's name can also be read like a field, which gives a function value.
    EXPECT_TRUE(lamp->get("rename").isFunction());
}

// A bridge whose callers leave texts out as null: its table reads them as "", other tables as "null".
class Bridge : public Object {
public:
    explicit Bridge(bool nothingIsEmpty) : Object(true) { bind(nothingIsEmpty ? quiet() : plain()); }
    // Makes a new table on every call; quiet and plain each keep one, so bridges of the same kind
    // share it. The echo lambda takes no Bridge parameter, unlike Lamp's count, which asks for its
    // object.
    static BindingTable build(bool nothingIsEmpty) {
        Bindings<Bridge> b;
        if (nothingIsEmpty) b.textOfNothingIsEmpty();
        return std::move(b.operation("echo", [](const std::string& t, int n) { return t + std::to_string(n); }))
            .table();
    }
    static const BindingTable& quiet() {
        static const BindingTable table = build(true);
        return table;
    }
    static const BindingTable& plain() {
        static const BindingTable table = build(false);
        return table;
    }
};

// The second argument is null in every case and becomes 0 under both tables, so only the text
// differs. Undefined text gives "0" with the quiet table and "undefined0" with the plain one.
TEST(BindingsTest, ATableMayTakeNullOrUndefinedTextAsEmpty) {
    struct Case {
        bool nothingIsEmpty;
        Value text;
        const char* expected;
    } cases[] = {
        {true, Value::null(), "0"},  {true, Value(), "0"},       {true, Value("a"), "a0"},
        {false, Value::null(), "null0"}, {false, Value(), "undefined0"},
    };
    for (const auto& c : cases) {
        auto bridge = std::make_shared<Bridge>(c.nothingIsEmpty);
        EXPECT_EQ(bridge->call("echo", {c.text, Value::null()}).toString(), c.expected)
            << c.nothingIsEmpty << " " << c.text.toString();
    }
}

TEST(BindingsTest, ReadOnlyAndUnknownNamesRaiseOnASealedObject) {
    auto lamp = std::make_shared<Lamp>();
    // A read-only field has an error number of its own, while writing to an operation's name fails
    // just as an unknown name does.
    struct Case {
        const char* name;
        int errorID;
    } cases[] = {{"label", 1074},
                 {"rename", errors::kCannotCreateProperty},
                 {"colour", errors::kCannotCreateProperty}};
    for (const auto& c : cases) {
        try {
            lamp->set(c.name, Value(1));
            // Reached only if the write raised nothing; without it, a write that was let through
            // would pass unnoticed.
            ADD_FAILURE() << c.name << " was written";
        } catch (const Error& e) {
            EXPECT_EQ(e.errorID(), c.errorID) << c.name;
        }
    }
    EXPECT_EQ(lamp->get("label").toString(), "lamp");
}

TEST(BindingsTest, ADerivedTableKeepsTheBaseNamesAndReplacesTheOnesItDeclaresAgain) {
    auto desk = std::make_shared<DeskLamp>();
    EXPECT_EQ(desk->get("label").toString(), "desk");
    // The write goes through Lamp's setter, reached by the entry carried over from the base table.
    desk->set("brightness", Value(2));
    EXPECT_EQ(desk->get("brightness").toNumber(), 2);
    EXPECT_EQ(std::make_shared<Lamp>()->get("label").toString(), "lamp") << "the base's table is unchanged";
}

// Stands in for class-level state: it outlives any one object, and the test reads it directly to
// see that the bound setter ran.
int g_level = 0;
int level() { return g_level; }
void setLevel(int v) { g_level = v; }
int add(int a, int b) { return a + b; }

TEST(BindingsTest, ClassLevelNamesComeFromPlainFunctionsAndConstantsStayPut) {
    static const BindingTable table = Bindings<ClassObject>()
                                          .constant("VERSION", "0.2")
                                          .field("level", &level, &setLevel)
                                          .operation("add", &add)
                                          .table();
    auto cls = std::make_shared<ClassObject>("com.test.Levels");
    cls->bind(table);
    // The text "7" is converted to the int that setLevel takes, just as for a field of an object.
    cls->set("level", Value("7"));
    EXPECT_EQ(g_level, 7);
    EXPECT_EQ(cls->call("add", {Value(2), Value(3)}).toInt(), 5);
    EXPECT_THROW(cls->set("VERSION", Value("9")), Error);
    // The refused write must also leave the old value in place, which the raised error alone would
    // not show.
    EXPECT_EQ(cls->get("VERSION").toString(), "0.2");
}

}  // namespace
}  // namespace rt
