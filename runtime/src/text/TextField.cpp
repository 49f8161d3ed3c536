// Text field: storage, formats, autosize, drawing and the editing that input fields take.
#include "rt/text/TextField.h"

#include <algorithm>
#include <cmath>

#include "display/RenderContext.h"
#include "rt/core/Keyboard.h"
#include "rt/display/Stage.h"
#include "text/HtmlText.h"
#include "text/PangoShared.h"
#include "text/StyledText.h"
#include "text/TextLayout.h"

namespace rt {
namespace {

// Holds a field's text, formats, box and selection, and turns program calls, keys and pointer
// presses into edits and redraws. Changes that affect the layout go through changed(), which marks
// it stale, clamps the selection, fits the box under autosize and asks for a redraw. Measuring,
// hit testing and drawing call ensureLayout(), which lays the text out again when it is stale or
// fonts were added. Typed text is filtered in typeText(), then goes through edit() and is followed
// by a CHANGE event; text set by the program skips the filter and the event.
constexpr double kGutter = 2;

// Both "\r\n" and a lone "\r" become one "\n", the break that the layout splits paragraphs at:
// "a\r\nb\rc" gives "a\nb\nc".
std::u32string normaliseBreaks(std::u32string s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == U'\r') {
            out.push_back(U'\n');
            if (i + 1 < s.size() && s[i + 1] == U'\n') ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

void setRgb(cairo_t* cr, uint32_t c) {
    cairo_set_source_rgb(cr, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0);
}

}  // namespace

TextField::TextField() : text_(std::make_unique<StyledText>()), layout_(std::make_unique<TextLayout>()) {
    // Every field of the default format is set from here on, and merge() cannot unset one, so the
    // layout and textColor() may read the fields without a check.
    defaultFormat_ = TextFormat().resolved();
    bind(bindings());
    // The caret and the selection show only while the field has focus. The listeners live in this
    // object's own table, so they never outlive it.
    auto redraw = [this](Event& e) {
        if (e.target().get() == this) invalidate();
    };
    addEventListener("focusIn", listenerKey(this, "focusIn"), redraw);
    addEventListener("focusOut", listenerKey(this, "focusOut"), redraw);
}

TextField::~TextField() = default;

// The order matters: applyAutoSize() measures the text, so the layout must be marked stale before
// it, and the selection must fit a text that may have become shorter.
void TextField::changed() {
    layoutValid_ = false;
    clampSelection();
    applyAutoSize();
    invalidate();
}

// Works on a const field because the layout is a cache. The font serial is compared as well, since
// a newly registered font can change the shapes while the field itself is unchanged.
void TextField::ensureLayout() const {
    if (layoutValid_ && layoutFonts_ == pangoFontSerial()) return;
    layout_->layout(*text_, defaultFormat_, std::max(0.0, width_ - 2 * kGutter), wordWrap_, password_);
    layoutValid_ = true;
    layoutFonts_ = pangoFontSerial();
}

// With word wrap the width is the program's and just the height follows the text; without it both
// do. The gutter is added on both sides.
void TextField::applyAutoSize() {
    if (autoSize_ == TextFieldAutoSize::None) return;
    ensureLayout();
    double h = std::ceil(layout_->textHeight()) + 2 * kGutter;
    if (!wordWrap_) {
        double w = std::ceil(layout_->textWidth()) + 2 * kGutter;
        // The anchor edge stays where it was; x moves by the change in scaled width.
        double dw = (w - width_) * scaleX();
        if (autoSize_ == TextFieldAutoSize::Center) setX(x() - dw / 2);
        if (autoSize_ == TextFieldAutoSize::Right) setX(x() - dw);
        if (w != width_) {
            width_ = w;
            layoutValid_ = false;  // alignment depends on the box width
        }
    }
    height_ = h;
}

void TextField::clampSelection() {
    caret_ = std::clamp(caret_, 0, length());
    anchor_ = std::clamp(anchor_, 0, length());
}

std::string TextField::text() const { return u32ToUtf8(text_->text()); }

void TextField::setText(const std::string& utf8) {
    std::u32string s = normaliseBreaks(utf8ToU32(utf8));
    // Setting the same text again in the same format leaves the caret, the selection and the
    // layout alone. An empty text has no common format, so it goes on to the code below.
    if (s == text_->text() && text_->commonFormat(0, length()) == defaultFormat_) return;
    text_->replace(0, length(), s, defaultFormat_);
    caret_ = anchor_ = length();
    changed();
}

std::string TextField::htmlText() const { return HtmlText::write(*text_); }

void TextField::setHtmlText(const std::string& html) {
    // The default format is the base for whatever the markup leaves unsaid.
    HtmlText::parse(html, defaultFormat_, *text_);
    caret_ = anchor_ = length();
    changed();
}

void TextField::appendText(const std::string& utf8) { replaceText(length(), length(), utf8); }

// Unlike edit(), this does not put the caret behind the new text; changed() just clamps the caret
// and anchor if the text became shorter.
void TextField::replaceText(int begin, int end, const std::string& utf8) {
    text_->replace(begin, end, normaliseBreaks(utf8ToU32(utf8)), defaultFormat_);
    changed();
}

void TextField::replaceSelectedText(const std::string& utf8) {
    edit(selectionBeginIndex(), selectionEndIndex(), normaliseBreaks(utf8ToU32(utf8)));
}

// Replaces a range on behalf of the user or the selection: the caret ends after the inserted text
// and the selection collapses. The caller passes a range inside the text, since the caret is
// worked out from begin as given.
void TextField::edit(int begin, int end, const std::u32string& s) {
    text_->replace(begin, end, s, defaultFormat_);
    caret_ = anchor_ = begin + static_cast<int>(s.size());
    changed();
}

int TextField::length() const { return text_->length(); }

std::string TextField::getLineText(int line) const {
    ensureLayout();
    // A line number out of range gives an empty string.
    if (line < 0 || line >= layout_->numLines()) return "";
    const auto& l = layout_->lines()[line];
    return u32ToUtf8(std::u32string_view(text_->text()).substr(l.start, l.length));
}

void TextField::setDefaultTextFormat(const TextFormat& f) {
    // Unset fields keep the current default, as the runtime's setter does.
    defaultFormat_.merge(f);
    // Existing characters keep the formats they have. An empty text is measured with the default
    // format, so just then does the layout change.
    if (length() == 0) changed();
}

// Rewrites the range in place and returns its length. Both negative means the whole text, a
// negative end alone means one character: (3, -1) becomes [3, 4). The rest is clamped to the text.
int TextField::span(int& begin, int& end) const {
    int n = length();
    if (begin < 0 && end < 0) {
        begin = 0;
        end = n;
    } else if (end < 0) {
        end = begin + 1;
    }
    begin = std::clamp(begin, 0, n);
    end = std::clamp(end, begin, n);
    return end - begin;
}

TextFormat TextField::getTextFormat(int begin, int end) const {
    // An empty range reports the character at begin. At the very end of a text there is none, and
    // the result has no field set.
    if (span(begin, end) == 0) return length() == 0 ? defaultFormat_ : text_->commonFormat(begin, begin + 1);
    return text_->commonFormat(begin, end);
}

void TextField::setTextFormat(const TextFormat& f, int begin, int end) {
    if (span(begin, end) == 0) return;
    text_->applyFormat(begin, end, f);
    changed();
}

// A text of mixed colours reports the colour of its first character.
uint32_t TextField::textColor() const {
    return length() > 0 ? *text_->formatAt(0).color : *defaultFormat_.color;
}

void TextField::setTextColor(uint32_t rgb) {
    TextFormat f;
    f.color = rgb & 0xFFFFFF;
    defaultFormat_.merge(f);
    // Colours the existing characters as well as later ones; merging a format with just the colour
    // set leaves their other fields as they were.
    if (length() > 0) text_->applyFormat(0, length(), f);
    changed();
}

// The width is given as scaled and stored unscaled: 200 at a scaleX of 2 or -2 stores 100. A scale
// of zero counts as 1, and a negative or non-finite width stores 0.
void TextField::setWidth(double w) {
    double sx = std::fabs(scaleX()) > 0 ? std::fabs(scaleX()) : 1;
    w = std::max(0.0, std::isfinite(w) ? w / sx : 0);
    if (w == width_) return;
    width_ = w;
    changed();
}

// Converts as setWidth() does. While autosize is on, changed() replaces the height with that of
// the text.
void TextField::setHeight(double h) {
    double sy = std::fabs(scaleY()) > 0 ? std::fabs(scaleY()) : 1;
    h = std::max(0.0, std::isfinite(h) ? h / sy : 0);
    if (h == height_) return;
    height_ = h;
    changed();
}

void TextField::setWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    changed();
}

void TextField::setAutoSize(TextFieldAutoSize a) {
    if (a == autoSize_) return;
    autoSize_ = a;
    changed();
}

double TextField::textWidth() const {
    ensureLayout();
    return layout_->textWidth();
}

double TextField::textHeight() const {
    ensureLayout();
    return layout_->textHeight();
}

int TextField::numLines() const {
    ensureLayout();
    return layout_->numLines();
}

// The box's colours and lines do not affect the layout, so these setters ask for a redraw without
// calling changed().
void TextField::setBorder(bool v) {
    border_ = v;
    invalidate();
}
void TextField::setBorderColor(uint32_t rgb) {
    borderColor_ = rgb & 0xFFFFFF;
    invalidate();
}
void TextField::setBackground(bool v) {
    background_ = v;
    invalidate();
}
void TextField::setBackgroundColor(uint32_t rgb) {
    backgroundColor_ = rgb & 0xFFFFFF;
    invalidate();
}
void TextField::setType(TextFieldType t) {
    type_ = t;
    invalidate();
}
void TextField::setDisplayAsPassword(bool v) {
    if (v == password_) return;
    password_ = v;
    // The layout measures asterisks instead of the letters, so it has to be made again.
    changed();
}

// The end becomes the caret, so a begin greater than end selects backwards with the caret at the
// left.
void TextField::setSelection(int begin, int end) {
    anchor_ = begin;
    caret_ = end;
    clampSelection();
    invalidate();
}

// Gives the character whose box holds the point, or -1 in the gutter, past the end of a line or
// below the text. This differs from the caret placement in pointerDown(), which picks the nearest
// position.
int TextField::getCharIndexAtPoint(double x, double y) const {
    ensureLayout();
    // By index and copied: measuring a caret may give a reshaped text its Pango lines anew.
    for (size_t li = 0; li < layout_->lines().size(); ++li) {
        const TextLayout::Line l = layout_->lines()[li];
        if (y - kGutter < l.top || y - kGutter >= l.top + l.height) continue;
        for (int i = l.start; i < l.start + l.length; ++i) {
            Rectangle a = layout_->caretRect(i), b = layout_->caretRect(i + 1);
            // In right-to-left text the caret after a character lies to its left, so the edges are
            // put in order first.
            double left = std::min(a.x, b.x) + kGutter, right = std::max(a.x, b.x) + kGutter;
            if (x >= left && x < right) return i;
        }
    }
    return -1;
}

bool TextField::hasFocus() const {
    auto s = stage();
    return s && s->focus().get() == this;
}

// Reads the pattern from left to right, and the last entry that matches decides. In "A-Z^Q", the
// letter Q is first allowed by the range and then refused after the caret flips the sense. A
// leading caret starts with everything allowed, so "^0-9" refuses just digits. No pattern allows
// all characters, an empty one none.
bool TextField::allows(char32_t c) const {
    if (!restrict_) return true;
    std::u32string r = utf8ToU32(*restrict_);
    if (r.empty()) return false;
    bool include = true, allowed = r[0] == U'^';
    for (size_t i = 0; i < r.size(); ++i) {
        char32_t lo = r[i];
        if (lo == U'^') {
            include = !include;
            continue;
        }
        // A backslash makes the next character literal, so "\^" matches a caret instead of
        // flipping the sense.
        if (lo == U'\\' && i + 1 < r.size()) lo = r[++i];
        char32_t hi = lo;
        if (i + 2 < r.size() && r[i + 1] == U'-') {
            hi = r[i + 2];
            // The end of a range may be escaped too: in "!-\^" the end is the caret at index 3,
            // and i finishes there.
            if (hi == U'\\' && i + 3 < r.size()) hi = r[++i + 2];
            i += 2;
        }
        if (c >= lo && c <= hi) allowed = include;
    }
    return allowed;
}

bool TextField::typeText(const std::string& utf8) {
    std::u32string in = normaliseBreaks(utf8ToU32(utf8)), ok;
    // Selected characters are about to be replaced, so they do not count: with a limit of 10, a
    // length of 9 and 3 selected, 10 - (9 - 3) leaves room for 4. A limit of zero or less means
    // none.
    int room =
        maxChars_ > 0 ? maxChars_ - (length() - (selectionEndIndex() - selectionBeginIndex())) : INT32_MAX;
    for (char32_t c : in) {
        if (static_cast<int>(ok.size()) >= room) break;
        // A line break depends on the field being multiline and is not checked against the
        // pattern; other control characters are dropped.
        if (c == U'\n' ? !multiline_ : (c < 0x20 || !allows(c))) continue;
        ok.push_back(c);
    }
    // When nothing passes the filter, the selection stays and no event is sent.
    if (ok.empty()) return false;
    edit(selectionBeginIndex(), selectionEndIndex(), ok);
    dispatchEvent(Event::CHANGE, true);
    return true;
}

// Returns true when the key was used, even if it changed nothing, and false when the caller may
// use it for something else.
bool TextField::handleKey(int keyCode, bool shift) {
    if (type_ != TextFieldType::Input) return false;
    int b = selectionBeginIndex(), e = selectionEndIndex();
    auto move = [&](int to) {
        caret_ = std::clamp(to, 0, length());
        // With shift the anchor stays, so the selection stretches to the new caret.
        if (!shift) anchor_ = caret_;
        invalidate();
        return true;
    };
    switch (keyCode) {
        case Keyboard::BACKSPACE:
        case Keyboard::DELETE:
            if (b == e) {
                // At the edge of the text there is nothing to delete; the key counts as used, but
                // no CHANGE event is sent.
                if (keyCode == Keyboard::BACKSPACE ? b == 0 : e == length()) return true;
                if (keyCode == Keyboard::BACKSPACE)
                    --b;
                else
                    ++e;
            }
            edit(b, e, U"");
            dispatchEvent(Event::CHANGE, true);
            return true;
        case Keyboard::LEFT:
            // Without shift, an arrow key collapses a selection to its edge on that side instead
            // of moving by a character.
            return move(!shift && b != e ? b : caret_ - 1);
        case Keyboard::RIGHT:
            return move(!shift && b != e ? e : caret_ + 1);
        case Keyboard::HOME:
            return move(0);
        case Keyboard::END:
            return move(length());
        case Keyboard::ENTER:
            // In a single-line field Enter is not used and goes back to the caller.
            return multiline_ && typeText("\n");
        default:
            return false;
    }
}

// An extending press keeps the anchor and moves just the caret, which is how a drag selects. A
// field that is neither selectable nor an input ignores the pointer.
void TextField::pointerDown(Point local, bool extend) {
    if (!selectable_ && type_ != TextFieldType::Input) return;
    ensureLayout();
    caret_ = std::clamp(layout_->indexAt(local.x - kGutter, local.y - kGutter), 0, length());
    if (!extend) anchor_ = caret_;
    invalidate();
}

void TextField::pointerDrag(Point local) { pointerDown(local, true); }

Rectangle TextField::contentBounds() const { return {0, 0, width_, height_}; }

Rectangle TextField::drawnBounds() const {
    // A box drawn, a caret or a selection (shown with focus) reach beyond the letters.
    if (background_ || border_ || hasFocus()) return contentBounds();
    ensureLayout();
    Rectangle ink = layout_->inkBounds();
    if (ink.isEmpty()) return {};
    // Room about Pango's ink for the rounding of glyph origins, the hinting of outlines and a
    // synthesized bold (which grows with the size); never beyond the box the letters are clipped to.
    const double spare = 2 + ink.height / 16;
    return Rectangle{kGutter + ink.x - spare, kGutter + ink.y - spare, ink.width + 2 * spare,
                     ink.height + 2 * spare}
        .intersection(contentBounds());
}

// The whole box takes hits, also where nothing is drawn.
bool TextField::hitTestContent(Point local, bool) const { return contentBounds().contains(local.x, local.y); }

void TextField::renderContent(RenderContext& ctx) const {
    cairo_t* cr = ctx.cairo();
    ensureLayout();
    cairo_save(cr);
    if (background_) {
        setRgb(cr, backgroundColor_);
        cairo_rectangle(cr, 0, 0, width_, height_);
        cairo_fill(cr);
    }
    if (border_) {
        setRgb(cr, borderColor_);
        cairo_set_line_width(cr, 1);
        // A stroke of width 1 centred on 0.5 covers 0 to 1, so the border lies inside the box.
        cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, width_ - 1), std::max(0.0, height_ - 1));
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_clip(cr);
    bool focused = hasFocus();
    // -1 tells the layout to draw no caret.
    int caret = focused && type_ == TextFieldType::Input ? caret_ : -1;
    // A single-line input scrolls so that the caret stays inside the box.
    double scroll = 0;
    if (caret >= 0 && !wordWrap_)
        scroll = std::max(0.0, layout_->caretRect(caret).x - (width_ - 2 * kGutter - 1));
    int sb = focused ? selectionBeginIndex() : 0, se = focused ? selectionEndIndex() : 0;
    // The caret takes the text's colour, so that it shows on a dark field as the letters do.
    layout_->draw(cr, kGutter - scroll, kGutter, sb, se, caret, defaultFormat_.color.value_or(0x000000));
    cairo_restore(cr);
}

const BindingTable& TextField::bindings() {
    // Built once and shared by all fields; it extends the table of InteractiveObject.
    static const BindingTable table = Bindings<TextField>(InteractiveObject::bindings())
                                          .field("text", &TextField::text, &TextField::setText)
                                          .field("htmlText", &TextField::htmlText, &TextField::setHtmlText)
                                          .field("textColor", &TextField::textColor, &TextField::setTextColor)
                                          .readOnly("textWidth", &TextField::textWidth)
                                          .readOnly("textHeight", &TextField::textHeight)
                                          .readOnly("numLines", &TextField::numLines)
                                          .readOnly("length", &TextField::length)
                                          .table();
    return table;
}

}  // namespace rt
