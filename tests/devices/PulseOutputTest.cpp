// The synthesizer's output on a private PulseAudio server, its render stalled
// on purpose so that the stream runs dry: what a listener cannot hear leaves
// the buffer as it is, what they can grows it, a pinned one never changes.
#include "PrivateSoundServer.h"

#include "midi/devices/PulseOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace dzq;
using namespace dzq::test;

namespace {

// An output playing a tone or silence, its render stalled when asked.
struct Stalling {
    std::atomic<bool> tone{false};
    std::atomic<int> stallMs{0};
    double phase = 0;
    PulseOutput out;

    explicit Stalling(const PulseOutput::Options &options)
        : out(options,
              [this](float *stereo, int frames) {
                  if (const int ms = stallMs.exchange(0))
                      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                  for (int i = 0; i < frames; ++i, phase += 2 * M_PI * 440 / 44100)
                      stereo[2 * i] = stereo[2 * i + 1] = tone ? float(0.2 * std::sin(phase)) : 0.0f;
              },
              nullptr)
    {
    }
    // Stalls longer than the first buffer, every half second; the largest
    // buffer the output had meanwhile.
    int stall(int count)
    {
        int largest = out.bufferFrames();
        for (int i = 0; i < count * 25; ++i) {
            if (i % 25 == 0)
                stallMs = 100;
            QTest::qWait(20);
            largest = std::max(largest, out.bufferFrames());
        }
        return largest;
    }
};

} // namespace

TEST(PulseOutput, OnlyUnderflowsAListenerHearsGrowTheBufferAndAPinnedOneStays)
{
    PrivateServer server;
    if (!server.start())
        GTEST_SKIP() << "no PulseAudio server can be started here (install pulseaudio and pulseaudio-utils)";
    ScopedEnv pointed(server.environment(), {QStringLiteral("PULSE_SERVER")});
    PulseOutput::Options pinned;
    pinned.bufferFrames = 512;
    pinned.periodFrames = 256;
    pinned.grow = false;
    for (const PulseOutput::Options &options : {PulseOutput::Options{}, pinned}) {
        Stalling s(options);
        ASSERT_EQ(s.out.waitForFirstAttempt(3000), PulseOutput::State::Playing);
        s.out.allowGrowth();
        QTest::qWait(2500); // the stream's own start
        const int first = s.out.bufferFrames();
        ASSERT_GT(first, 0);
        if (options.grow) {
            EXPECT_EQ(s.stall(4), first) << "silence that runs dry";
        }
        s.tone = true;
        const int largest = s.stall(4);
        EXPECT_EQ(largest > first, options.grow) << "a tone that runs dry, pinned: " << !options.grow;
        // However often it runs dry, no more than a player still takes as at once.
        EXPECT_LE(largest, 44100 * 25 / 1000);
    }
}
