// A text shaped again as its last layout's single run must measure, hit-test and draw exactly as
// Pango's whole layout of the same string does, and the shortcut must refuse what it cannot match.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <vector>

#include "text/StyledText.h"
#include "text/TextLayout.h"

namespace {

struct Field {
    const char* font;
    double size;
    rt::TextFormatAlign align;
    double box;
    bool wrap;
};

rt::TextFormat formatOf(const Field& f) {
    rt::TextFormat t(f.font, f.size, 0xF4D03A);
    t.align = f.align;
    return t.resolved();
}

void layOut(rt::TextLayout& l, const Field& f, const std::string& utf8) {
    rt::StyledText text;
    text.replace(0, 0, rt::utf8ToU32(utf8), formatOf(f));
    l.layout(text, formatOf(f), f.box, f.wrap, false);
}

// Drawn at a fractional place on a coloured ground, as a field lies on a screen.
std::vector<uint8_t> pixels(rt::TextLayout& l) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 60);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.2);
    cairo_paint(cr);
    cairo_translate(cr, 3.25, 1.5);
    l.draw(cr, 2, 2);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const uint8_t* d = cairo_image_surface_get_data(s);
    std::vector<uint8_t> out(d, d + static_cast<size_t>(cairo_image_surface_get_stride(s)) * 60);
    cairo_surface_destroy(s);
    return out;
}

void expectSameLines(rt::TextLayout& fast, rt::TextLayout& whole, const std::string& what) {
    EXPECT_EQ(fast.textWidth(), whole.textWidth()) << what;
    EXPECT_EQ(fast.textHeight(), whole.textHeight()) << what;
    ASSERT_EQ(fast.numLines(), whole.numLines()) << what;
    for (int i = 0; i < fast.numLines(); ++i) {
        const auto &a = fast.lines()[i], &b = whole.lines()[i];
        EXPECT_EQ(a.start, b.start) << what;
        EXPECT_EQ(a.length, b.length) << what;
        EXPECT_EQ(a.x, b.x) << what;
        EXPECT_EQ(a.top, b.top) << what;
        EXPECT_EQ(a.height, b.height) << what;
        EXPECT_EQ(a.baseline, b.baseline) << what;
        EXPECT_EQ(a.width, b.width) << what;
        EXPECT_EQ(a.ink.x, b.ink.x) << what;
        EXPECT_EQ(a.ink.y, b.ink.y) << what;
        EXPECT_EQ(a.ink.width, b.ink.width) << what;
        EXPECT_EQ(a.ink.height, b.ink.height) << what;
    }
}

TEST(TextReshapeTest, ANewStringInTheRunsFontMatchesTheWholeLayout) {
    const Field clock{"Cooper Black", 26, rt::TextFormatAlign::Center, 146, true};  // the play screens'
    const Field flat{"Cooper Black", 28, rt::TextFormatAlign::Left, 80, false};
    const Field right{"Arial", 22, rt::TextFormatAlign::Right, 200, false};
    const Field serif{"Times New Roman", 24, rt::TextFormatAlign::Center, 230, true};
    const Field wide{"Cooper Black", 26, rt::TextFormatAlign::Center, 230, true};
    const Field narrow{"Cooper Black", 26, rt::TextFormatAlign::Left, 60, true};
    const Field emoji{"Noto Color Emoji", 20, rt::TextFormatAlign::Left, 200, false};
    const Field caps{"Trajan Pro", 22, rt::TextFormatAlign::Left, 200, false};
    struct Case {
        Field field;
        const char* before;
        const char* after;
        bool reshaped;
    } cases[] = {
        {clock, "3:00", "2:59", true},
        {clock, "2:59", "1:11", true},
        {clock, "0:07", "10:00", true},
        {clock, "1:00", " 0:4 ", true},
        {flat, "04:59", "-2:-23", true},
        {right, "12", "1 234 567", true},
        {wide, "Score: 1200", "Score: 1350", true},
        {wide, "VAT", "AVATAR WAVE", true},  // kerning
        {serif, "Offer", "fifty office flights", true},  // ligatures
        {right, "Tf", "AV To fi", true},
        // Refused, and laid out whole.
        {clock, "2:59", "2:5\xE2\x82\xAC", false},  // not ASCII
        {emoji, "12", "1:2", false},                 // a colon the font lacks
        {clock, "\xE2\x98\x85\xE2\x98\x85", "12", false},  // the run was in a fallback font
        {clock, "3:00", "Go", false},                // Common to Latin script
        {clock, "Score 1", "12", false},             // Latin to Common
        {clock, "2:59", "", false},
        {clock, "2:59", "2:59\n1:00", false},
        {narrow, "1:00", "1:00 2:00 3:00", false},   // wraps
        {caps, "level", "Level", false},             // small capitals
    };
    rt::TextLayout nothing;
    const std::vector<uint8_t> ground = pixels(nothing);
    for (const auto& c : cases) {
        std::string what = std::string(c.before) + " -> " + c.after;
        rt::TextLayout fast, whole;
        whole.setReshaping(false);
        layOut(fast, c.field, c.before);
        layOut(fast, c.field, c.after);
        layOut(whole, c.field, c.after);
        EXPECT_EQ(fast.reshaped(), c.reshaped) << what;
        EXPECT_FALSE(whole.reshaped());
        expectSameLines(fast, whole, what);
        std::vector<uint8_t> a = pixels(fast), b = pixels(whole);
        EXPECT_TRUE(a == b) << what << ": the pixels differ";
        EXPECT_EQ(a == ground, *c.after == 0) << what << ": drawn or not";
        // Carets and hit tests (which give the reshaped text Pango's lines) agree too.
        int n = static_cast<int>(rt::utf8ToU32(c.after).size());
        for (int i = 0; i <= n; ++i) {
            rt::Rectangle p = fast.caretRect(i), q = whole.caretRect(i);
            EXPECT_EQ(p.x, q.x) << what << " caret " << i;
            EXPECT_EQ(p.y, q.y) << what << " caret " << i;
            EXPECT_EQ(p.height, q.height) << what << " caret " << i;
        }
        for (double x : {-3.0, 5.5, 17.0, 40.25, 90.0})
            EXPECT_EQ(fast.indexAt(x, 5), whole.indexAt(x, 5)) << what << " at " << x;
    }
}

TEST(TextReshapeTest, ReshapingFollowsTheTextsFormatAndBox) {
    const Field clock{"Cooper Black", 26, rt::TextFormatAlign::Center, 146, true};
    rt::TextLayout l;
    layOut(l, clock, "3:00");
    EXPECT_FALSE(l.reshaped());
    layOut(l, clock, "2:59");
    EXPECT_TRUE(l.reshaped());
    // Another size or another wrapping box is laid out whole, and is then what the next string
    // in it is shaped from.
    Field bigger = clock;
    bigger.size = 30;
    layOut(l, bigger, "2:58");
    EXPECT_FALSE(l.reshaped());
    layOut(l, bigger, "2:57");
    EXPECT_TRUE(l.reshaped());
    Field wider = bigger;
    wider.box = 200;
    layOut(l, wider, "2:56");
    EXPECT_FALSE(l.reshaped());
    // Without wrapping the box only places the line.
    Field plain = wider;
    plain.wrap = false;
    layOut(l, plain, "2:55");
    EXPECT_FALSE(l.reshaped());
    plain.box = 120;
    layOut(l, plain, "2:54");
    EXPECT_TRUE(l.reshaped());
    rt::TextLayout whole;
    whole.setReshaping(false);
    layOut(whole, plain, "2:54");
    expectSameLines(l, whole, "2:54 in a narrower box");
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(l.caretRect(i).x, whole.caretRect(i).x) << "caret " << i;
    // Two formats in one text are laid out whole.
    rt::StyledText mixed;
    mixed.replace(0, 0, U"2:53", formatOf(plain));
    rt::TextFormat red;
    red.color = 0xFF0000;
    mixed.applyFormat(0, 1, red);
    l.layout(mixed, formatOf(plain), plain.box, plain.wrap, false);
    EXPECT_FALSE(l.reshaped());
}

}  // namespace
