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

// A tone or silence, and a stall of the render when asked for.
struct Source {
    std::atomic<bool> tone{false};
    std::atomic<int> stallMs{0};
    double phase = 0;
    PulseOutput::Render render()
    {
        return [this](float *stereo, int frames) {
            if (const int ms = stallMs.exchange(0))
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            for (int i = 0; i < frames; ++i) {
                const float v = tone ? float(0.2 * std::sin(phase)) : 0.0f;
                phase += 2 * M_PI * 440 / 44100;
                stereo[2 * i] = stereo[2 * i + 1] = v;
            }
        };
    }
    // Stalls longer than the first buffer, every half second; the largest
    // buffer the output had meanwhile.
    int stall(const PulseOutput &out, int count)
    {
        int largest = out.bufferFrames();
        for (int i = 0; i < count; ++i) {
            stallMs = 100;
            for (int wait = 0; wait < 500; wait += 20) {
                QTest::qWait(20);
                largest = std::max(largest, out.bufferFrames());
            }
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
    ServerAddress address(server.address());
    {
        Source source;
        PulseOutput out(PulseOutput::Options{}, source.render(), nullptr);
        ASSERT_EQ(out.waitForFirstAttempt(3000), PulseOutput::State::Playing);
        out.allowGrowth();
        QTest::qWait(2500); // the stream's own start
        const int first = out.bufferFrames();
        ASSERT_GT(first, 0);

        // Silence that runs dry: nothing to hear, the size stays.
        EXPECT_EQ(source.stall(out, 4), first);
        // A tone that runs dry: the size grows.
        source.tone = true;
        EXPECT_GT(source.stall(out, 2), first);
    }
    Source source;
    PulseOutput::Options pinned;
    pinned.bufferFrames = 512;
    pinned.periodFrames = 256;
    pinned.grow = false;
    PulseOutput out(pinned, source.render(), nullptr);
    ASSERT_EQ(out.waitForFirstAttempt(3000), PulseOutput::State::Playing);
    out.allowGrowth();
    QTest::qWait(2500);
    const int first = out.bufferFrames();
    source.tone = true;
    EXPECT_EQ(source.stall(out, 3), first);
}
