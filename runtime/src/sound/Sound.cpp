// Making sounds from bytes: validate and measure here, let the mixer decode what it plays.
#include "rt/sound/Sound.h"
#include "rt/storage/Files.h"

#include <fstream>
#include <iterator>

#include "rt/core/Log.h"
#include "rt/core/ModuleScope.h"
#include "rt/core/Runtime.h"
#include "rt/sound/SoundChannel.h"
#include "sound/MixerState.h"
#include "sound/SdlMixer.h"
#include "sound/SoundData.h"
#include "sound/SoundFormat.h"

namespace rt {

namespace {

// The playable form of a sound file; null (and a log line) when it is not one. `warn` is false when
// the file's damage was said already.
std::shared_ptr<SoundData> makeData(const std::vector<uint8_t>& bytes, const std::string& name, bool warn) {
    // The probe needs no audio device, so a bad file is refused the same way whichever mixer is in
    // use.
    std::string error;
    auto info = SoundFormat::probe(bytes, error);
    if (!info) {
        logWarning("sound", "cannot read sound \"" + name + "\": " + error);
        return nullptr;
    }
    if (warn && !info->warning.empty()) logWarning("sound", "sound \"" + name + "\": " + info->warning);
    auto data = std::make_shared<SoundData>();
    data->name = name;
    // For a WAV this is the rewritten file, not the caller's bytes, so the sizes the mixer reads
    // match the samples present.
    data->bytes = std::move(info->playable);
    data->lengthMs = info->lengthMs;
    // With audio open, decode now so that a file the device cannot play is refused here, not later.
    auto mixer = MixerState::existing();
    // With a silent mixer, or none yet, the probe alone decides.
    if (mixer && mixer->kind() == SoundMixer::Kind::Sdl && !SdlMixer::decode(*data)) return nullptr;
    return data;
}

}  // namespace

// Null means the bytes were refused, and makeData has already logged why.
std::shared_ptr<Sound> Sound::fromBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
    auto data = makeData(bytes, name, true);
    return data ? std::make_shared<Sound>(std::move(data)) : nullptr;
}

// The caller supplies name and length, so both can be asked before any bytes exist. The source is
// kept in pending_ and runs on the first play.
std::shared_ptr<Sound> Sound::deferred(const std::string& name, double lengthMs, Source source) {
    auto data = std::make_shared<SoundData>();
    data->name = name;
    data->lengthMs = lengthMs;
    auto sound = std::make_shared<Sound>(std::move(data));
    sound->pending_ = std::move(source);
    return sound;
}

// Runs the source at most once, whatever comes of it. Success swaps in the loaded data, so
// length() then gives the measured value instead of the promised one. Failure sets broken_ and
// leaves the placeholder, so name and length still answer while each later play returns null.
void Sound::resolve() {
    if (!pending_) return;
    // Taken out and cleared before the call: a moved-from callable need not test as empty, and a
    // play made from inside the source must not start it again.
    Source source = std::move(pending_);
    pending_ = nullptr;
    std::vector<uint8_t> bytes;
    std::string why;
    std::shared_ptr<SoundData> data;
    if (!source(bytes, why)) {
        // The name comes from the placeholder data_, which is replaced only after everything has
        // succeeded.
        logError("sound", "sound \"" + data_->name + "\" cannot be played: " + why);
    } else {
        data = makeData(bytes, data_->name, false);
        if (!data) logError("sound", "sound \"" + data_->name + "\" cannot be played");
    }
    if (!data) {
        broken_ = true;
        return;
    }
    data_ = std::move(data);
}

std::shared_ptr<Sound> Sound::fromFile(const std::string& path) {
    std::string bytes, why;
    if (!readFile(path, bytes, kMaxReadBytes, &why)) {
        logWarning("sound", "cannot read sound file \"" + path + "\": " + why);
        return nullptr;
    }
    // The path doubles as the sound's name in log lines.
    return fromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), path);
}

Sound::Sound(std::shared_ptr<const SoundData> data) : data_(std::move(data)) {
    bind(bindings());
}

Sound::~Sound() = default;

double Sound::length() const { return data_->lengthMs; }
const std::string& Sound::name() const { return data_->name; }

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, SoundTransform transform) {
    // Must come before data_ is handed to the mixer, since a deferred sound has no bytes until
    // then.
    resolve();
    if (broken_) return nullptr;
    auto mixer = MixerState::current();
    auto channel = mixer->play(data_, startMs, loops, transform);
    // A sound that a loaded module starts ends when the module is unloaded.
    if (auto scope = ModuleScope::current(); scope && channel) {
        // The hook holds the channel weakly, so a module that stays loaded does not keep its
        // finished channels alive.
        std::weak_ptr<SoundChannel> weak = channel;
        scope->addStopHook(weak, [weak] {
            if (auto c = weak.lock()) c->stop();
        });
    }
    return channel;
}

const BindingTable& Sound::bindings() {
    static const BindingTable table = Bindings<Sound>()
                                          .readOnly("length", &Sound::length)
                                          .operation("play",
                                                     [](Sound& sound, const Args& a) {
                                                         // Missing arguments mean a start at 0 ms and a loops
                                                         // value of 0. A sound that could not be played
                                                         // reaches the caller as a null value, not as an
                                                         // error.
                                                         auto channel = sound.play(a.size() > 0 ? a[0].toNumber() : 0,
                                                                                   a.size() > 1 ? a[1].toInt() : 0);
                                                         return channel ? Value(channel) : Value::null();
                                                     })
                                          .table();
    return table;
}

}  // namespace rt
