#include <gtest/gtest.h>

#include <vector>

#include "host/movie/MovieAudio.h"

// The system output under the tests' dummy audio driver: it starts, takes samples, restarts
// with other settings and stops, any number of times. Where no output can be had at all,
// Start says so and the rest does nothing.
TEST(MovieAudio, SystemOutputStartsQueuesAndStops) {
    auto output = host::CreateSystemMovieAudio();
    std::vector<std::int16_t> samples(2 * 441, 1000);
    output->Queue(samples.data(), 441);  // before Start: ignored
    output->Stop();
    for (int round = 0; round < 2; ++round) {
        bool started = output->Start(44100, 2);
        output->Queue(samples.data(), 441);
        if (started) {
            EXPECT_TRUE(output->Start(44100, 2));
            EXPECT_TRUE(output->Start(22050, 1));
            output->Queue(samples.data(), 882);
        }
        output->Stop();
        output->Stop();
    }
}
