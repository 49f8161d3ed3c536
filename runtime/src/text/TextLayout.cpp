// Pango layout of styled text: paragraphs, lines, alignment, drawing and hit testing.
#include "text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "rt/text/Fonts.h"
#include "text/PangoShared.h"

namespace rt {
namespace {

PangoFontDescription* describe(const TextFormat& f) {
    FontFace face = Fonts::resolve(*f.font);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, face.family.c_str());
    pango_font_description_set_absolute_size(d, std::max(1.0, *f.size) * PANGO_SCALE);
    pango_font_description_set_weight(d, (*f.bold || face.bold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, *f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    if (face.smallCaps) pango_font_description_set_variant(d, PANGO_VARIANT_SMALL_CAPS);
    return d;
}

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
    put(pango_attr_foreground_new(static_cast<guint16>(((c >> 16) & 0xff) * 257),
                                  static_cast<guint16>(((c >> 8) & 0xff) * 257),
                                  static_cast<guint16>((c & 0xff) * 257)));
    if (*f.underline) put(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (*f.letterSpacing != 0)
        put(pango_attr_letter_spacing_new(static_cast<int>(*f.letterSpacing * PANGO_SCALE)));
}

}  // namespace

TextLayout::~TextLayout() { clear(); }

void TextLayout::clear() {
    for (auto& p : paragraphs_)
        if (p.layout) g_object_unref(p.layout);
    paragraphs_.clear();
    lines_.clear();
    textWidth_ = textHeight_ = 0;
}

void TextLayout::layout(const StyledText& text, const TextFormat& emptyFormat, double boxWidth, bool wordWrap,
                        bool password) {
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
            para.bytes.push_back(static_cast<int>(utf8.size()));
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
        for (int i = start; i < end;) {
            int j = i + 1;
            while (j < end && text.formatAt(j) == text.formatAt(i)) ++j;
            addRunAttributes(attrs, text.formatAt(i), para.bytes[i - start], para.bytes[j - start]);
            i = j;
        }
        pango_layout_set_attributes(l, attrs);
        pango_attr_list_unref(attrs);
        if (wordWrap && boxWidth > 0) {
            pango_layout_set_width(l, static_cast<int>(boxWidth * PANGO_SCALE));
            pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_justify(l, *pf.align == TextFormatAlign::Justify);
        }
        double leading = *pf.leading;
        pango_layout_set_spacing(l, static_cast<int>(leading * PANGO_SCALE));

        const int paraIndex = static_cast<int>(paragraphs_.size());
        paragraphs_.push_back(std::move(para));
        const Paragraph& p = paragraphs_.back();
        PangoLayoutIter* it = pango_layout_get_iter(l);
        do {
            PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(it);
            PangoRectangle logical, own;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            pango_layout_line_get_extents(pl, nullptr, &own);
            Line line;
            line.paragraph = paraIndex;
            line.pango = pl;
            line.start = start + byteToChar(p, pl->start_index);
            line.length = start + byteToChar(p, pl->start_index + pl->length) - line.start;
            line.top = top + logical.y / double(PANGO_SCALE);
            line.height = logical.height / double(PANGO_SCALE);
            line.baseline = top + pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
            line.width = own.width / double(PANGO_SCALE);
            double offset = 0;
            switch (*pf.align) {
                case TextFormatAlign::Center:
                    offset = (boxWidth - line.width) / 2;
                    break;
                case TextFormatAlign::Right:
                    offset = boxWidth - line.width;
                    break;
                default:
                    break;
            }
            line.x = std::max(0.0, offset) - own.x / double(PANGO_SCALE);
            textWidth_ = std::max(textWidth_, line.width);
            textHeight_ = line.top + line.height;
            lines_.push_back(line);
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);

        PangoRectangle all;
        pango_layout_get_extents(l, nullptr, &all);
        top += all.height / double(PANGO_SCALE) + leading;
        if (end >= n) break;
        start = end + 1;
    }
    if (n == 0) textHeight_ = 0;
}

int TextLayout::byteToChar(const Paragraph& p, int byte) const {
    auto it = std::lower_bound(p.bytes.begin(), p.bytes.end(), byte);
    return static_cast<int>(it - p.bytes.begin());
}

int TextLayout::lineOf(int index) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        bool last = i + 1 == lines_.size() || lines_[i + 1].paragraph != l.paragraph;
        if (index < l.start + l.length || (index == l.start + l.length && last)) return static_cast<int>(i);
    }
    return lines_.empty() ? -1 : static_cast<int>(lines_.size()) - 1;
}

double TextLayout::lineX(const Line& line, int index) const {
    const Paragraph& p = paragraphs_[line.paragraph];
    int local = std::clamp(index - p.start, 0, static_cast<int>(p.bytes.size()) - 1);
    int x = 0;
    pango_layout_line_index_to_x(line.pango, p.bytes[local], 0, &x);
    return line.x + x / double(PANGO_SCALE);
}

Rectangle TextLayout::caretRect(int index) const {
    int li = lineOf(index);
    if (li < 0) return {};
    const Line& l = lines_[li];
    return {lineX(l, index), l.top, 1, l.height};
}

int TextLayout::indexAt(double x, double y) const {
    if (lines_.empty()) return 0;
    size_t li = 0;
    while (li + 1 < lines_.size() && y >= lines_[li + 1].top) ++li;
    const Line& l = lines_[li];
    const Paragraph& p = paragraphs_[l.paragraph];
    int byte = 0, trailing = 0;
    pango_layout_line_x_to_index(l.pango, static_cast<int>((x - l.x) * PANGO_SCALE), &byte, &trailing);
    int index = p.start + byteToChar(p, byte) + (trailing > 0 ? 1 : 0);
    return std::clamp(index, l.start, l.start + l.length);
}

void TextLayout::draw(cairo_t* cr, double ox, double oy, int selBegin, int selEnd, int caret,
                      uint32_t caretColor) const {
    for (const Line& l : lines_) {
        int b = std::max(selBegin, l.start), e = std::min(selEnd, l.start + l.length);
        if (b < e) {
            double x0 = lineX(l, b), x1 = lineX(l, e);
            cairo_set_source_rgba(cr, 0.2, 0.4, 0.9, 0.45);
            cairo_rectangle(cr, ox + std::min(x0, x1), oy + l.top, std::fabs(x1 - x0), l.height);
            cairo_fill(cr);
        }
        cairo_move_to(cr, ox + l.x, oy + l.baseline);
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
