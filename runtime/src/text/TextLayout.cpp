// Pango layout of styled text: paragraphs, lines, alignment, drawing and hit testing.
#include "text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "rt/text/Fonts.h"
#include "text/PangoShared.h"

namespace rt {
namespace {

// Lays out styled text with one PangoLayout per paragraph and answers questions about lines,
// carets, hits and ink in pixels of the text box. layout() first tries reshape(), which shapes a
// short-cut result from a run kept earlier; failing that, layoutWhole() builds the paragraphs and
// keep() stores their run if it is simple enough. A reshaped text has glyphs but no Pango lines,
// so caret and hit queries call needLines() first, which makes the whole layout from the saved
// text. Formats must be resolved, since their fields are read without a check.
PangoFontDescription* describe(const TextFormat& f) {
    FontFace face = Fonts::resolve(*f.font);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, face.family.c_str());
    // An absolute size is in device units, not points. Sizes below 1 count as 1.
    pango_font_description_set_absolute_size(d, std::max(1.0, *f.size) * PANGO_SCALE);
    pango_font_description_set_weight(d, (*f.bold || face.bold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, *f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    if (face.smallCaps) pango_font_description_set_variant(d, PANGO_VARIANT_SMALL_CAPS);
    return d;
}

// The range is in bytes of the paragraph's UTF-8, not in characters. The list takes ownership of
// the attributes put into it.
void addRunAttributes(PangoAttrList* attrs, const TextFormat& f, guint start, guint end) {
    auto put = [&](PangoAttribute* a) {
        a->start_index = start;
        a->end_index = end;
        pango_attr_list_insert(attrs, a);
    };
    PangoFontDescription* d = describe(f);
    put(pango_attr_font_desc_new(d));
    pango_font_description_free(d);
    uint32_t c = *f.color;
    // Pango's colour channels have 16 bits: 0xFF * 257 is 65535, the full value.
    put(pango_attr_foreground_new(static_cast<guint16>(((c >> 16) & 0xff) * 257),
                                  static_cast<guint16>(((c >> 8) & 0xff) * 257),
                                  static_cast<guint16>((c & 0xff) * 257)));
    if (*f.underline) put(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (*f.letterSpacing != 0)
        put(pango_attr_letter_spacing_new(static_cast<int>(*f.letterSpacing * PANGO_SCALE)));
}

// Where a line of `width` starts in a box of `boxWidth` under its alignment (never left of the
// box), less Pango's own offset of its logical extents (`pangoX`, in Pango units).
double alignedX(TextFormatAlign align, double boxWidth, double width, int pangoX) {
    // In a box of 100, a line of 60 starts at 20 when centred and at 40 when right-aligned. A line
    // of 120 would start at -10 or -20 and is held at 0. Justified lines start at the left, as
    // Pango does the stretching.
    double offset = 0;
    switch (align) {
        case TextFormatAlign::Center:
            offset = (boxWidth - width) / 2;
            break;
        case TextFormatAlign::Right:
            offset = boxWidth - width;
            break;
        default:
            break;
    }
    return std::max(0.0, offset) - pangoX / double(PANGO_SCALE);
}

// A line's ink (Pango's, from its origin on the baseline) in the text box.
Rectangle inkIn(const PangoRectangle& ink, const TextLayout::Line& line) {
    // A line of nothing but spaces has no ink.
    if (ink.width <= 0 || ink.height <= 0) return {};
    return {line.x + ink.x / double(PANGO_SCALE), line.baseline + ink.y / double(PANGO_SCALE),
            ink.width / double(PANGO_SCALE), ink.height / double(PANGO_SCALE)};
}

}  // namespace

Rectangle TextLayout::inkBounds() const {
    Rectangle r;
    for (const Line& l : lines_) r = r.unite(l.ink);
    return r;
}

TextLayout::~TextLayout() {
    clear();
    dropKept();
}

// Frees the current result but not the kept run, which serves later calls. Lines point into the
// layouts of their paragraphs, so both go together.
void TextLayout::clear() {
    for (auto& p : paragraphs_)
        if (p.layout) g_object_unref(p.layout);
    paragraphs_.clear();
    lines_.clear();
    textWidth_ = textHeight_ = 0;
    if (glyphs_) pango_glyph_string_free(glyphs_);
    glyphs_ = nullptr;
}

// The remembered font picks belong to the kept run's font and are reset with it.
void TextLayout::dropKept() {
    if (kept_.item) pango_item_free(kept_.item);
    if (kept_.fontset) g_object_unref(kept_.fontset);
    kept_ = Kept{};
}

void TextLayout::layout(const StyledText& text, const TextFormat& emptyFormat, double boxWidth, bool wordWrap,
                        bool password) {
    // When this returns false, the previous result is still in place and the whole layout replaces
    // it.
    if (reshape(text, boxWidth, wordWrap, password)) return;
    layoutWhole(text, emptyFormat, boxWidth, wordWrap, password);
    keep(text, boxWidth, wordWrap, password);
}

// Remembers the run of a text that came out as one line, one run and one format. Any other text
// returns early and leaves an earlier kept run in place, so it can still serve when a simple text
// comes back.
void TextLayout::keep(const StyledText& text, double boxWidth, bool wordWrap, bool password) {
    const TextFormat* f = text.singleFormat();
    PangoLayoutLine* line = lines_.size() == 1 ? lines_[0].pango : nullptr;
    if (!reshaping_ || password || !f || !line || !line->runs || line->runs->next) return;
    const PangoItem* item = static_cast<PangoGlyphItem*>(line->runs->data)->item;
    // Underlines, letter spacing and synthesized small capitals are drawn or itemized by the
    // layout itself; a run Pango put right to left is not one that ASCII text would make.
    if (*f->underline || *f->letterSpacing != 0 || item->offset != 0 || item->num_chars != text.length() ||
        item->analysis.level != 0 || Fonts::resolve(*f->font).smallCaps)
        return;
    bool same = kept_.item && kept_.item->analysis.font == item->analysis.font &&
                kept_.item->analysis.script == item->analysis.script &&
                kept_.item->analysis.language == item->analysis.language && kept_.format == *f &&
                kept_.boxWidth == boxWidth && kept_.wordWrap == wordWrap && kept_.fonts == pangoFontSerial();
    if (same) return;  // what it found of the font's characters still holds
    dropKept();
    // The item belongs to the layout, which the next clear() releases, so a copy is kept.
    kept_.item = pango_item_copy(const_cast<PangoItem*>(item));
    kept_.format = *f;
    kept_.boxWidth = boxWidth;
    kept_.wordWrap = wordWrap;
    kept_.fonts = pangoFontSerial();
}

// Tells whether itemizing would give this character the font of the kept run. The answer is stored
// per character: 0 is not asked yet, 1 is the kept font, 2 is another or none. The character must
// be printable ASCII, as it indexes the array: 'A' is entry 0x41 - 0x20 = 33.
bool TextLayout::picksKeptFont(char32_t c) {
    uint8_t& pick = kept_.picks[c - 0x20];
    if (pick == 0) {
        // Loaded for the first character asked about and reused until the kept run is dropped.
        if (!kept_.fontset) {
            // The description itemizing uses: the context's, under the layout's and the run's own.
            PangoFontDescription* d = pango_font_description_copy(pango_context_get_font_description(pangoContext()));
            PangoFontDescription* own = describe(kept_.format);
            pango_font_description_merge(d, own, TRUE);
            kept_.fontset = pango_context_load_fontset(pangoContext(), d, kept_.item->analysis.language);
            pango_font_description_free(own);
            pango_font_description_free(d);
        }
        PangoFont* font = kept_.fontset ? pango_fontset_get_font(kept_.fontset, c) : nullptr;
        pick = font && font == kept_.item->analysis.font ? 1 : 2;
        // The fontset hands out a reference of its own, also when the font is the kept one.
        if (font) g_object_unref(font);
    }
    return pick == 1;
}

// Shapes the text directly with the kept run's font and script, without building a PangoLayout. It
// returns false for whatever it cannot prove to give the same single run, and changes the current
// result just when it succeeds.
bool TextLayout::reshape(const StyledText& text, double boxWidth, bool wordWrap, bool password) {
    if (!reshaping_ || !kept_.item || password || wordWrap != kept_.wordWrap || kept_.fonts != pangoFontSerial())
        return false;
    // Without wrapping the box only places the line, which is worked out here.
    if (wordWrap && boxWidth != kept_.boxWidth) return false;
    const TextFormat* f = text.singleFormat();
    if (!f || !(*f == kept_.format)) return false;
    // Printable ASCII is left to right, Latin (its letters) or Common (the rest) and never emoji, so
    // itemizing makes one run of it when each character is one it gives the kept run's font and the
    // script comes out as the run's.
    const std::u32string& s = text.text();
    std::string utf8(s.size(), '\0');
    bool letters = false, graphic = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // The range check has to come first, because picksKeptFont() indexes an array with the
        // character.
        if (c < 0x20 || c > 0x7E || !picksKeptFont(c)) return false;
        // Setting bit 0x20 folds capitals onto small letters: 'A' 0x41 becomes 'a' 0x61.
        letters |= (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
        graphic |= c != ' ';
        utf8[i] = static_cast<char>(c);
    }
    const PangoAnalysis& a = kept_.item->analysis;
    PangoScript want = letters ? PANGO_SCRIPT_LATIN : PANGO_SCRIPT_COMMON;
    // Spaces alone are left to the whole layout. A text such as "123" is Common and cannot use a
    // run kept as Latin, nor the other way round.
    if (!graphic || a.script != want) return false;

    const int len = static_cast<int>(utf8.size());
    PangoGlyphString* glyphs = pango_glyph_string_new();
    // Rounds glyph positions as the context says, so that the widths agree with those of a whole
    // layout.
    pango_shape_with_flags(utf8.data(), len, utf8.data(), len, &kept_.item->analysis, glyphs,
                           pango_context_get_round_glyph_positions(pangoContext()) ? PANGO_SHAPE_ROUND_POSITIONS
                                                                                    : PANGO_SHAPE_NONE);
    PangoRectangle ink, logical;
    pango_glyph_string_extents(glyphs, a.font, &ink, &logical);
    // A line that would not fit is broken by the whole layout (a pixel to spare, well clear of the
    // line breaker's own comparison).
    if (wordWrap && boxWidth > 0 && logical.width + PANGO_SCALE > static_cast<int>(boxWidth * PANGO_SCALE)) {
        pango_glyph_string_free(glyphs);
        return false;
    }
    // The old glyphs are freed here, so the new ones may be stored just after this.
    clear();
    glyphs_ = glyphs;
    // The text and box are saved for needLines(), which may be called after the caller's text has
    // changed.
    reshapedText_ = s;
    reshapedBox_ = boxWidth;
    // One line of one run: its extents are the glyphs', its top the layout's, its baseline the
    // run's ascent below it.
    Line line;
    line.length = text.length();
    line.height = logical.height / double(PANGO_SCALE);
    // The logical top is measured from the baseline and is negative above it: -11 puts the
    // baseline 11 below the line's top.
    line.baseline = -logical.y / double(PANGO_SCALE);
    line.width = logical.width / double(PANGO_SCALE);
    line.x = alignedX(*f->align, boxWidth, line.width, logical.x);
    line.ink = inkIn(ink, line);
    textWidth_ = line.width;
    textHeight_ = line.top + line.height;
    lines_.push_back(line);
    return true;
}

// Replaces a reshaped result by the whole layout of the same text. That clears glyphs_, so further
// calls return at once. References to lines taken before this call are invalid after it.
void TextLayout::needLines() {
    if (!glyphs_) return;
    StyledText text;
    text.replace(0, 0, reshapedText_, kept_.format);
    // The password flag is false because reshape() refuses password texts.
    layoutWhole(text, kept_.format, reshapedBox_, kept_.wordWrap, false);
}

// Each turn of the loop lays out one paragraph, up to a line break or the end. "a\n" makes two
// paragraphs, the second empty, and an empty text makes one, so there is a line for the caret to
// stand on.
void TextLayout::layoutWhole(const StyledText& text, const TextFormat& emptyFormat, double boxWidth,
                             bool wordWrap, bool password) {
    clear();
    const std::u32string& s = text.text();
    const int n = text.length();
    double top = 0;
    int start = 0;
    for (;;) {
        int end = start;
        while (end < n && s[end] != U'\n') ++end;
        Paragraph para;
        para.start = start;
        std::string utf8;
        for (int i = start; i < end; ++i) {
            // Records the byte at which each character starts, with the end of the text as a last
            // entry: "aéb" gives 0, 1, 3, 4.
            para.bytes.push_back(static_cast<int>(utf8.size()));
            // One asterisk per character keeps indices the same as in the real text.
            char32_t c = password ? U'*' : s[i];
            utf8 += u32ToUtf8(std::u32string_view(&c, 1));
        }
        para.bytes.push_back(static_cast<int>(utf8.size()));

        // A paragraph takes its alignment and leading from its first character; an empty one
        // from the line break before it.
        TextFormat pf = start < end ? text.formatAt(start)
                        : start > 0 ? text.formatAt(start - 1)
                                    : emptyFormat;
        PangoLayout* l = pango_layout_new(pangoContext());
        para.layout = l;
        PangoFontDescription* d = describe(pf);
        pango_layout_set_font_description(l, d);
        pango_font_description_free(d);
        pango_layout_set_text(l, utf8.data(), static_cast<int>(utf8.size()));
        PangoAttrList* attrs = pango_attr_list_new();
        // Neighbouring characters of equal format are joined into one run of attributes.
        for (int i = start; i < end;) {
            int j = i + 1;
            while (j < end && text.formatAt(j) == text.formatAt(i)) ++j;
            addRunAttributes(attrs, text.formatAt(i), para.bytes[i - start], para.bytes[j - start]);
            i = j;
        }
        pango_layout_set_attributes(l, attrs);
        pango_attr_list_unref(attrs);
        if (wordWrap && boxWidth > 0) {
            // Pango gets a width just for wrapping and justifying; centred and right-aligned lines
            // are placed by alignedX().
            pango_layout_set_width(l, static_cast<int>(boxWidth * PANGO_SCALE));
            pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_justify(l, *pf.align == TextFormatAlign::Justify);
        }
        double leading = *pf.leading;
        pango_layout_set_spacing(l, static_cast<int>(leading * PANGO_SCALE));

        const int paraIndex = static_cast<int>(paragraphs_.size());
        paragraphs_.push_back(std::move(para));
        // para was moved from, so the stored paragraph is used. The reference holds because no
        // paragraph is added while its lines are read.
        const Paragraph& p = paragraphs_.back();
        PangoLayoutIter* it = pango_layout_get_iter(l);
        do {
            // The line is owned by the layout and not referenced here, so the pointer is valid
            // until clear() releases that layout.
            PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(it);
            PangoRectangle logical, own, ink;
            // The iterator measures from the top of the paragraph, which places the line
            // vertically; the line's own extents are relative to its start on the baseline and
            // give its width and ink.
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            pango_layout_line_get_extents(pl, &ink, &own);
            Line line;
            line.paragraph = paraIndex;
            line.pango = pl;
            line.start = start + byteToChar(p, pl->start_index);
            // The line break is not part of the paragraph's text, so it does not count in the
            // length.
            line.length = start + byteToChar(p, pl->start_index + pl->length) - line.start;
            line.top = top + logical.y / double(PANGO_SCALE);
            line.height = logical.height / double(PANGO_SCALE);
            line.baseline = top + pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
            line.width = own.width / double(PANGO_SCALE);
            line.x = alignedX(*pf.align, boxWidth, line.width, own.x);
            line.ink = inkIn(ink, line);
            textWidth_ = std::max(textWidth_, line.width);
            // Ends with the last line, so the leading after it is not included.
            textHeight_ = line.top + line.height;
            lines_.push_back(line);
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);

        PangoRectangle all;
        pango_layout_get_extents(l, nullptr, &all);
        // Pango's spacing lies between the lines of one paragraph, so the leading between
        // paragraphs is added here: a height of 30 with a leading of 2 puts the next one 32 lower.
        top += all.height / double(PANGO_SCALE) + leading;
        if (end >= n) break;
        start = end + 1;
    }
    // An empty text measures zero high, though its line stays for the caret.
    if (n == 0) textHeight_ = 0;
}

// A byte inside a character goes to the next one: with starts 0, 1, 3, 4, both byte 2 and byte 3
// give character 2.
int TextLayout::byteToChar(const Paragraph& p, int byte) const {
    auto it = std::lower_bound(p.bytes.begin(), p.bytes.end(), byte);
    return static_cast<int>(it - p.bytes.begin());
}

// At a wrap, the index after a line's last character belongs to the next line; at the end of a
// paragraph it stays on the line. In "ab\ncd", index 2 is on the first line and 3 on the second.
// An index past the text gives the last line, and no lines give -1.
int TextLayout::lineOf(int index) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        bool last = i + 1 == lines_.size() || lines_[i + 1].paragraph != l.paragraph;
        if (index < l.start + l.length || (index == l.start + l.length && last)) return static_cast<int>(i);
    }
    return lines_.empty() ? -1 : static_cast<int>(lines_.size()) - 1;
}

// The caller makes the lines first (`needLines`): `line` is one of them.
double TextLayout::lineX(const Line& line, int index) {
    const Paragraph& p = paragraphs_[line.paragraph];
    // The last entry of bytes is the end of the paragraph, so a caret after its last character has
    // an offset too.
    int local = std::clamp(index - p.start, 0, static_cast<int>(p.bytes.size()) - 1);
    int x = 0;
    pango_layout_line_index_to_x(line.pango, p.bytes[local], 0, &x);
    return line.x + x / double(PANGO_SCALE);
}

Rectangle TextLayout::caretRect(int index) {
    // Lines first: making them anew would leave a line taken before them pointing at the old ones.
    needLines();
    int li = lineOf(index);
    if (li < 0) return {};
    const Line& l = lines_[li];
    return {lineX(l, index), l.top, 1, l.height};
}

// Points above or below the text go to the first or last line.
int TextLayout::indexAt(double x, double y) {
    if (lines_.empty()) return 0;
    needLines();
    size_t li = 0;
    while (li + 1 < lines_.size() && y >= lines_[li + 1].top) ++li;
    const Line& l = lines_[li];
    const Paragraph& p = paragraphs_[l.paragraph];
    int byte = 0, trailing = 0;
    pango_layout_line_x_to_index(l.pango, static_cast<int>((x - l.x) * PANGO_SCALE), &byte, &trailing);
    // trailing is set when the point is on the far half of the character, and the caret then goes
    // after it: on the "b" of "ab" the index is 1 or 2.
    int index = p.start + byteToChar(p, byte) + (trailing > 0 ? 1 : 0);
    // Keeps the caret on the line that was hit.
    return std::clamp(index, l.start, l.start + l.length);
}

void TextLayout::draw(cairo_t* cr, double ox, double oy, int selBegin, int selEnd, int caret,
                      uint32_t caretColor) {
    // A reshaped text without selection or caret is drawn from its glyphs; otherwise the positions
    // need Pango's lines.
    if (glyphs_ && selBegin >= selEnd && caret < 0) {
        // What Pango's renderer does with the run: its foreground colour (c * 257 / 65535 is
        // c / 255), the glyphs from the line's origin.
        const Line& l = lines_[0];
        uint32_t c = *kept_.format.color;
        cairo_save(cr);
        cairo_set_source_rgb(cr, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0);
        cairo_move_to(cr, ox + l.x, oy + l.baseline);
        pango_cairo_show_glyph_string(cr, kept_.item->analysis.font, glyphs_);
        cairo_restore(cr);
        return;
    }
    needLines();
    for (const Line& l : lines_) {
        // The part of the selection on this line; b >= e means it does not touch the line.
        int b = std::max(selBegin, l.start), e = std::min(selEnd, l.start + l.length);
        if (b < e) {
            double x0 = lineX(l, b), x1 = lineX(l, e);
            cairo_set_source_rgba(cr, 0.2, 0.4, 0.9, 0.45);
            // Drawn before the line so that the letters lie over it; x0 may be to the right of x1
            // in right-to-left text.
            cairo_rectangle(cr, ox + std::min(x0, x1), oy + l.top, std::fabs(x1 - x0), l.height);
            cairo_fill(cr);
        }
        cairo_move_to(cr, ox + l.x, oy + l.baseline);
        // The letters take their colour from the foreground attributes, not from the source colour
        // set for the selection.
        pango_cairo_show_layout_line(cr, l.pango);
    }
    if (caret >= 0) {
        Rectangle r = caretRect(caret);
        cairo_set_source_rgb(cr, ((caretColor >> 16) & 0xFF) / 255.0, ((caretColor >> 8) & 0xFF) / 255.0,
                             (caretColor & 0xFF) / 255.0);
        cairo_rectangle(cr, ox + std::floor(r.x), oy + r.y, 1, r.height);
        cairo_fill(cr);
    }
}

}  // namespace rt
