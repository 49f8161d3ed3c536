// A display object that shows and edits text, laid out with Pango in fonts found by name.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "rt/display/InteractiveObject.h"
#include "rt/text/TextFormat.h"

namespace rt {

class StyledText;
class TextLayout;

enum class TextFieldType { Dynamic, Input };
enum class TextFieldAutoSize { None, Left, Center, Right };

/// Text with a default format and formats per range, drawn inside a box with a 2 px gutter on every
/// side, as the classic runtime does. An input field takes typing while it has the stage's focus.
///   auto tf = rt::TextField::create();
///   tf->setDefaultTextFormat(rt::TextFormat("Cooper Black", 16, 0xFFFFFF));
///   tf->setAutoSize(rt::TextFieldAutoSize::Left);
///   tf->setText("Loading...");
/// Line breaks read back as "\n" ("\r" and "\r\n" are taken as line breaks when set).
class TextField : public InteractiveObject {
public:
    TextField();
    ~TextField() override;
    /// The names this class answers to by name (shared by all its objects).
    static const BindingTable& bindings();
    static std::shared_ptr<TextField> create() { return std::make_shared<TextField>(); }
    std::string className() const override { return "TextField"; }

    std::string text() const;
    /// Replaces the whole text; every character takes the default format.
    void setText(const std::string& utf8);
    std::string htmlText() const;
    void setHtmlText(const std::string& html);
    /// Adds at the end in the default format.
    void appendText(const std::string& utf8);
    /// Replaces characters [begin, end) in the default format.
    void replaceText(int begin, int end, const std::string& utf8);
    void replaceSelectedText(const std::string& utf8);
    /// Characters (code points) of the text.
    int length() const;
    std::string getLineText(int line) const;

    /// The format that new text takes; unset fields are the runtime's defaults.
    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    void setDefaultTextFormat(const TextFormat& f);
    /// Fields common to the characters of [begin, end) (-1: the whole text).
    TextFormat getTextFormat(int begin = -1, int end = -1) const;
    /// Sets the fields of `f` that are set on [begin, end) (-1: the whole text; only begin: that character).
    void setTextFormat(const TextFormat& f, int begin = -1, int end = -1);
    uint32_t textColor() const;
    void setTextColor(uint32_t rgb);

    /// The box; unlike other display objects, setting width or height resizes the box, not the scale.
    double fieldWidth() const { return width_; }
    double fieldHeight() const { return height_; }
    void setWidth(double w) override;
    void setHeight(double h) override;

    bool multiline() const { return multiline_; }
    void setMultiline(bool v) { multiline_ = v; }
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    TextFieldAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextFieldAutoSize a);
    /// Size of the laid-out text itself (without gutters).
    double textWidth() const;
    double textHeight() const;
    int numLines() const;

    bool selectable() const { return selectable_; }
    void setSelectable(bool v) { selectable_ = v; }
    bool border() const { return border_; }
    void setBorder(bool v);
    uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(uint32_t rgb);
    bool background() const { return background_; }
    void setBackground(bool v);
    uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(uint32_t rgb);
    /// Kept for the content's sake: every font is drawn through the font registry either way.
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v) { embedFonts_ = v; }
    TextFieldType type() const { return type_; }
    void setType(TextFieldType t);
    /// Most characters the player may type (0: no limit); text set by code is not cut.
    int maxChars() const { return maxChars_; }
    void setMaxChars(int n) { maxChars_ = n < 0 ? 0 : n; }
    /// Characters the player may type: "A-Z a-z", "^" excludes what follows, "\\" escapes. Unset: any;
    /// empty: none.
    const std::optional<std::string>& restrict() const { return restrict_; }
    void setRestrict(std::optional<std::string> r) { restrict_ = std::move(r); }
    bool displayAsPassword() const { return password_; }
    void setDisplayAsPassword(bool v);

    int caretIndex() const { return caret_; }
    int selectionBeginIndex() const { return std::min(anchor_, caret_); }
    int selectionEndIndex() const { return std::max(anchor_, caret_); }
    void setSelection(int begin, int end);
    /// Character under a local point, or -1.
    int getCharIndexAtPoint(double x, double y) const;
    bool hasFocus() const;

    /// Typed text (the default action of "textInput"): filtered by restrict, maxChars and, for a
    /// single-line field, line breaks; replaces the selection; sends "change" when the text changed.
    bool typeText(const std::string& utf8);
    /// Editing keys of an input field (backspace, delete, arrows, home, end, enter); true when used.
    bool handleKey(int keyCode, bool shift);
    /// Pointer press and drag inside the field (local space): place the caret, extend the selection.
    void pointerDown(Point local, bool extend = false);
    void pointerDrag(Point local);
    /// Whether `c` may be typed under the restrict rule.
    bool allows(char32_t c) const;

    Rectangle contentBounds() const override;
    Rectangle drawnBounds() const override;
    bool hitTestContent(Point local, bool shapeFlag) const override;
    void renderContent(RenderContext& ctx) const override;

private:
    void changed();
    void ensureLayout() const;
    void applyAutoSize();
    void clampSelection();
    int span(int& begin, int& end) const;
    void edit(int begin, int end, const std::u32string& s);

    std::unique_ptr<StyledText> text_;
    mutable std::unique_ptr<TextLayout> layout_;
    mutable bool layoutValid_ = false;
    mutable unsigned layoutFonts_ = 0;
    TextFormat defaultFormat_;
    double width_ = 100, height_ = 100;
    bool multiline_ = false, wordWrap_ = false;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::None;
    bool selectable_ = true, border_ = false, background_ = false, embedFonts_ = false, password_ = false;
    uint32_t borderColor_ = 0x000000, backgroundColor_ = 0xFFFFFF;
    TextFieldType type_ = TextFieldType::Dynamic;
    int maxChars_ = 0;
    std::optional<std::string> restrict_;
    int caret_ = 0, anchor_ = 0;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace rt
