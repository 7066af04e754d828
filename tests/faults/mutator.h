#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

/// Seeded mutation of valid samples, for the tests that feed damaged input to a parser or an entry.
///
/// Every input is made from its own seed alone, so that one case can be replayed: a failure names the seed, and so
/// does a crash, on the standard error, before the process goes. `TARVIK_FUZZ_ROUNDS` raises the number of rounds for a
/// long run; `TARVIK_FUZZ_SEED` runs the one round of that seed.
namespace test {

inline constexpr const char* kFuzzRoundsVariable = "TARVIK_FUZZ_ROUNDS";
inline constexpr const char* kFuzzSeedVariable = "TARVIK_FUZZ_SEED";

/// The seed of the round under way, for the crash report.
inline std::atomic<std::uint64_t> currentFuzzSeed = 0;

inline LONG WINAPI ReportFuzzSeed(EXCEPTION_POINTERS* exception) {
    std::fprintf(stderr, "fuzz: exception 0x%08lX in the round of seed %llu\n",
                 exception->ExceptionRecord->ExceptionCode, static_cast<unsigned long long>(currentFuzzSeed.load()));
    std::fflush(stderr);
    return EXCEPTION_CONTINUE_SEARCH;
}

/// Runs `round(seed)` once for each seed of the run, up to the first round that fails, and names its seed. The run is
/// `defaultRounds` rounds from `firstSeed`, or as many as the environment asks for.
template <typename Round>
void RunFuzzRounds(std::uint64_t firstSeed, int defaultRounds, Round round) {
    std::uint64_t seed = firstSeed;
    long long rounds = defaultRounds;
    if (const char* replay = std::getenv(kFuzzSeedVariable)) {
        seed = std::strtoull(replay, nullptr, 10);
        rounds = 1;
    } else if (const char* asked = std::getenv(kFuzzRoundsVariable)) {
        rounds = std::max(std::atoll(asked), 1LL);
    }
    const LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(ReportFuzzSeed);
    const DWORD start = GetTickCount();
    const bool failedBefore = testing::Test::HasFailure();
    long long done = 0;
    // The run ends at the first round that fails, so that its seed is the one named.
    for (; done < rounds && (failedBefore || !testing::Test::HasFailure()); ++done, ++seed) {
        currentFuzzSeed = seed;

        round(seed);
        if (!failedBefore && testing::Test::HasFailure())
            ADD_FAILURE() << "replay with " << kFuzzSeedVariable << "=" << seed;
    }
    SetUnhandledExceptionFilter(previous);
    std::printf("fuzz: %lld inputs in %.1f s\n", done, (GetTickCount() - start) / 1000.0);
}

/// Makes damaged copies of valid samples: bit flips, bytes set to edge values, cuts, insertions of random or copied
/// bytes, and splices of two samples.
class Mutator {
public:
    explicit Mutator(std::vector<std::string> samples) : samples_(std::move(samples)) {}

    /// The input of one seed: a sample with one to four edits.
    std::string Make(std::uint64_t seed) const {
        std::mt19937_64 random(seed);
        std::string bytes = samples_[random() % samples_.size()];
        for (int edits = 1 + static_cast<int>(random() % kMostEdits); edits > 0; --edits)
            Edit(bytes, random);
        return bytes;
    }

    std::size_t SampleCount() const { return samples_.size(); }

private:
    static constexpr std::uint64_t kMostEdits = 4;
    static constexpr std::uint64_t kLongestStretch = 64;
    static constexpr unsigned char kEdgeBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, '\n', '"', ':', '<', '>', '%', '='};

    void Edit(std::string& bytes, std::mt19937_64& random) const {
        const std::size_t at = random() % (bytes.size() + 1);
        const std::size_t stretch = 1 + random() % kLongestStretch;
        switch (random() % 7) {
        case 0:
            if (at < bytes.size())
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << random() % 8));
            break;
        case 1:
            if (at < bytes.size())
                bytes[at] = static_cast<char>(kEdgeBytes[random() % std::size(kEdgeBytes)]);
            break;
        case 2:
            bytes.resize(at);
            break;
        case 3:
            bytes.erase(at, stretch);
            break;
        case 4: {
            std::string inserted(stretch, '\0');
            for (char& c : inserted)
                c = static_cast<char>(random());
            bytes.insert(at, inserted);
            break;
        }
        case 5:
            if (!bytes.empty())
                bytes.insert(at, bytes.substr(random() % bytes.size(), stretch));
            break;
        default: {
            const std::string& other = samples_[random() % samples_.size()];
            bytes = bytes.substr(0, at) + other.substr(other.empty() ? 0 : random() % other.size());
            break;
        }
        }
    }

    std::vector<std::string> samples_;
};

} // namespace test
