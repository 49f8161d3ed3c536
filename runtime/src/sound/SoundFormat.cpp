// WAV chunk walk and Ogg page walk: enough to validate a file and know its length.
#include "sound/SoundFormat.h"

#include <algorithm>
#include <cstring>

namespace rt {
namespace {

// Recognises a file by its leading tag, then walks its chunks or pages to check the format and
// measure the length without decoding any audio. A WAV is also written out again with a plain
// 44-byte header and true sizes, while an Ogg file is passed on unchanged. probe sees the whole
// file; probeHead shares the WAV walk but may give up with an empty error when the head ends too
// soon. Numbers are read byte by byte as little-endian, so neither alignment nor the host's byte
// order matters.
uint32_t u16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t u32(const uint8_t* p) {
    // The top byte is widened first, since 0x80 or more shifted left by 24 does not fit an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
int64_t i64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return static_cast<int64_t>(v);
}
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

constexpr uint32_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

}  // namespace

std::optional<SoundInfo> SoundFormat::probe(const std::vector<uint8_t>& bytes, std::string& error) {
    // The RIFF header's own size field is not consulted; the limits come from the bytes at hand.
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
        return probeWav(bytes.data(), bytes.size(), bytes.size(), true, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return probeOgg(bytes, error);
    error = bytes.empty() ? "empty file" : "neither WAV nor Ogg";
    return std::nullopt;
}

std::optional<SoundInfo> SoundFormat::probeHead(std::string_view head, size_t total, std::string& error) {
    // Callers tell "cannot say yet" from "bad file" by whether error is empty, so an old message
    // must not survive.
    error.clear();
    const auto* base = reinterpret_cast<const uint8_t*>(head.data());
    if (head.size() == total || head.size() < 12 || total < head.size()) {
        // The whole file, or too little of it to tell: as probe() would say it.
        if (head.size() != total) return std::nullopt;
        return probe(std::vector<uint8_t>(base, base + head.size()), error);
    }
    if (std::memcmp(base, "RIFF", 4) == 0 && std::memcmp(base + 8, "WAVE", 4) == 0)
        return probeWav(base, head.size(), total, false, error);
    if (std::memcmp(base, "OggS", 4) == 0) return std::nullopt;
    error = "neither WAV nor Ogg";
    return std::nullopt;
}

// `have` bytes of a WAV of `size` are at `base`; without the whole file (`whole` false), a chunk walk
// that would read past them gives nothing and no error.
std::optional<SoundInfo> SoundFormat::probeWav(const uint8_t* base, size_t have, size_t size, bool whole,
                                               std::string& error) {
    const uint8_t* fmt = nullptr;
    uint32_t fmtSize = 0;
    size_t dataAt = 0, dataSize = 0;
    bool haveData = false, truncated = false;
    // The walk starts after the 12-byte RIFF header, and each step needs 8 bytes for a chunk's tag
    // and size.
    for (size_t at = 12; at + 8 <= size;) {
        if (at + 8 > have) return std::nullopt;
        uint32_t chunkSize = u32(base + at + 4);
        size_t body = at + 8;
        size_t available = size - body;
        if (std::memcmp(base + at, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 16 of this chunk, so a shorter one is
            // refused.
            if (chunkSize > available || chunkSize < 16) {
                error = "WAV format chunk is cut short";
                return std::nullopt;
            }
            if (body + chunkSize > have) return std::nullopt;
            fmt = base + body;
            fmtSize = chunkSize;
        } else if (std::memcmp(base + at, "data", 4) == 0) {
            haveData = true;
            dataAt = body;
            dataSize = chunkSize;
            // A chunk claiming 1000 bytes with 400 left in the file plays those 400 and sets the
            // warning. The size limit is the whole file, not the head, so probeHead reaches the
            // same length.
            if (chunkSize > available) {
                // A streamed header (size 0xFFFFFFFF) or a cut-off download: play what is there.
                truncated = chunkSize != 0xFFFFFFFFu;
                dataSize = available;
            }
            // With both chunks found the rest is ignored. If the data came first, the walk goes on
            // to look for the format.
            if (fmt) break;
        }
        if (chunkSize > available) break;
        // Chunks are padded to an even length: one with a 5-byte body at 20 is followed by the
        // next at 26.
        at = body + chunkSize + (chunkSize & 1);
    }
    if (!fmt) {
        error = "WAV has no format chunk";
        return std::nullopt;
    }
    if (!haveData) {
        error = "WAV has no data chunk";
        return std::nullopt;
    }
    uint32_t tag = u16(fmt), channels = u16(fmt + 2), rate = u32(fmt + 4), align = u16(fmt + 12),
             bits = u16(fmt + 14);
    // An extensible header names the real encoding in the first two bytes of its sub-format field,
    // at offset 24.
    if (tag == kExtensible && fmtSize >= 40) tag = u16(fmt + 24);
    bool pcmOk = tag == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool floatOk = tag == kFloat && (bits == 32 || bits == 64);
    if (!pcmOk && !floatOk) {
        error = "unsupported WAV encoding (format " + std::to_string(tag) + ", " + std::to_string(bits) +
                " bits)";
        return std::nullopt;
    }
    // A frame must hold exactly one sample per channel: 16-bit stereo needs an align of 4. As bits
    // and channels are both checked, align cannot be zero in the division below.
    if (channels < 1 || channels > 8 || rate < 1 || rate > 768000 || align != channels * bits / 8) {
        error = "inconsistent WAV format (" + std::to_string(channels) + " channels, " +
                std::to_string(rate) + " Hz)";
        return std::nullopt;
    }
    // Only whole frames count: 10 bytes at align 4 make 2 frames, and the last 2 bytes are
    // dropped.
    size_t frames = dataSize / align;
    SoundInfo info;
    info.container = SoundInfo::Container::Wav;
    info.sampleRate = static_cast<int>(rate);
    info.channels = static_cast<int>(channels);
    info.lengthMs = static_cast<double>(frames) * 1000.0 / rate;
    if (truncated)
        info.warning = "WAV data is cut short; playing the " + std::to_string(frames) + " frames present";
    // A head may end before the samples do, so only a whole file gets a playable copy.
    if (!whole) return info;
    size_t pcmBytes = frames * align;
    auto& out = info.playable;
    out.reserve(44 + pcmBytes);
    putTag(out, "RIFF");
    // The 36 is "WAVE" (4), the format chunk (8 + 16) and the data chunk's header (8); with the 8
    // bytes of tag and size before them, the header takes 44.
    put32(out, static_cast<uint32_t>(36 + pcmBytes));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    // The resolved tag is written, so an extensible file comes out with a plain header.
    put16(out, tag);
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * align);
    put16(out, align);
    put16(out, bits);
    putTag(out, "data");
    put32(out, static_cast<uint32_t>(pcmBytes));
    out.insert(out.end(), base + dataAt, base + dataAt + pcmBytes);
    return info;
}

std::optional<SoundInfo> SoundFormat::probeOgg(const std::vector<uint8_t>& bytes, std::string& error) {
    const uint8_t* base = bytes.data();
    const size_t size = bytes.size();
    uint32_t serial = 0;
    int rate = 0, channels = 0;
    int64_t preSkip = 0, granule = -1;
    bool first = true, truncated = false;
    for (size_t at = 0; at < size;) {
        // A page header has 27 fixed bytes and version 0. Damage at the first page refuses the
        // file; damage later ends the walk and keeps the pages before it.
        if (size - at < 27 || std::memcmp(base + at, "OggS", 4) != 0 || base[at + 4] != 0) {
            if (first) {
                error = "Ogg page header is damaged";
                return std::nullopt;
            }
            truncated = true;
            break;
        }
        size_t segments = base[at + 26];
        if (size - at < 27 + segments) {
            truncated = true;
            break;
        }
        size_t body = 0;
        // The segment table adds up to the body's length: entries 255, 255 and 90 make 600 bytes.
        for (size_t i = 0; i < segments; ++i) body += base[at + 27 + i];
        size_t bodyAt = at + 27 + segments;
        if (size - bodyAt < body) {
            truncated = true;
            break;
        }
        uint32_t pageSerial = u32(base + at + 14);
        const uint8_t* packet = base + bodyAt;
        // The first page must carry the codec's identification header. Its serial picks the stream
        // to measure; pages of other streams are stepped over.
        if (first) {
            serial = pageSerial;
            if (body >= 16 && packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0) {
                channels = packet[11];
                rate = static_cast<int>(u32(packet + 12));
            } else if (body >= 19 && std::memcmp(packet, "OpusHead", 8) == 0) {
                channels = packet[9];
                preSkip = u16(packet + 10);
                rate = 48000;  // Opus granule positions always count at 48 kHz
            } else {
                error = "Ogg stream is neither Vorbis nor Opus";
                return std::nullopt;
            }
            if (rate <= 0 || channels <= 0) {
                error = "Ogg stream header is damaged";
                return std::nullopt;
            }
            first = false;
        } else if (pageSerial == serial) {
            int64_t g = i64(base + at + 6);
            // A granule of -1 marks a page on which no packet ends, so the last real position is
            // kept.
            if (g >= 0) granule = g;
        }
        at = bodyAt + body;
    }
    if (granule < 0) {
        error = "Ogg stream holds no audio pages";
        return std::nullopt;
    }
    SoundInfo info;
    info.container = SoundInfo::Container::Ogg;
    info.sampleRate = rate;
    info.channels = channels;
    // Opus counts its pre-skip samples in the granule but does not play them: 48312 with a
    // pre-skip of 312 is 48000 samples, or 1000 ms. Vorbis leaves preSkip at 0, and a pre-skip
    // larger than the granule gives length 0.
    info.lengthMs = static_cast<double>(std::max<int64_t>(0, granule - preSkip)) * 1000.0 / rate;
    if (truncated) info.warning = "Ogg stream is cut short; playing the pages present";
    info.playable = bytes;
    return info;
}

}  // namespace rt
