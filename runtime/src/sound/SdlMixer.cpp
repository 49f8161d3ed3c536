// SDL2_mixer playback; the audio thread only ever posts to the loop.
#include "sound/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "sound/MixerState.h"
#include "sound/SoundData.h"

namespace rt {
namespace {

// What the audio thread may touch: the runtime to post to, and which play each slot holds.
struct AudioLink {
    // Guards `runtime` and `state`; the generations are atomic because `start` writes them without
    // this lock.
    std::mutex mutex;
    // Null while no SDL mixer is open, which is what `isOpen` tests.
    Runtime* runtime = nullptr;
    std::weak_ptr<MixerState> state;
    // Begins at 0, which matches no play, as `MixerState` counts from 1.
    std::array<std::atomic<uint64_t>, SoundMixer::kMaxChannels> generation{};
};

AudioLink& link() {
    static AudioLink l;
    return l;
}

// SDL_mixer calls this when a channel ends or is halted, on whichever thread that happens. It
// posts under the lock, so the destructor cannot cut the link between the null test and the post.
void SDLCALL channelFinished(int channel) {
    if (channel < 0 || channel >= SoundMixer::kMaxChannels) return;
    auto& l = link();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.runtime) return;
    // Read now, not when the posted call runs: by then the slot may have been given to a newer
    // play.
    uint64_t generation = l.generation[channel].load();
    l.runtime->post([weak = l.state, channel, generation] {
        if (auto state = weak.lock()) state->finished(channel, generation);
    });
}

// `MIX_MAX_VOLUME` is 128, so 0.5 gives 64.
int toMixVolume(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME)); }

}  // namespace

bool SdlMixer::isOpen() {
    std::lock_guard<std::mutex> lock(link().mutex);
    return link().runtime != nullptr;
}

bool SdlMixer::windowOpen() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::unique_ptr<SdlMixer> SdlMixer::open(Runtime& runtime, std::weak_ptr<MixerState> state,
                                         std::string& error) {
    // SDL_mixer has one device and one finish callback for the whole process, so a second mixer is
    // turned away.
    if (isOpen()) {
        error = "the audio device is in use by another runtime";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        // Gives back the subsystem taken above, since no mixer object exists to do it in its
        // destructor.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto mixer = std::unique_ptr<SdlMixer>(new SdlMixer());
    Uint16 format = 0;
    int channels = 0;
    // Asks for the format really in use, as `start` turns milliseconds into byte offsets with it.
    Mix_QuerySpec(&mixer->frequency_, &format, &channels);
    // 16-bit stereo gives 2 * 2 = 4 bytes for one sample frame. At least 1, because `start`
    // divides by it.
    mixer->frameBytes_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels);
    Mix_AllocateChannels(SoundMixer::kMaxChannels);
    {
        std::lock_guard<std::mutex> lock(link().mutex);
        link().runtime = &runtime;
        link().state = std::move(state);
    }
    // Set after the link is filled, so a report finds the runtime to post to.
    Mix_ChannelFinished(channelFinished);
    return mixer;
}

SdlMixer::~SdlMixer() {
    {
        // Cut the link first: the halts below report on this thread and must post nothing.
        std::lock_guard<std::mutex> lock(link().mutex);
        link().runtime = nullptr;
        link().state.reset();
    }
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    // After the halt, as a playing channel still reads through its chunk.
    for (int i = 0; i < SoundMixer::kMaxChannels; ++i) releaseOffsetChunk(i);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixer::decode(const SoundData& data) {
    // Decoded on the first play and kept with the sound, so later plays and other slots share the
    // samples.
    if (data.decoded) return true;
    SDL_RWops* rw = SDL_RWFromConstMem(data.bytes.data(), static_cast<int>(data.bytes.size()));
    // The 1 makes SDL_mixer close `rw`, also when loading fails.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        logWarning("sound", "cannot decode \"" + data.name + "\": " + Mix_GetError());
        return false;
    }
    data.decoded = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
    return true;
}

bool SdlMixer::start(int slot, uint64_t generation, const SoundData& data, double startMs, int plays,
                     double volume, double pan, bool paused) {
    if (!decode(data)) return false;
    auto* chunk = static_cast<Mix_Chunk*>(data.decoded.get());
    // A play that ended by itself leaves its tail chunk behind; it is freed here before the slot
    // takes another.
    releaseOffsetChunk(slot);
    Mix_Chunk* toPlay = chunk;
    if (startMs > 0) {
        // Cutting to whole frames before multiplying keeps the offset on a frame boundary: 500 ms
        // at 44100 Hz and 4 bytes is 22050 * 4 = 88200.
        Uint32 offset = static_cast<Uint32>(startMs * frequency_ / 1000.0) * frameBytes_;
        if (offset >= chunk->alen) offset = chunk->alen - chunk->alen % frameBytes_;
        // A chunk over the tail of the samples, so that every loop starts again at startMs.
        toPlay = offsetChunks_[slot] = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
        // The tail chunk points into the decoded samples without owning them, so freeing it leaves
        // them intact, and they must outlive the play.
        if (!toPlay) return false;
    }
    // Stored before playback begins, as a very short sound can end at once and its report must
    // carry this number.
    link().generation[slot].store(generation);
    Mix_Volume(slot, toMixVolume(volume));
    // SDL_mixer counts repeats after the first play, so 3 plays become 2.
    if (Mix_PlayChannel(slot, toPlay, std::max(1, plays) - 1) < 0) {
        logWarning("sound", "cannot play \"" + data.name + "\": " + Mix_GetError());
        releaseOffsetChunk(slot);
        return false;
    }
    // SDL_mixer drops a channel's effects, panning among them, when it stops playing, so panning
    // is set anew for every play.
    setOutput(slot, volume, pan);
    if (paused) Mix_Pause(slot);
    return true;
}

void SdlMixer::halt(int slot) {
    // The slot's generation has moved on in MixerState, so the report this halt makes is dropped.
    Mix_HaltChannel(slot);
    // Only after the halt, when the audio thread no longer reads the chunk.
    releaseOffsetChunk(slot);
}

void SdlMixer::releaseOffsetChunk(int slot) {
    if (!offsetChunks_[slot]) return;
    Mix_FreeChunk(offsetChunks_[slot]);
    offsetChunks_[slot] = nullptr;
}

void SdlMixer::setOutput(int slot, double volume, double pan) {
    Mix_Volume(slot, toMixVolume(volume));
    double p = std::clamp(pan, -1.0, 1.0);
    // Panning lowers the far side and leaves the near one full: 0 gives 254 and 254, -0.5 gives
    // 254 left and 127 right, 1 gives 0 and 254.
    auto left = static_cast<Uint8>(std::lround(254 * std::min(1.0, 1.0 - p)));
    auto right = static_cast<Uint8>(std::lround(254 * std::min(1.0, 1.0 + p)));
    Mix_SetPanning(slot, left, right);
}

// -1 addresses all channels at once.
void SdlMixer::pauseAll() { Mix_Pause(-1); }
void SdlMixer::resumeAll() { Mix_Resume(-1); }

}  // namespace rt
