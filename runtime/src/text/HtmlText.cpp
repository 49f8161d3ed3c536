// Reading and writing the text field's HTML subset.
#include "text/HtmlText.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "rt/core/Value.h"

namespace rt {
namespace {

// Converts between the HTML subset and styled text. Reading walks the markup once, appending
// decoded text in a current format, while a stack remembers the format to return to when each tag
// closes. Line breaks and paragraphs both become newline characters, and a paragraph's closing
// newline is held back until more content follows. Writing goes the other way: one paragraph
// element per line, split into runs of equal format.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Decodes in one pass and never rescans its output, so "&amp;lt;" becomes the text "&lt;" and not
// "<". An entity that is unknown or malformed stays as typed, its "&" included.
std::u32string decodeEntities(const std::string& s) {
    static const std::map<std::string, char32_t> named = {{"amp", U'&'},  {"lt", U'<'},    {"gt", U'>'},
                                                          {"quot", U'"'}, {"apos", U'\''}, {"nbsp", 0xA0}};
    std::u32string in = utf8ToU32(s), out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == U'&') {
            size_t semi = in.find(U';', i);
            // At most nine characters may stand between "&" and ";", so a plain ampersand does not
            // pair with a semicolon far along in the text.
            if (semi != std::u32string::npos && semi - i <= 10) {
                std::string name = u32ToUtf8(in.substr(i + 1, semi - i - 1));
                char32_t c = 0;
                if (!name.empty() && name[0] == '#') {
                    bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
                    try {
                        // "&#65;" and "&#x41;" both give 65, the letter A. stoul throws when there
                        // are no digits or the number is too large; c then stays 0 and the text is
                        // kept literally.
                        unsigned long v = std::stoul(name.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10);
                        if (v > 0 && v <= 0x10FFFF) c = static_cast<char32_t>(v);
                    } catch (...) {
                    }
                } else if (auto it = named.find(lower(name)); it != named.end()) {
                    c = it->second;
                }
                if (c) {
                    out.push_back(c);
                    // The loop's own increment then steps past the semicolon.
                    i = semi;
                    continue;
                }
            }
        }
        out.push_back(in[i]);
    }
    return out;
}

// Attributes of a tag body such as `font color="#ff0000" size='12'`.
std::map<std::string, std::string> attributes(const std::string& body) {
    // The example above gives color "#ff0000" and size "12". Names are lower-cased, a repeated
    // name keeps its last value, and a name without "=" gets an empty one.
    std::map<std::string, std::string> attrs;
    size_t i = 0;
    while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    while (i < body.size()) {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        size_t ns = i;
        while (i < body.size() && body[i] != '=' && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        std::string name = lower(body.substr(ns, i - ns));
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                char q = body[i++];
                size_t vs = i;
                while (i < body.size() && body[i] != q) ++i;
                // A missing end quote makes the value run to the end of the tag.
                value = body.substr(vs, i - vs);
                if (i < body.size()) ++i;
            } else {
                size_t vs = i;
                while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
                value = body.substr(vs, i - vs);
            }
        }
        if (!name.empty()) attrs[name] = u32ToUtf8(decodeEntities(value));
    }
    return attrs;
}

std::string colorHex(uint32_t c) {
    char buf[16];
    // The mask keeps the result at six digits, so 0xFF gives "#0000FF" and bits above the colour
    // are dropped.
    std::snprintf(buf, sizeof buf, "#%06X", c & 0xFFFFFF);
    return buf;
}

// Serves both text and the quoted face name. Escaping the double quote keeps a face from ending
// its attribute early, and escaping ">" matters because parse ends a tag at the first one, quoted
// or not.
std::string escape(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        switch (c) {
            case U'&':
                out += "&amp;";
                break;
            case U'<':
                out += "&lt;";
                break;
            case U'>':
                out += "&gt;";
                break;
            case U'"':
                out += "&quot;";
                break;
            default:
                out += u32ToUtf8(std::u32string_view(&c, 1));
        }
    }
    return out;
}

std::string number(double v) { return Value(v).toString(); }

}  // namespace

// Replaces all that out held. The base format applies outside any tag and must carry a size, since
// relative font sizes are counted from it.
void HtmlText::parse(const std::string& html, const TextFormat& base, StyledText& out) {
    out.replace(0, out.length(), U"", base);
    std::vector<std::pair<std::string, TextFormat>> stack;
    TextFormat cur = base;
    // A closed paragraph ends its line once anything follows it.
    bool paragraphClosed = false;
    auto put = [&](const std::u32string& s) { out.replace(out.length(), out.length(), s, cur); };
    // "<p>a</p>b" gives "a", a newline, then "b", while "<p>a</p>" alone gets no trailing newline.
    // Empty text must return early, or it would use up the pending line end.
    auto append = [&](const std::u32string& s) {
        if (s.empty()) return;
        if (paragraphClosed) put(U"\n");
        paragraphClosed = false;
        put(s);
    };
    auto breakLine = [&] { append(U"\n"); };
    size_t i = 0;
    while (i < html.size()) {
        size_t lt = html.find('<', i);
        // With no tag left, the end of the input stands in for "<", so the remaining text is still
        // appended before the loop ends.
        if (lt == std::string::npos) lt = html.size();
        if (lt > i) append(decodeEntities(html.substr(i, lt - i)));
        if (lt >= html.size()) break;
        size_t gt = html.find('>', lt);
        size_t nextLt = html.find('<', lt + 1);
        bool tagStart = lt + 1 < html.size() &&
                        (std::isalpha(static_cast<unsigned char>(html[lt + 1])) || html[lt + 1] == '/');
        // In "1 <2" the "<" is followed by a digit, and in "<b <i>" another "<" comes before the
        // ">"; in both cases the first "<" is kept as text and reading resumes right after it.
        if (gt == std::string::npos || !tagStart || nextLt < gt) {
            append(U"<");  // a "<" that opens no tag is text
            i = lt + 1;
            continue;
        }
        std::string body = html.substr(lt + 1, gt - lt - 1);
        i = gt + 1;
        bool closing = !body.empty() && body[0] == '/';
        if (closing) body.erase(0, 1);
        // Lets "<br/>" and "<br />" both read as "br".
        if (!body.empty() && body.back() == '/') body.pop_back();
        size_t ne = 0;
        while (ne < body.size() && !std::isspace(static_cast<unsigned char>(body[ne]))) ++ne;
        std::string name = lower(body.substr(0, ne));
        // Tested before the closing check, so "</br>" breaks the line too, and nothing is pushed
        // for it.
        if (name == "br") {
            breakLine();
            continue;
        }
        if (closing) {
            // Pops back to the matching open tag; a stray closing tag changes nothing.
            auto it = std::find_if(stack.rbegin(), stack.rend(), [&](auto& e) { return e.first == name; });
            if (it != stack.rend()) {
                cur = it->second;
                // The base() of the next reverse iterator points at the matched entry itself, so
                // that entry and all opened after it go. In "<b><i>x</b>y" the closing b drops the
                // i as well, and "y" has the format from before the b.
                stack.erase(std::next(it).base(), stack.end());
            }
            if (name == "p" && out.length() > 0 && out.text().back() != U'\n') paragraphClosed = true;
            continue;
        }
        TextFormat next = cur;
        auto attrs = attributes(body);
        if (name == "b") {
            next.bold = true;
        } else if (name == "i") {
            next.italic = true;
        } else if (name == "u") {
            next.underline = true;
        } else if (name == "font") {
            if (auto a = attrs.find("face"); a != attrs.end() && !a->second.empty()) next.font = a->second;
            if (auto a = attrs.find("size"); a != attrs.end()) {
                std::string v = a->second;
                double n = Value(v.size() > 1 && (v[0] == '+' || v[0] == '-') ? v.substr(1) : v).toNumber();
                // A sign makes the size relative: "+2" on 12 gives 14, while "20" is absolute. n
                // == n fails only for NaN, which leaves the inherited size.
                if (n == n) next.size = v[0] == '+' ? *cur.size + n : v[0] == '-' ? *cur.size - n : n;
            }
            if (auto a = attrs.find("color"); a != attrs.end()) {
                std::string v = a->second;
                if (!v.empty() && v[0] == '#') v = "0x" + v.substr(1);
                double n = Value(v).toNumber();
                // Going through a signed 64-bit integer lets a negative number wrap instead of
                // being converted out of range: -1 becomes 0xFFFFFF.
                if (n == n) next.color = static_cast<uint32_t>(static_cast<int64_t>(n)) & 0xFFFFFF;
            }
        } else if (name == "p") {
            // Uses put, not append, because append would add the pending newline as well and leave
            // a blank line.
            if (paragraphClosed || (out.length() > 0 && out.text().back() != U'\n')) put(U"\n");
            paragraphClosed = false;
            if (auto a = attrs.find("align"); a != attrs.end())
                next.align = TextFormat::alignFromString(a->second);
        } else if (name == "textformat") {
            if (auto a = attrs.find("leading"); a != attrs.end()) next.leading = Value(a->second).toNumber();
        }
        if (name == "p") {
            // The paragraph's alignment applies to the whole line, including text already placed on it.
            int lineStart = out.length();
            while (lineStart > 0 && out.text()[lineStart - 1] != U'\n') --lineStart;
            TextFormat alignOnly;
            alignOnly.align = next.align;
            out.applyFormat(lineStart, out.length(), alignOnly);
        }
        // Saves the format from before the tag. Unknown tags are pushed too, so their closing tags
        // find their own entry.
        stack.emplace_back(name, cur);
        cur = next;
    }
}

// The formats stored in the text must have every field read here set, as they are dereferenced
// unchecked.
std::string HtmlText::write(const StyledText& text) {
    std::string html;
    const std::u32string& s = text.text();
    int n = text.length();
    int start = 0;
    for (;;) {
        int end = start;
        while (end < n && s[end] != U'\n') ++end;
        // An empty last line has no character to take a format from, so the defaults supply its
        // alignment.
        TextFormat pf = start < n ? text.formatAt(start) : TextFormat().resolved();
        std::string align = TextFormat::alignName(*pf.align);
        std::transform(align.begin(), align.end(), align.begin(), ::toupper);
        html += "<P ALIGN=\"" + align + "\">";
        for (int i = start; i < end;) {
            int j = i + 1;
            while (j < end && text.formatAt(j) == text.formatAt(i)) ++j;
            const TextFormat& f = text.formatAt(i);
            std::string run = escape(std::u32string_view(s).substr(i, j - i));
            // Wrapped from the inside out: a bold, underlined "x" becomes "<B><U>x</U></B>" within
            // its FONT element.
            if (*f.underline) run = "<U>" + run + "</U>";
            if (*f.italic) run = "<I>" + run + "</I>";
            if (*f.bold) run = "<B>" + run + "</B>";
            html += "<FONT FACE=\"" + escape(utf8ToU32(*f.font)) + "\" SIZE=\"" + number(*f.size) +
                    "\" COLOR=\"" + colorHex(*f.color) + "\">" + run + "</FONT>";
            i = j;
        }
        html += "</P>";
        // Tested after the paragraph is written, so empty text still gives one empty paragraph,
        // and "a" with a trailing newline gives two.
        if (end >= n) break;
        start = end + 1;
    }
    return html;
}

}  // namespace rt
