/*
 * Checks a text field from its measured size through to its drawn pixels, using Google Test. The
 * first groups work on bare fields built by one small helper and compare widths, heights, line
 * counts, formats and edited text with no stage. The drawing groups share a fixture holding a
 * runtime; they render into bitmaps and count pixels by colour, since glyph shapes vary too much
 * for exact images. The last test instead keeps one renderer and one frame through a chain of
 * changes and compares the frame with a full redraw after each.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestRuntime.h"
#include "rt/core/Keyboard.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Renderer.h"
#include "rt/display/Stage.h"
#include "rt/text/TextField.h"

namespace {

// The default format goes in before the text, because new text takes the default format in force
// when it arrives.
rt::TextFieldPtr field(const std::string& text, double size = 16, std::string font = "Arial") {
    auto tf = rt::TextField::create();
    tf->setDefaultTextFormat(rt::TextFormat(font, size, 0x000000));
    tf->setText(text);
    return tf;
}

TEST(TextMeasureTest, WiderAndLargerTextMeasuresLarger) {
    struct Case {
        const char* narrow;
        const char* wide;
    } cases[] = {{"i", "iii"}, {"iii", "WWW"}, {"Hello", "Hello world"}};
    for (auto& c : cases) EXPECT_LT(field(c.narrow)->textWidth(), field(c.wide)->textWidth()) << c.narrow;

    auto small = field("Find the key", 12), big = field("Find the key", 24);
    // Size 24 against 12 is a factor of 2. Asking for 1.7 lets metrics that don't scale exactly
    // still pass.
    EXPECT_GT(big->textWidth(), small->textWidth() * 1.7);
    EXPECT_GT(big->textHeight(), small->textHeight() * 1.7);

    auto bold = field("Find the key");
    // Only bold is set in this format; unset fields leave the text's font and size alone, so the
    // width change comes from the weight.
    rt::TextFormat b;
    b.bold = true;
    bold->setTextFormat(b);
    EXPECT_GT(bold->textWidth(), field("Find the key")->textWidth());

    auto spaced = field("Find the key");
    rt::TextFormat ls;
    ls.letterSpacing = 3;
    spaced->setTextFormat(ls);
    // "Find the key" has 12 characters, spaces included, so 3 pixels each make 36. The tolerance
    // of 4 also admits spacing put only between characters, which gives 33.
    EXPECT_NEAR(spaced->textWidth() - field("Find the key")->textWidth(), 3 * 12, 4);
}

TEST(TextMeasureTest, WordWrapAddsLinesInsideTheBox) {
    const std::string text = "the quick brown fox jumps over the lazy dog again and again";
    auto tf = field(text);
    tf->setWidth(120);
    EXPECT_EQ(tf->numLines(), 1);
    // Taken while the text is still a single line, as the yardstick for the wrapped height below.
    double oneLine = tf->textHeight();
    tf->setWordWrap(true);
    EXPECT_GE(tf->numLines(), 3);
    // The 4 pixels are the margin between the box and its text, the same 4 that auto size adds to
    // the measured text further down.
    EXPECT_LE(tf->textWidth(), 120 - 4);
    EXPECT_GT(tf->textHeight(), oneLine * 2.5);
    // Line breaks count as lines with or without wrapping; leading adds to every line but the last.
    auto broken = field("one\ntwo\r\nthree\rfour");
    // "\r\n" counts as one break and a lone "\r" as another, hence four lines and not five. The
    // stored text holds "\n" for each of them, so indices into it can differ from those of the
    // string passed in.
    EXPECT_EQ(broken->numLines(), 4);
    EXPECT_EQ(broken->text(), "one\ntwo\nthree\nfour");
    EXPECT_EQ(broken->getLineText(2), "three");
    double plain = broken->textHeight();
    rt::TextFormat lead;
    lead.leading = 10;
    broken->setTextFormat(lead);
    // Four lines have three gaps, so a leading of 10 adds 30.
    EXPECT_NEAR(broken->textHeight() - plain, 30, 1);
}

TEST(TextMeasureTest, AutoSizeGrowsTheFieldFromItsAnchor) {
    struct Case {
        rt::TextFieldAutoSize mode;
        double anchor;  // 0: left edge stays, 0.5: centre stays, 1: right edge stays
    } cases[] = {{rt::TextFieldAutoSize::Left, 0},
                 {rt::TextFieldAutoSize::Center, 0.5},
                 {rt::TextFieldAutoSize::Right, 1}};
    for (auto& c : cases) {
        auto tf = field("");
        tf->setX(200);
        tf->setWidth(20);
        // The point that must not move: 200 for left, 210 for centre, 220 for right. If a
        // right-anchored field grew to 180 wide, its x would have to become 40 to keep 220.
        double before = 200 + 20 * c.anchor;
        tf->setAutoSize(c.mode);
        tf->setText("A much longer line of text");
        EXPECT_NEAR(tf->fieldWidth(), std::ceil(tf->textWidth()) + 4, 0.01);
        EXPECT_NEAR(tf->fieldHeight(), std::ceil(tf->textHeight()) + 4, 0.01);
        EXPECT_GT(tf->fieldWidth(), 100);
        EXPECT_NEAR(tf->x() + tf->fieldWidth() * c.anchor, before, 0.01) << static_cast<int>(c.mode);
    }
    // With word wrap only the height follows the text.
    auto wrapped = field("word word word word word word word word");
    wrapped->setWidth(80);
    wrapped->setWordWrap(true);
    wrapped->setAutoSize(rt::TextFieldAutoSize::Left);
    EXPECT_EQ(wrapped->fieldWidth(), 80);
    EXPECT_GT(wrapped->fieldHeight(), 3 * 16);
}

TEST(TextFormatTest, RangesKeepTheirOwnFormatsAndReportCommonFields) {
    auto tf = field("red and blue", 12);
    rt::TextFormat red;
    red.color = 0xFF0000;
    red.size = 20;
    // Ranges include the first index and exclude the last, so 0 to 3 is exactly "red".
    tf->setTextFormat(red, 0, 3);
    EXPECT_EQ(tf->getTextFormat(0, 3).color, 0xFF0000u);
    EXPECT_EQ(tf->getTextFormat(4, 12).color, 0x000000u);
    // Without a range the whole text is asked about. Colour and size differ between its parts and
    // come back without a value, while the shared font is still reported.
    rt::TextFormat mixed = tf->getTextFormat();
    EXPECT_FALSE(mixed.color.has_value());
    EXPECT_FALSE(mixed.size.has_value());
    EXPECT_EQ(mixed.font, "Arial");
    // New text takes the default format, not the format of the text it replaces.
    tf->replaceText(0, 3, "green");
    EXPECT_EQ(tf->text(), "green and blue");
    EXPECT_EQ(tf->getTextFormat(0, 5).size, 12.0);
    // Setting the colour of the field reaches every character and the default format.
    tf->setTextColor(0x00FF00);
    EXPECT_EQ(tf->getTextFormat().color, 0x00FF00u);
    tf->appendText("!");
    // The "!" was added after the colour change, so it shows that the default format changed along
    // with the existing characters.
    EXPECT_EQ(tf->getTextFormat(tf->length() - 1).color, 0x00FF00u);
}

TEST(TextHtmlTest, TagsBecomeFormatsAndParagraphs) {
    auto tf = field("");
    tf->setMultiline(true);
    // The break from the br tag and the start of the following paragraph make one line break
    // together, not two. Attribute values may stand in single or double quotes, and an unknown tag
    // is dropped while its content stays.
    tf->setHtmlText(
        "<b>Bold</b> <font color=\"#FF0000\" size='20' face=\"Trajan Pro\">red</font><br>"
        "<p align=\"center\">mid &amp; <i>it</i><u>u</u></p><p align='right'>end</p><unknown>x</unknown>");
    EXPECT_EQ(tf->text(), "Bold red\nmid & itu\nend\nx");
    EXPECT_EQ(tf->numLines(), 4);
    EXPECT_EQ(tf->getTextFormat(0, 4).bold, true);
    EXPECT_EQ(tf->getTextFormat(4, 5).bold, false);
    rt::TextFormat red = tf->getTextFormat(5, 8);
    EXPECT_EQ(red.color, 0xFF0000u);
    EXPECT_EQ(red.size, 20.0);
    EXPECT_EQ(red.font, "Trajan Pro");
    EXPECT_EQ(tf->getTextFormat(9, 18).align, rt::TextFormatAlign::Center);
    EXPECT_EQ(tf->getTextFormat(15, 17).italic, true);
    EXPECT_EQ(tf->getTextFormat(17, 18).underline, true);
    EXPECT_EQ(tf->getTextFormat(19, 22).align, rt::TextFormatAlign::Right);
    // Written back and read again, the text and its formats survive.
    auto copy = field("");
    copy->setHtmlText(tf->htmlText());
    EXPECT_EQ(copy->text(), tf->text());
    EXPECT_EQ(copy->getTextFormat(5, 8).color, 0xFF0000u);
    EXPECT_EQ(copy->getTextFormat(9, 18).align, rt::TextFormatAlign::Center);
    // Broken markup is read as far as it goes.
    copy->setHtmlText("a < b <b>c");
    EXPECT_EQ(copy->text(), "a < b c");
}

TEST(TextInputTest, TypingObeysRestrictMaxCharsAndLineRule) {
    // No restrict value lets everything through, and a maxChars of 0 means no limit. A "^" turns
    // what follows into exclusions, so "a-z^q" leaves "ui" of "quiq". A backslash makes the hyphen
    // a plain character instead of a range, so "-5+" gives "-5".
    struct Case {
        std::optional<std::string> restrict;
        int maxChars;
        bool multiline;
        const char* typed;
        const char* expected;
    } cases[] = {
        {std::nullopt, 0, false, "Hi there", "Hi there"},
        {std::string("0-9"), 0, false, "a1b2c3", "123"},
        {std::string("A-Z a-z"), 0, false, "Ab 1-c", "Ab c"},
        {std::string("^0-9"), 0, false, "a1b2", "ab"},
        {std::string("a-z^q"), 0, false, "quiq", "ui"},
        {std::string("\\-0-9"), 0, false, "-5+", "-5"},
        {std::string(""), 0, false, "abc", ""},
        {std::nullopt, 3, false, "abcdef", "abc"},
        {std::nullopt, 0, false, "one\ntwo", "onetwo"},
        {std::nullopt, 0, true, "one\ntwo", "one\ntwo"},
    };
    for (auto& c : cases) {
        auto tf = field("");
        tf->setType(rt::TextFieldType::Input);
        tf->setRestrict(c.restrict);
        tf->setMaxChars(c.maxChars);
        tf->setMultiline(c.multiline);
        int changes = 0;
        tf->addEventListener(rt::Event::CHANGE, [&](rt::Event&) { ++changes; });
        tf->typeText(c.typed);
        EXPECT_EQ(tf->text(), c.expected) << c.typed;
        // One call to typeText sends one change event however many characters it brings, and none
        // when every character is refused.
        EXPECT_EQ(changes, std::string(c.expected).empty() ? 0 : 1) << c.typed;
    }
}

TEST(TextInputTest, EditingKeysMoveTheCaretAndDelete) {
    auto tf = field("");
    tf->setType(rt::TextFieldType::Input);
    tf->setMaxChars(5);
    tf->typeText("abcd");
    // The caret stands at 4 after typing, so LEFT puts it at 3, just behind the "c".
    tf->handleKey(rt::Keyboard::LEFT, false);
    tf->handleKey(rt::Keyboard::BACKSPACE, false);  // removes "c"
    EXPECT_EQ(tf->text(), "abd");
    EXPECT_EQ(tf->caretIndex(), 2);
    tf->handleKey(rt::Keyboard::HOME, false);
    tf->handleKey(rt::Keyboard::DELETE, false);  // removes "a"
    EXPECT_EQ(tf->text(), "bd");
    // The second argument extends the selection from the caret, which DELETE left at 0.
    tf->handleKey(rt::Keyboard::END, true);  // selects "bd"
    // The selected characters give their room back before the limit is applied. Five of the six
    // typed characters fit; counting "bd" as well would leave room for three.
    tf->typeText("xyz123");                  // replaces the selection, up to maxChars
    EXPECT_EQ(tf->text(), "xyz12");
    // Brings the text down to four of five characters, so that the line break is refused by the
    // single-line rule and not by the length limit.
    tf->handleKey(rt::Keyboard::BACKSPACE, false);
    tf->handleKey(rt::Keyboard::ENTER, false);  // single line: no break
    EXPECT_EQ(tf->text(), "xyz1");
    // A dynamic field ignores editing keys.
    auto dyn = field("keep");
    // The false result tells the caller that the field did not use the key.
    EXPECT_FALSE(dyn->handleKey(rt::Keyboard::BACKSPACE, false));
    EXPECT_EQ(dyn->text(), "keep");
}

TEST(TextInputTest, PasswordFieldsShowStarsButKeepTheText) {
    auto plain = field("secret"), hidden = field("secret");
    hidden->setDisplayAsPassword(true);
    EXPECT_EQ(hidden->text(), "secret");
    // Six characters must measure as six stars in the same format, so the width comes from what is
    // shown and not from the stored text.
    EXPECT_NEAR(hidden->textWidth(), field("******")->textWidth(), 0.01);
    EXPECT_NE(hidden->textWidth(), plain->textWidth());
}

class TextRenderTest : public ::testing::Test {
protected:
    rt::test::TestRuntime runtime;

    // Draws one field on a white ground without needing a stage. The field's own position is
    // passed as the matrix, so pixel coordinates in the result match its x and y.
    std::unique_ptr<rt::BitmapData> draw(const rt::TextFieldPtr& tf, int w, int h) {
        auto out = std::make_unique<rt::BitmapData>(w, h, false, 0xFFFFFFFF);
        rt::Renderer::drawObject(*tf, *out, rt::Matrix::translation(tf->x(), tf->y()));
        return out;
    }
    // Counts the pixels in the rectangle that satisfy the test; the right and bottom edges are
    // excluded. The test is a plain function pointer, so only lambdas without captures can be
    // passed.
    static int countColored(const rt::BitmapData& b, rt::Rectangle r, bool (*pred)(uint32_t)) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < r.bottom(); ++y)
            for (int x = static_cast<int>(r.x); x < r.right(); ++x) n += pred(b.getPixel(x, y));
        return n;
    }
};

TEST_F(TextRenderTest, TextIsDrawnInItsColourInsideTheBoxOnly) {
    auto tf = rt::TextField::create();
    tf->setDefaultTextFormat(rt::TextFormat("Arial", 30, 0xFF0000, true));
    tf->setText("WWWWWWWWWWWWWWWW");  // far wider than the box
    tf->setX(10);
    tf->setY(10);
    tf->setWidth(100);
    tf->setHeight(40);
    tf->setBackground(true);
    tf->setBackgroundColor(0x0000FF);
    auto pic = draw(tf, 200, 80);
    const rt::BitmapData& p = *pic;
    // Letter edges blend red into the blue background, so thresholds pick out the nearly pure red
    // pixels. Blue is compared exactly, which counts only untouched background.
    auto red = [](uint32_t c) {
        return ((c >> 16) & 0xff) > 180 && ((c >> 8) & 0xff) < 80 && (c & 0xff) < 80;
    };
    auto blue = [](uint32_t c) { return c == 0x0000FF; };
    EXPECT_GT(countColored(p, {12, 12, 96, 36}, red), 200);
    EXPECT_GT(countColored(p, {10, 10, 100, 40}, blue), 500);
    EXPECT_EQ(p.getPixel(5, 5), 0xFFFFFFu);
    // Clipped at the box: nothing red or blue to its right.
    EXPECT_EQ(countColored(p, {111, 0, 89, 80}, red) + countColored(p, {111, 0, 89, 80}, blue), 0);
}

TEST_F(TextRenderTest, AlignmentPlacesTheLineInTheBox) {
    // Scans column by column from the left, so the first dark pixel found gives the left edge of
    // the letters; -1 means no dark pixel.
    auto inkLeft = [&](rt::TextFormatAlign a) {
        auto tf = rt::TextField::create();
        rt::TextFormat f("Arial", 20, 0x000000);
        f.align = a;
        tf->setDefaultTextFormat(f);
        tf->setWidth(300);
        tf->setHeight(40);
        tf->setText("Hi");
        auto pic = draw(tf, 300, 40);
        for (int x = 0; x < 300; ++x)
            for (int y = 0; y < 40; ++y)
                if ((pic->getPixel(x, y) & 0xff) < 128) return x;
        return -1;
    };
    int left = inkLeft(rt::TextFormatAlign::Left), centre = inkLeft(rt::TextFormatAlign::Center),
        right = inkLeft(rt::TextFormatAlign::Right);
    EXPECT_LT(left, 8);
    // The line is taken to be about 20 pixels wide, so when centred in 300 it starts near 150 - 10
    // = 140.
    EXPECT_NEAR(centre, 150 - 10, 12);
    EXPECT_GT(right, 300 - 40);
}

TEST_F(TextRenderTest, TheCaretTakesTheTextsColour) {
    auto stage = rt::Stage::create(200, 60);
    runtime.setStage(stage);
    auto tf = rt::TextField::create();
    tf->setType(rt::TextFieldType::Input);
    tf->setDefaultTextFormat(rt::TextFormat("Arial", 20, 0xFFF3C4));
    tf->setWidth(150);
    tf->setHeight(40);
    tf->setBackground(true);
    tf->setBackgroundColor(0x202020);
    stage->addChild(tf);
    // The text colour has red 255 and green 243 and passes; the background has 32 in both and
    // fails. Blue is left out because the text's 196 would miss the same limit.
    auto light = [](uint32_t c) { return ((c >> 16) & 0xff) > 200 && ((c >> 8) & 0xff) > 200; };
    // An empty field: whatever light shows is the caret.
    EXPECT_EQ(countColored(*draw(tf, 150, 40), {0, 0, 150, 40}, light), 0) << "no caret without focus";
    stage->setFocus(tf);
    EXPECT_GT(countColored(*draw(tf, 150, 40), {0, 0, 150, 40}, light), 10) << "a caret seen on a dark field";
    // Detaches the local stage from the runtime, which belongs to the fixture and outlives this
    // test body.
    runtime.setStage(nullptr);
}

// A text without a box of its own redraws only about its letters, where they were and are; the
// frame after each change is what a fresh renderer draws of it.
TEST_F(TextRenderTest, AChangedTextRedrawsWhereItsLettersWereAndAre) {
    auto stage = rt::Stage::create(240, 80);
    runtime.setStage(stage);
    auto ground = std::make_shared<rt::BitmapData>(240, 80, false, 0);
    // A pattern in which neighbouring pixels differ, so a patch left stale or redrawn out of place
    // shows up in the comparison. The factor is at most 250, and 250 * 0x010203 stays below
    // 0x1000000, so the opaque alpha is never disturbed.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 240; ++x) ground->setPixel32(x, y, 0xFF000000u | ((x * 37 + y * 91) % 251) * 0x010203u);
    stage->addChild(std::make_shared<rt::Bitmap>(ground));
    // This box ends at x 100 and the clock's starts at 98, so the two overlap and redrawing one
    // must leave the other intact.
    auto neighbour = field("Find 3", 20);
    neighbour->setWidth(100);
    neighbour->setHeight(30);
    neighbour->setY(20);
    stage->addChild(neighbour);
    auto clock = rt::TextField::create();  // as the play screens set their clock up
    rt::TextFormat f("Cooper Black", 26, 0xFFF4D0);
    f.align = rt::TextFormatAlign::Center;
    clock->setDefaultTextFormat(f);
    clock->setMultiline(true);
    clock->setWordWrap(true);
    clock->setWidth(150);
    clock->setHeight(44);
    clock->setX(98);
    // The half pixel makes letters cover some pixels only partly, and the redrawn regions have to
    // take those in too.
    clock->setY(14.5);
    clock->setText("3:00");
    stage->addChild(clock);
    rt::BitmapData frame(240, 80, false, 0);
    rt::Renderer renderer;
    // Fills the frame for the first time. Later passes must use this same renderer and frame,
    // since they redraw only what changed and rely on the rest still being there.
    renderer.render(*stage, frame);
    auto inBox = [](const std::vector<rt::Rectangle>& regions, double x, double y) {
        for (const auto& r : regions)
            if (r.contains(x, y)) return true;
        return false;
    };
    // The changes build on one another and must run in this order: removing the background needs
    // the one set before it, and the last entry relies on the border still being on.
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool wholeBox;  // the box's corner is redrawn too
    } changes[] = {
        {"the next second", [&] { clock->setText("2:59"); }, false},
        {"a wider string", [&] { clock->setText("11:11"); }, false},
        {"a narrower one", [&] { clock->setText("1"); }, false},
        {"nothing", [&] { clock->setText(""); }, false},
        {"letters", [&] { clock->setText("Score: 9"); }, false},
        {"half a pixel along", [&] { clock->setX(98.5); }, false},
        {"another colour", [&] { clock->setTextColor(0x30C0FF); }, false},
        {"a background", [&] { clock->setBackground(true); }, true},
        {"no background", [&] { clock->setBackground(false); }, true},
        {"a border", [&] { clock->setBorder(true); }, true},
        {"the next second, bordered", [&] { clock->setText("0:01"); }, true},
    };
    for (const auto& c : changes) {
        c.apply();
        auto regions = renderer.render(*stage, frame);
        // The probe lies 1.5 pixels inside the bottom left corner of the 150 by 44 box, away from
        // the centred letters. A region reaches it only when the whole box is redrawn.
        EXPECT_EQ(inBox(regions, clock->x() + 1.5, clock->y() + 42.5), c.wholeBox) << c.what;
        rt::BitmapData fresh(240, 80, false, 0);
        // A new renderer has no earlier frame to build on, so it draws the whole stage and serves
        // as the reference.
        rt::Renderer().render(*stage, fresh);
        int differ = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 240; ++x) differ += frame.getPixel32(x, y) != fresh.getPixel32(x, y);
        EXPECT_EQ(differ, 0) << c.what << ": pixels unlike a fresh drawing";
    }
    runtime.setStage(nullptr);
}

}  // namespace
