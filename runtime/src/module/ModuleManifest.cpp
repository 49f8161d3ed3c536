// Reading data-module manifests strictly: a malformed one is refused with the reason.
#include "ModuleManifest.h"

#include <memory>

#include "rt/core/Value.h"

namespace rt {
namespace {

// Largest width or height accepted, quoted in the refusal message; small enough that the later
// casts of both sides to int lose nothing.
constexpr int64_t kMaxStageSide = 8191;

// The match is exact and case-sensitive. A kind that was missing or not a string arrives here as
// an empty string, so it is refused as unknown too.
bool knownKind(const std::string& k) {
    return k == "bitmap" || k == "sound" || k == "text" || k == "binary" || k == "xml";
}

using json = nlohmann::json;

// A value under one of the manifest's own keys, as far as the checks need it.
struct Scalar {
    // Absent is the default, so a key that never came stays distinct from one holding a value of
    // no use to the checks, which becomes Other.
    enum class Type { Absent, Integer, Unsigned, Float, String, Other } type = Type::Absent;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    double number = 0;
    std::string text;
    bool isInteger() const { return type == Type::Integer || type == Type::Unsigned; }
    bool isNumber() const { return isInteger() || type == Type::Float; }
    double asDouble() const {
        return type == Type::Integer ? static_cast<double>(integer)
               : type == Type::Unsigned ? static_cast<double>(unsignedInteger)
                                        : number;
    }
    int asInt() const { return type == Type::Integer ? static_cast<int>(integer) : static_cast<int>(unsignedInteger); }
};

// One element of the entries list. An element that is not an object is still kept, with `object`
// false, so that parse can refuse it by its position; a field that is missing or not a string
// stays empty.
struct RawEntry {
    bool object = false;
    std::string name, file, kind, className;
};

// The manifest read in one pass over its text, without a document of the whole (its many small
// allocations were most of the reading, and left holes between the assets filed after it). Where a
// key comes twice the last counts, as in a document. Only the layout is kept as a document.
class Reader {
public:
    bool topIsObject = false;
    Scalar format, documentClass, frameRate, width, height;
    bool entriesPresent = false, entriesList = false;
    std::vector<RawEntry> entries;
    bool layoutPresent = false;
    json layout;

    // Each value event goes through scalar(), which calls the lambda only for a value belonging to
    // the layout, when dom_ is set. Returning false from an event stops the parse.
    bool null() { return scalar(Scalar{Scalar::Type::Other}, [&](auto& d) { return d.null(); }); }
    bool boolean(bool v) { return scalar(Scalar{Scalar::Type::Other}, [&](auto& d) { return d.boolean(v); }); }
    bool number_integer(json::number_integer_t v) {
        Scalar s{Scalar::Type::Integer};
        s.integer = v;
        return scalar(std::move(s), [&](auto& d) { return d.number_integer(v); });
    }
    bool number_unsigned(json::number_unsigned_t v) {
        Scalar s{Scalar::Type::Unsigned};
        s.unsignedInteger = v;
        return scalar(std::move(s), [&](auto& d) { return d.number_unsigned(v); });
    }
    bool number_float(json::number_float_t v, const json::string_t& text) {
        Scalar s{Scalar::Type::Float};
        s.number = v;
        return scalar(std::move(s), [&](auto& d) { return d.number_float(v, text); });
    }
    bool string(json::string_t& v) {
        // Layout strings must branch off before the move below, because the layout's builder needs
        // `v` intact. Elsewhere the text can be taken, and the lambda passed then is never called.
        if (top() == Context::Layout || (top() == Context::Top && key_ == "layout"))
            return scalar(Scalar{Scalar::Type::Other}, [&](auto& d) { return d.string(v); });
        Scalar s{Scalar::Type::String};
        s.text = std::move(v);
        return scalar(std::move(s), [](auto&) { return true; });
    }
    bool binary(json::binary_t& v) { return scalar(Scalar{Scalar::Type::Other}, [&](auto& d) { return d.binary(v); }); }
    bool start_object(std::size_t n) { return open(true, n); }
    bool start_array(std::size_t n) { return open(false, n); }
    bool end_object() { return close(true); }
    bool end_array() { return close(false); }
    bool key(json::string_t& k) {
        switch (top()) {
            case Context::Top: key_ = k; return true;
            case Context::Entry: entryKey_ = k; return true;
            case Context::Layout: return dom_->key(k);
            // Keys inside ignored containers are dropped, so a "name" nested deeper within an
            // entry cannot be taken for the entry's own.
            default: return true;
        }
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    // What the innermost open container is. Within {"entries":[{"name":"a"}]} the stack grows Top,
    // Entries, Entry; each level inside the layout pushes another Layout, and Root means that
    // nothing is open.
    enum class Context { Root, Top, Entries, Entry, Layout, Ignored };
    std::vector<Context> stack_;
    std::string key_, entryKey_;
    // Builds into `layout` by reference, so the Reader must stay where it is while parsing.
    std::unique_ptr<nlohmann::detail::json_sax_dom_parser<json>> dom_;

    Context top() const { return stack_.empty() ? Context::Root : stack_.back(); }

    Scalar* topSlot() {
        if (key_ == "format") return &format;
        if (key_ == "documentClass") return &documentClass;
        if (key_ == "frameRate") return &frameRate;
        if (key_ == "width") return &width;
        if (key_ == "height") return &height;
        return nullptr;
    }
    // Valid only in the Entry context, where open() has just added the element that back()
    // returns. The pointer must be used before entries grows again.
    std::string* entrySlot() {
        auto& e = entries.back();
        if (entryKey_ == "name") return &e.name;
        if (entryKey_ == "file") return &e.file;
        if (entryKey_ == "kind") return &e.kind;
        if (entryKey_ == "className") return &e.className;
        return nullptr;
    }
    // Runs for each "layout" key, so a repeated one begins with an empty value and a fresh builder
    // instead of adding to the earlier. The `false` turns off the builder's exceptions.
    void startLayout() {
        layoutPresent = true;
        layout = json();
        dom_ = std::make_unique<nlohmann::detail::json_sax_dom_parser<json>>(layout, false);
    }

    // A value that is not a container, where it stands.
    template <typename Forward>
    bool scalar(Scalar value, Forward forward) {
        switch (top()) {
            case Context::Root: return true;  // not an object: nothing of it is read
            case Context::Top:
                if (key_ == "layout") {
                    startLayout();
                    return forward(*dom_);
                }
                if (key_ == "entries") {
                    // A plain value here, such as null, also discards a list read under an earlier
                    // "entries" key; parse then refuses the manifest unless a later list replaces
                    // it.
                    entriesPresent = true;
                    entriesList = false;
                    entries.clear();
                } else if (Scalar* slot = topSlot()) {
                    *slot = std::move(value);
                }
                return true;
            case Context::Entries: entries.push_back(RawEntry{}); return true;
            case Context::Entry:
                // A non-string clears the field rather than leaving it: after "file":"a","file":3
                // the file is empty, and parse reports that the entry names no file.
                if (std::string* slot = entrySlot()) *slot = value.type == Scalar::Type::String ? std::move(value.text) : std::string();
                return true;
            case Context::Layout: return forward(*dom_);
            case Context::Ignored: return true;
        }
        return true;
    }

    // A container starts where a value stands.
    bool open(bool object, std::size_t n) {
        // Whatever no case below claims is skipped with all it contains, since containers opened
        // inside an ignored one are ignored too.
        Context next = Context::Ignored;
        switch (top()) {
            case Context::Root:
                topIsObject = object;
                next = object ? Context::Top : Context::Ignored;
                break;
            case Context::Top:
                if (key_ == "layout") {
                    startLayout();
                    next = Context::Layout;
                } else if (key_ == "entries") {
                    entriesPresent = true;
                    entriesList = !object;
                    entries.clear();
                    if (!object) next = Context::Entries;
                } else if (Scalar* slot = topSlot()) {
                    *slot = Scalar{Scalar::Type::Other};
                }
                break;
            case Context::Entries:
                entries.push_back(RawEntry{object});
                if (object) next = Context::Entry;
                break;
            case Context::Entry:
                if (std::string* slot = entrySlot()) slot->clear();
                break;
            case Context::Layout: next = Context::Layout; break;
            case Context::Ignored: break;
        }
        // Pushed for every container, ignored ones included, so that each close() pops exactly its
        // own.
        stack_.push_back(next);
        if (next == Context::Layout) return object ? dom_->start_object(n) : dom_->start_array(n);
        return true;
    }

    bool close(bool object) {
        // Read before the pop, because it is the closing container's own context that decides. The
        // layout's outermost end thus reaches dom_ as well, matching its start.
        bool layout = top() == Context::Layout;
        stack_.pop_back();
        if (layout) return object ? dom_->end_object() : dom_->end_array();
        return true;
    }
};

}  // namespace

// Checks run in order and the first failure gives the reason. `error` may be null and is left
// untouched on success.
std::optional<ModuleManifest> ModuleManifest::parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ModuleManifest> {
        if (error) *error = "manifest: " + why;
        return std::nullopt;
    };
    Reader r;
    // Must come first: after a syntax error the Reader holds only what preceded it.
    if (!json::sax_parse(text, &r)) return fail("not valid JSON");
    if (!r.topIsObject) return fail("not a JSON object");
    if (!r.format.isInteger() || r.format.asInt() != 1) return fail("unknown format (1 expected)");
    ModuleManifest m;
    if (r.documentClass.type != Scalar::Type::String) return fail("no documentClass");
    m.documentClass = std::move(r.documentClass.text);
    // A missing size or frame rate becomes 0, which the ranges below include.
    auto number = [](const Scalar& s, double fallback) { return s.isNumber() ? s.asDouble() : fallback; };
    m.frameRate = number(r.frameRate, 0);
    // Sizes within what a picture may be; anything else is a broken or hostile manifest.
    auto side = checkedInteger(number(r.width, 0), 0, kMaxStageSide);
    auto height = checkedInteger(number(r.height, 0), 0, kMaxStageSide);
    if (!side || !height) return fail("width and height must be whole numbers from 0 to " + std::to_string(kMaxStageSide));
    m.width = static_cast<int>(*side);
    m.height = static_cast<int>(*height);
    // Written as a negated range so that a NaN would be refused too.
    if (!(m.frameRate >= 0 && m.frameRate <= 1000)) return fail("frameRate must be from 0 to 1000");
    // Leaving "entries" out is allowed and gives an empty list.
    if (r.entriesPresent) {
        if (!r.entriesList) return fail("entries is not a list");
        m.entries.reserve(r.entries.size());
        size_t index = 0;
        for (auto& e : r.entries) {
            // Positions in messages count from 0.
            std::string where = "entry " + std::to_string(index++);
            if (!e.object) return fail(where + " is not an object");
            ModuleEntry entry{std::move(e.name), std::move(e.file), std::move(e.kind), std::move(e.className)};
            if (entry.file.empty()) return fail(where + " names no file");
            if (!knownKind(entry.kind)) return fail(where + " has an unknown kind \"" + entry.kind + "\"");
            m.entries.push_back(std::move(entry));
        }
    }
    // Any JSON value is accepted as the layout. Without the key m.layout stays null, the same as
    // for an explicit null.
    if (r.layoutPresent) m.layout = std::move(r.layout);
    return m;
}

}  // namespace rt
