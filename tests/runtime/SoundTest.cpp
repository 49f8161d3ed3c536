/*
 * Drives the sound classes on a hand-advanced clock and checks to the millisecond when a channel
 * completes, where its position stands and how loud it is. The byte-writing helpers at the top
 * build WAV and Ogg files in memory, which Sound::fromBytes turns into sounds, so no test depends
 * on an audio file. Playing gives a channel, a small counter listens on it for the completion
 * event, and advancing the runtime moves the mixer. The mixer belongs to the current runtime,
 * which is why some tests nest a second one to start from a clean state. The last test leaves the
 * manual clock and goes through SDL instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/sound/Sound.h"
#include "rt/sound/SoundChannel.h"
#include "rt/sound/SoundMixer.h"
#include "rt/tween/Tween.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, the order that RIFF and Ogg use. Bits above the sixteenth are
// dropped: 0xFFFE becomes FE FF.
void put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
// The low half goes first, so 0x12345678 is stored as 78 56 34 12.
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
// Copies four characters without the terminating zero, so the text must be at least four long;
// "fmt " needs its trailing space.
void tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// The defaults give two seconds of 16-bit mono at 8000 Hz: 16000 frames, 32000 bytes. Tests
// override single fields by name, and designated initializers must follow the order of
// declaration.
struct WavSpec {
    double ms = 2000;
    uint32_t rate = 8000;
    uint32_t channels = 1;
    uint32_t bits = 16;
    uint32_t format = 1;         // 1 PCM, 3 float, 0xFFFE extensible
    int64_t declaredData = -1;   // data size written in the header; -1: the real size
    size_t keepData = SIZE_MAX;  // bytes of samples actually present
};

// A WAV file written byte by byte: a "LIST" chunk first, so readers must walk chunks.
Bytes wav(const WavSpec& s) {
    // Bytes in one frame: two channels of 24 bits give 6. Integer division makes 12-bit mono 1,
    // and zero channels give 0, hence no samples at all.
    uint32_t align = s.channels * s.bits / 8;
    auto frames = static_cast<uint32_t>(s.ms * s.rate / 1000);
    Bytes samples(static_cast<size_t>(frames) * align);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37);
    // Cuts the samples after the frames were counted, so the header below still announces the full
    // size, as in a download that broke off.
    if (s.keepData < samples.size()) samples.resize(s.keepData);
    Bytes fmt;
    put16(fmt, s.format);
    put16(fmt, s.channels);
    put32(fmt, s.rate);
    put32(fmt, s.rate * align);
    put16(fmt, align);
    put16(fmt, s.bits);
    // The extensible form adds a 2-byte length and the 22 bytes it announces: valid bits (2),
    // channel mask (4) and sub-format GUID (16). The chunk grows from 16 to 40 bytes.
    if (s.format == 0xFFFE) {
        put16(fmt, 22);
        put16(fmt, s.bits);
        put32(fmt, 0);
        put16(fmt, 1);  // sub-format GUID begins with the PCM tag
        for (int i = 0; i < 14; ++i) fmt.push_back(0);
    }
    Bytes b;
    tag(b, "RIFF");
    // Holds the place of the RIFF size, which is known only once everything has been appended.
    put32(b, 0);
    tag(b, "WAVE");
    tag(b, "LIST");
    // The size says 3 but four bytes follow, because RIFF pads odd chunks without counting the
    // pad. A reader that steps by 3 misses the "fmt " tag.
    put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size, padded
    tag(b, "fmt ");
    put32(b, static_cast<uint32_t>(fmt.size()));
    b.insert(b.end(), fmt.begin(), fmt.end());
    tag(b, "data");
    // Any size from 0 up goes into the header as given, even 0xFFFFFFFF, which is positive in the
    // 64-bit field. Only a negative value selects the computed size.
    put32(b, s.declaredData >= 0 ? static_cast<uint32_t>(s.declaredData)
                                 : static_cast<uint32_t>(frames * align));
    b.insert(b.end(), samples.begin(), samples.end());
    // The RIFF size leaves out the tag and the size field themselves, which are 8 bytes.
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

// Builds one page with a single segment: a 28-byte header, then the body. The body must stay under
// 255 bytes, since its length is one byte and 255 would mean that the packet goes on. Sequence
// number and checksum stay zero.
Bytes oggPage(uint32_t serial, int64_t granule, const Bytes& body) {
    Bytes p;
    tag(p, "OggS");
    p.push_back(0);
    p.push_back(0);
    for (int i = 0; i < 8; ++i) p.push_back(static_cast<uint8_t>(static_cast<uint64_t>(granule) >> (8 * i)));
    put32(p, serial);
    put32(p, 0);
    put32(p, 0);
    p.push_back(1);
    p.push_back(static_cast<uint8_t>(body.size()));
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

// An Ogg Vorbis stream's page structure: identification header, then audio pages whose last
// granule position counts the samples. (The packets hold no real audio.)
Bytes ogg(uint32_t rate, int64_t samples) {
    // Packet type 1, "vorbis", a 4-byte version and two channels. The rate and 14 zero bytes bring
    // it to the 30 bytes of an identification header.
    Bytes id{1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2};
    put32(id, rate);
    for (int i = 0; i < 14; ++i) id.push_back(0);
    Bytes out = oggPage(7, 0, id);
    // The count is split over two pages so that a damaged file still has one whole audio page:
    // 88200 samples give granules 44100 and 88200.
    Bytes a = oggPage(7, samples / 2, Bytes(10, 0x55)), b = oggPage(7, samples, Bytes(10, 0x55));
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Gives each test a runtime and a record of the warnings logged. The sink captures this object, so
// TearDown has to remove it before the members go.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The message is only a view, so its text is copied into the vector. Levels below Warning
        // are ignored, which lets a test demand that a good file logs nothing here.
        sink_ = rt::addLogSink([this](rt::LogLevel level, std::string_view, std::string_view message) {
            if (level >= rt::LogLevel::Warning) warnings.emplace_back(message);
        });
    }
    void TearDown() override { rt::removeLogSink(sink_); }

    // The bytes are WAV although the name ends in .mp3, so the format has to be found from the
    // contents. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    rt::SoundPtr twoSeconds() {
        auto s = rt::Sound::fromBytes(wav({}), "sounds/chime.mp3");
        EXPECT_TRUE(s);
        return s;
    }

    // Declared first, so it exists before the sink is added and outlives the warnings list.
    rt::test::TestRuntime runtime{{.frameRate = 100}};
    std::vector<std::string> warnings;
    int sink_ = 0;
};

// Counts completions of one channel. The listener points at this object, so it must stay alive and
// in place for as long as the channel can still send the event. Each event also checks that the
// channel already reports itself stopped when its listeners run.
struct Completions {
    int count = 0;
    explicit Completions(const rt::SoundChannelPtr& channel) {
        channel->addEventListener(rt::Event::SOUND_COMPLETE, [this](rt::Event& e) {
            ++count;
            EXPECT_FALSE(std::static_pointer_cast<rt::SoundChannel>(e.target())->playing());
        });
    }
};

// The exact times in the tests below rest on this mixer, which follows the test's clock rather
// than an audio device.
TEST_F(SoundTest, UsesTheSilentMixerUnderTheManualClock) {
    EXPECT_EQ(rt::SoundMixer::kind(), rt::SoundMixer::Kind::Silent);
}

TEST_F(SoundTest, TwoSecondSoundCompletesAtTwoSecondsAndNotInsidePlay) {
    auto sound = twoSeconds();
    EXPECT_DOUBLE_EQ(sound->length(), 2000);
    auto channel = sound->play();
    ASSERT_TRUE(channel);
    Completions done(channel);
    // Lets pending work run without any time passing; a completion sent from inside play or right
    // after it would show here.
    runtime.advance(0);
    EXPECT_EQ(done.count, 0);
    runtime.advance(1250);
    EXPECT_DOUBLE_EQ(channel->position(), 1250);
    EXPECT_TRUE(channel->playing());
    // 1250 + 749 = 1999, one millisecond short of the end, so the next step of 1 has to be the one
    // that completes.
    runtime.advance(749);
    EXPECT_EQ(done.count, 0);
    runtime.advance(1);
    EXPECT_EQ(done.count, 1);
    EXPECT_DOUBLE_EQ(channel->position(), 2000);
    runtime.advance(10000);
    EXPECT_EQ(done.count, 1);
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 0);
}

// Each loop lasts the length less the offset, and 0 loops count as 1. Start 500 with 2 loops ends
// at 2 x 1500 = 3000. The position is the offset plus the time into the current loop: at 2000 that
// is 500 + (2000 - 1500) = 1000.
TEST_F(SoundTest, LoopsAndStartOffsetsDecideWhenTheLastLoopEnds) {
    struct Case {
        double startMs;
        int loops;
        double completesAt;
        double probeAt;
        double positionAtProbe;
    };
    const Case cases[] = {
        {0, 0, 2000, 500, 500},      // 0 plays once
        {0, 1, 2000, 500, 500},      // so does 1
        {0, 3, 6000, 4500, 500},     // three lengths; the position wraps each loop
        {500, 2, 3000, 2000, 1000},  // every loop starts again at the offset
        {1500, 1, 500, 200, 1700},   // resuming in the middle
        {2500, 1, 0, 0, 2000},       // past the end: nothing left to play
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.startMs) + " loops " + std::to_string(c.loops));
        // A nested runtime gives every case its own clock and mixer, starting from zero.
        rt::test::TestRuntime local{{.frameRate = 100}};
        auto sound = twoSeconds();
        auto channel = sound->play(c.startMs, c.loops);
        ASSERT_TRUE(channel);
        Completions done(channel);
        local.advance(c.probeAt);
        // The row that starts past the end has both times at 0 and skips this block: its
        // completion must already have come from advancing by 0, after the listener was attached.
        if (c.completesAt > c.probeAt) {
            EXPECT_DOUBLE_EQ(channel->position(), c.positionAtProbe);
            local.advance(c.completesAt - c.probeAt - 1);
            EXPECT_EQ(done.count, 0);
            local.advance(1);
        }
        EXPECT_EQ(done.count, 1);
        local.advance(20000);
        EXPECT_EQ(done.count, 1);
    }
}

TEST_F(SoundTest, StopBeforeTheEndPreventsCompletionAndHoldsThePosition) {
    auto sound = twoSeconds();
    auto a = sound->play(), b = sound->play(0, 5);
    Completions doneA(a), doneB(b);
    runtime.advance(800);
    a->stop();
    a->stop();
    EXPECT_FALSE(a->playing());
    EXPECT_DOUBLE_EQ(a->position(), 800);
    // With five loops b would end at 10000, so the 20000 that follow would expose a completion if
    // stopAll had missed it. The second stop of a, above, must change nothing.
    rt::SoundMixer::stopAll();
    runtime.advance(20000);
    EXPECT_EQ(doneA.count, 0);
    EXPECT_EQ(doneB.count, 0);
    EXPECT_DOUBLE_EQ(a->position(), 800);
    EXPECT_DOUBLE_EQ(b->position(), 800);
    a->setSoundTransform({.volume = 0.3});  // on a stopped channel: kept, harmless
    EXPECT_DOUBLE_EQ(a->soundTransform().volume, 0.3);
}

TEST_F(SoundTest, VolumeIsTheChannelsTimesTheGlobalOneClamped) {
    // The only handle on the sound goes away with this statement, and the channel still has to
    // play on.
    auto channel = twoSeconds()->play(0, 1, {.volume = 0.8, .pan = -0.5});
    EXPECT_DOUBLE_EQ(channel->outputVolume(), 0.8);
    EXPECT_DOUBLE_EQ(channel->soundTransform().pan, -0.5);
    rt::SoundMixer::setSoundTransform({.volume = 0.5});
    EXPECT_DOUBLE_EQ(channel->outputVolume(), 0.4);
    // The channel's own volume is clamped before the global one is applied: 3 becomes 1, and 1 x
    // 0.5 = 0.5. Clamping only the product, 1.5, would give 1.
    channel->setSoundTransform({.volume = 3});
    EXPECT_DOUBLE_EQ(channel->outputVolume(), 0.5);
    channel->setSoundTransform({.volume = -1});
    EXPECT_DOUBLE_EQ(channel->outputVolume(), 0);
    rt::SoundMixer::setSoundTransform({.volume = 0});
    channel->setSoundTransform({.volume = 1});
    EXPECT_DOUBLE_EQ(channel->outputVolume(), 0);
    EXPECT_TRUE(channel->playing());  // muting is not stopping
}

TEST_F(SoundTest, SuspensionHoldsPlayingAndNewSoundsUntilResumed) {
    auto sound = twoSeconds();
    auto early = sound->play();
    Completions doneEarly(early);
    runtime.advance(500);
    rt::SoundMixer::suspend();
    auto late = sound->play();
    Completions doneLate(late);
    // Longer than the whole sound, so either channel would complete here if suspension let time
    // through.
    runtime.advance(5000);
    EXPECT_EQ(doneEarly.count, 0);
    EXPECT_DOUBLE_EQ(early->position(), 500);
    EXPECT_DOUBLE_EQ(late->position(), 0);
    rt::SoundMixer::resume();
    // The early channel had played 500 and now reaches 1999, while the late one starts from 0 and
    // reaches 1499. They therefore end 500 apart, as the steps below expect.
    runtime.advance(1499);
    EXPECT_EQ(doneEarly.count, 0);
    runtime.advance(1);
    EXPECT_EQ(doneEarly.count, 1);
    EXPECT_EQ(doneLate.count, 0);
    runtime.advance(500);
    EXPECT_EQ(doneLate.count, 1);
}

TEST_F(SoundTest, StageDeactivationSuspendsAndActivationResumes) {
    auto channel = twoSeconds()->play();  // the mixer exists before the stage does
    Completions done(channel);
    auto stage = rt::Stage::create(100, 100);
    runtime.advance(500);
    // Nothing here calls the mixer: the stage's event alone must suspend it, and ACTIVATE must
    // resume it with the 1500 that were left.
    stage->dispatchEvent(rt::Event::DEACTIVATE);
    EXPECT_TRUE(rt::SoundMixer::suspended());
    runtime.advance(5000);
    EXPECT_DOUBLE_EQ(channel->position(), 500);
    stage->dispatchEvent(rt::Event::ACTIVATE);
    runtime.advance(1500);
    EXPECT_EQ(done.count, 1);
}

TEST_F(SoundTest, ThirtyTwoChannelsAtMostAndDroppedChannelsStillPlayToTheEnd) {
    auto sound = twoSeconds();
    // Each returned handle is destroyed at once, so the mixer has to keep the channels alive
    // itself for the count below to reach the maximum.
    for (int i = 0; i < rt::SoundMixer::kMaxChannels; ++i)
        ASSERT_TRUE(sound->play()) << i;  // dropped at once
    // A full mixer answers with null and leaves the running channels alone; callers must check the
    // result. Once those have ended, play works again.
    EXPECT_EQ(sound->play(), nullptr);
    EXPECT_EQ(rt::SoundMixer::activeChannels(), rt::SoundMixer::kMaxChannels);
    runtime.advance(2000);
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 0);
    EXPECT_TRUE(sound->play());
}

TEST_F(SoundTest, ByNameLengthPlayPositionAndATweenedVolume) {
    auto sound = twoSeconds();
    EXPECT_DOUBLE_EQ(sound->get("length").toNumber(), 2000);
    // Called by name, play takes its arguments as values: start at 1000, one loop. The result has
    // to be cast back to a channel.
    auto channel = sound->call("play", {1000, 1}).as<rt::SoundChannel>();
    ASSERT_TRUE(channel);
    runtime.advance(250);
    EXPECT_DOUBLE_EQ(channel->get("position").toNumber(), 1250);
    // The volume goes from 1 to 0.6 in half a second, so the linear halfway point is 1 - 0.4 / 2 =
    // 0.8. The fade ends at position 1750, while the sound is still playing.
    rt::Tween::to(channel, 0.5, {.props = {{"volume", 0.6}}, .ease = rt::ease::linear});  // a music fade
    runtime.advance(250);
    EXPECT_DOUBLE_EQ(channel->outputVolume(), 0.8);
    runtime.advance(250);
    EXPECT_DOUBLE_EQ(channel->soundTransform().volume, 0.6);
    channel->call("stop");
    EXPECT_FALSE(channel->playing());
}

TEST_F(SoundTest, FormatsAreMeasuredAndBrokenFilesRefusedWithALogLine) {
    struct Case {
        const char* what;
        Bytes bytes;
        double lengthMs;  // < 0: refused
        bool warns;
    };
    Bytes truncatedHeader = wav({});
    // The "fmt " tag starts at byte 24 and its size at byte 28, so 30 bytes end in the middle of
    // that size.
    truncatedHeader.resize(30);
    Bytes cutOgg = ogg(44100, 88200);
    // The last page is 38 bytes, so losing 5 makes it incomplete. The page before it ends at
    // granule 44100, which is one second.
    cutOgg.resize(cutOgg.size() - 5);
    // Length follows from the bytes present: 8000 bytes at 2 per sample and 8000 Hz are 500 ms,
    // with a warning because more was announced. A data size of 0xFFFFFFFF is accepted quietly and
    // the real data measured instead.
    const Case cases[] = {
        {"16-bit mono", wav({}), 2000, false},
        {"8-bit stereo 22050 Hz", wav({.ms = 500, .rate = 22050, .channels = 2, .bits = 8}), 500, false},
        {"float", wav({.ms = 250, .rate = 48000, .bits = 32, .format = 3}), 250, false},
        {"extensible 24-bit", wav({.ms = 1000, .rate = 44100, .channels = 2, .bits = 24, .format = 0xFFFE}),
         1000, false},
        {"cut-off download plays what arrived", wav({.keepData = 8000}), 500, true},
        {"streamed header size", wav({.ms = 100, .declaredData = 0xFFFFFFFF}), 100, false},
        {"ogg vorbis", ogg(44100, 132300), 3000, false},
        {"ogg cut short keeps complete pages", cutOgg, 1000, true},
        {"empty", Bytes{}, -1, true},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, -1, true},
        {"header cut inside fmt", truncatedHeader, -1, true},
        {"12-bit samples", wav({.bits = 12}), -1, true},
        {"no channels", wav({.channels = 0}), -1, true},
        {"ogg without a codec header", oggPage(1, 5, Bytes(20, 0)), -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        auto sound = rt::Sound::fromBytes(c.bytes, "sounds/test.mp3");
        if (c.lengthMs < 0) {
            EXPECT_EQ(sound, nullptr);
        } else {
            ASSERT_TRUE(sound);
            EXPECT_NEAR(sound->length(), c.lengthMs, 0.05);
        }
        // Checked both ways: a damaged file must warn, and a good one must not.
        EXPECT_EQ(!warnings.empty(), c.warns);
        if (c.lengthMs < 0 && !warnings.empty()) {
            EXPECT_NE(warnings[0].find("sounds/test.mp3"), std::string::npos);
        }
    }
}

TEST_F(SoundTest, ARuntimeEndingMidSoundLeavesNothingBehindForTheNext) {
    auto sound = twoSeconds();
    rt::SoundChannelPtr channel;
    {
        rt::test::TestRuntime inner{{.frameRate = 100}};
        // The sound was made under the outer runtime but plays on the inner one, whose end must
        // stop the channel that is still held outside.
        channel = sound->play();
        // Left suspended on purpose, to show that the state ends with its runtime and does not
        // reach the next one.
        rt::SoundMixer::suspend();
        inner.advance(300);
    }
    EXPECT_FALSE(channel->playing());
    channel->stop();
    for (int i = 0; i < 2; ++i) {
        // A fresh runtime, likely at the same address, gets a fresh mixer.
        rt::test::TestRuntime next{{.frameRate = 100}};
        EXPECT_FALSE(rt::SoundMixer::suspended());
        EXPECT_EQ(rt::SoundMixer::activeChannels(), 0);
        auto again = sound->play();
        Completions done(again);
        next.advance(2000);
        EXPECT_EQ(done.count, 1);
    }
}

// With audio open (the dummy driver under ctest), plays go to SDL2_mixer channels.
TEST_F(SoundTest, SdlMixerPlaysAndStopsWithoutACompletion) {
    // SDL reads the variable when audio is opened, so it has to be set before the mixer is
    // selected.
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a real device from a test
    rt::Runtime real(rt::Runtime::Options{.manualClock = false});
    // select returns the kind really in use, which may differ from the one asked for; without a
    // device the rest cannot run.
    if (rt::SoundMixer::select(rt::SoundMixer::Kind::Sdl) != rt::SoundMixer::Kind::Sdl)
        GTEST_SKIP() << "no audio device";
    EXPECT_EQ(rt::Sound::fromBytes(ogg(44100, 4410), "sounds/fake.ogg"), nullptr);  // reads, does not decode
    // Thirty seconds cannot run out during the test, so a completion could come only from the
    // stop.
    auto sound = rt::Sound::fromBytes(wav({.ms = 30000}), "music");
    ASSERT_TRUE(sound);
    auto channel = sound->play(1000, 2, {.volume = 0.5, .pan = 1});
    ASSERT_TRUE(channel);
    Completions done(channel);
    channel->setSoundTransform({.volume = 0.2});
    rt::SoundMixer::suspend();
    rt::SoundMixer::resume();
    channel->stop();
    // Two rounds give an event queued by the stop time to arrive before the count is checked.
    real.pump();
    real.pump();
    EXPECT_EQ(done.count, 0);
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 0);
    EXPECT_EQ(rt::SoundMixer::select(rt::SoundMixer::Kind::Silent), rt::SoundMixer::Kind::Silent);
}

}  // namespace
