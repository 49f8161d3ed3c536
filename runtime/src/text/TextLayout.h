// Lays out styled text with Pango, one Pango layout per paragraph so that alignment and leading
// follow each paragraph's own format, and draws, measures and hit-tests the result. A text of one
// line in one run, given a new string that Pango would make the same single run of (a clock, a
// score), is shaped again as that run's item rather than itemized and broken into lines anew.
#pragma once

#include <pango/pangocairo.h>

#include <vector>

#include "rt/display/Geometry.h"
#include "text/StyledText.h"

namespace rt {

class TextLayout {
public:
    struct Line {
        int start = 0;   // first character (index into the whole text)
        int length = 0;  // characters, without the line break
        int paragraph = 0;
        double x = 0;  // left of the line's origin, in the text box
        double top = 0, height = 0, baseline = 0, width = 0;
        Rectangle ink;  // where its letters' ink lies, in the text box
        PangoLayoutLine* pango = nullptr;
    };

    TextLayout() = default;
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    /// Lays out `text` in a box `boxWidth` wide (the field's width without its gutters).
    /// `emptyFormat` sizes lines that hold no character. `password` shows every character as "*".
    void layout(const StyledText& text, const TextFormat& emptyFormat, double boxWidth, bool wordWrap,
                bool password);
    /// Whether the last layout() shaped its text as the kept run's item (measures and pixels are
    /// those of the whole layout; Pango's lines are made only when a caret or hit test needs them).
    bool reshaped() const { return glyphs_ != nullptr; }
    /// Off: every layout() is Pango's whole layout (to compare the two).
    void setReshaping(bool on) { reshaping_ = on; }

    /// Where the ink of all lines lies, in the text box (empty when nothing is drawn).
    Rectangle inkBounds() const;
    double textWidth() const { return textWidth_; }
    double textHeight() const { return textHeight_; }
    int numLines() const { return static_cast<int>(lines_.size()); }
    const std::vector<Line>& lines() const { return lines_; }

    /// Draws the text with its top-left at (ox, oy); highlights [selBegin, selEnd) and draws a caret
    /// before character `caret` when caret >= 0.
    void draw(cairo_t* cr, double ox, double oy, int selBegin = 0, int selEnd = 0, int caret = -1,
              uint32_t caretColor = 0x000000);
    /// Character index nearest to a point of the text box (caret position for a click).
    int indexAt(double x, double y);
    /// The caret's rectangle before character `index`, in the text box.
    Rectangle caretRect(int index);
    /// Line holding character `index`.
    int lineOf(int index) const;

private:
    struct Paragraph {
        PangoLayout* layout = nullptr;
        int start = 0;
        std::vector<int> bytes;  // byte offset of each character, plus the end
    };
    // What a whole layout of one line in one run leaves for shaping the next string.
    struct Kept {
        PangoItem* item = nullptr;  // the run's item: font, script, language, level
        TextFormat format;
        double boxWidth = 0;
        bool wordWrap = false;
        unsigned fonts = 0;  // the font registrations it was made under
        PangoFontset* fontset = nullptr;  // the fonts itemizing picks from, loaded on first need
        uint8_t picks[95] = {};  // printable ASCII: 0 not asked, 1 itemizing gives it the item's font, 2 not
    };
    void layoutWhole(const StyledText& text, const TextFormat& emptyFormat, double boxWidth, bool wordWrap,
                     bool password);
    bool reshape(const StyledText& text, double boxWidth, bool wordWrap, bool password);
    void keep(const StyledText& text, double boxWidth, bool wordWrap, bool password);
    bool picksKeptFont(char32_t c);
    void dropKept();
    void needLines();
    void clear();
    int byteToChar(const Paragraph& p, int byte) const;
    double lineX(const Line& line, int index);

    std::vector<Paragraph> paragraphs_;
    std::vector<Line> lines_;
    double textWidth_ = 0, textHeight_ = 0;
    Kept kept_;
    bool reshaping_ = true;
    PangoGlyphString* glyphs_ = nullptr;  // a reshaped text's glyphs (no paragraphs then)
    std::u32string reshapedText_;  // and its box: what its Pango lines are made from when asked
    double reshapedBox_ = 0;
};

}  // namespace rt
