// SPDX-License-Identifier: GPL-3.0-or-later
// The antenna engine in use (runs nec2c): textbook figures, the image of a perfect ground,
// the convergence of the segmentation, the interpolation's bound against much denser runs,
// and the faults of the engine, each refused with one reason and no figures.
#include "antenna/feedline.h"
#include "antenna/impedance_curve.h"
#include "antenna/runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pelk::antenna {
namespace {

using Z = std::complex<double>;

// A thin wire of no loss, as the textbook figures assume.
Dipole FreeSpace(double feet, double diameterMm = 0.2) {
    Dipole dipole;
    dipole.lengthFeet = feet;
    dipole.ground.kind = GroundKind::Free;
    dipole.wire.diameterMetres = diameterMm * 1e-3;
    dipole.wire.conductivity = 0.0;
    return dipole;
}

// Runs one sweep and returns its points, or an empty vector if there are none. Its checks are not
// fatal, because the function returns a value, so callers must assert the size before indexing.
std::vector<FeedPoint> Model(const Dipole& dipole, const FrequencySweep& sweep,
                             int refinement = 1) {
    std::vector<std::vector<FeedPoint>> points;
    std::string reason;
    const std::vector<FrequencySweep> sweeps{sweep};
    // An empty string means there is no objection to the dipole; the question is put for the
    // sweep's highest frequency.
    EXPECT_EQ(CannotModel(dipole, sweep.TopMhz()), "");
    // The result holds one vector of points for each sweep, so the single sweep's points are at
    // the front.
    EXPECT_TRUE(ModelFeedPoints(dipole, sweeps, EngineSetup{}, points, reason, refinement))
        << reason;
    return points.empty() ? std::vector<FeedPoint>{} : points.front();
}

// A half wave at 10 MHz: 14.99 m.
constexpr double kHalfWaveFeet = kSpeedOfLight / 10.0 / 2.0 / kMetresPerFoot;

TEST(Engine, TextbookDipoles) {
    // A thin half wave in free space: near 73 + j42 ohm (the idealised thin dipole's figure;
    // a wire of finite thickness runs a few ohms higher).
    {
        const std::vector<FeedPoint> z = Model(FreeSpace(kHalfWaveFeet), {10.0, 0.0, 1});
        ASSERT_EQ(z.size(), 1u);
        EXPECT_NEAR(z[0].ohms.real(), 73.0, 10.0);
        EXPECT_NEAR(z[0].ohms.imag(), 42.0, 8.0);
    }
    // Its resonance (X = 0) lies just below 10 MHz: the wire is then a little under half a
    // wavelength, about 0.48 to 0.49, and there the resistance is somewhat below 73.
    {
        // 21 frequencies 0.05 MHz apart, from 9.0 to 10.0 MHz.
        const std::vector<FeedPoint> z = Model(FreeSpace(kHalfWaveFeet), {9.0, 0.05, 21});
        ASSERT_EQ(z.size(), 21u);
        // If no crossing is found this stays 0, the wavelength below becomes infinite and
        // halfWaves 0, which fails the lower limit.
        double resonance = 0.0;
        for (std::size_t i = 1; i < z.size(); ++i) {
            // Below resonance the wire is capacitive (X < 0) and above it inductive, so the change
            // of sign brackets the resonance.
            if (z[i - 1].ohms.imag() < 0.0 && z[i].ohms.imag() >= 0.0) {
                // The share of the step at which a straight line between the two samples meets X =
                // 0. With X going from -6 to 2, t = 6 / 8 = 0.75, which puts the resonance 0.0375
                // MHz above the lower sample.
                const double t = -z[i - 1].ohms.imag() / (z[i].ohms.imag() - z[i - 1].ohms.imag());
                resonance = z[i - 1].mhz + t * (z[i].mhz - z[i - 1].mhz);
                EXPECT_NEAR(z[i].ohms.real(), 70.0, 6.0);
            }
        }
        // The wire is one half wave at 10 MHz, so this ratio equals resonance / 10, and the limits
        // below mean 9.5 to 9.9 MHz.
        const double halfWaves = kHalfWaveFeet * kMetresPerFoot / (kSpeedOfLight / resonance / 2);
        EXPECT_GT(halfWaves, 0.95);
        EXPECT_LT(halfWaves, 0.99);
    }
    // A short dipole, a tenth of a wavelength: strongly capacitive, R = 20 pi^2 (l/wl)^2,
    // about 2 ohm.
    {
        // A fifth of a half wave is 0.1 wavelength: 20 x 9.87 x 0.01 = 1.97 ohm.
        const std::vector<FeedPoint> z = Model(FreeSpace(kHalfWaveFeet / 5.0), {10.0, 0.0, 1});
        ASSERT_EQ(z.size(), 1u);
        EXPECT_NEAR(z[0].ohms.real(), 2.0, 0.5);
        EXPECT_LT(z[0].ohms.imag(), -1000.0);
    }
    // A full wave: a high, nearly real impedance (thousands of ohms).
    {
        // One wavelength long at 10 MHz, so 0.94 of one at 9.4 MHz: like the half wave, the full
        // wave resonates a little short of its nominal length.
        const std::vector<FeedPoint> z = Model(FreeSpace(2.0 * kHalfWaveFeet), {9.4, 0.0, 1});
        ASSERT_EQ(z.size(), 1u);
        EXPECT_GT(z[0].ohms.real(), 2000.0);
    }
}

// The deck's wire cards mirrored under the ground plane: the same dipole's image.
std::string WithImage(const std::string& deck, double& sourceFields) {
    std::istringstream in(deck);
    std::ostringstream out;
    std::string line;
    sourceFields = 0;
    while (std::getline(in, line)) {
        // rfind with position 0 is a test for a prefix. GE 0 declares no ground plane, and with
        // the GN card dropped as well the two dipoles stand in free space.
        if (line.rfind("GE", 0) == 0) {
            out << "GE 0\n";
            continue;
        }
        if (line.rfind("GN", 0) == 0) {
            continue;
        }
        // Tag 4 is the image of tag 1, since 3 is added to the tags below. The deck is expected to
        // feed segment 1 of tag 1 with +1 V, which the -1 V here opposes.
        if (line.rfind("EX", 0) == 0) {
            out << line << "\nEX 0 4 1 0 -1 0\n"; // the image is fed in opposition
            continue;
        }
        out << line << "\n";
        if (line.rfind("GW", 0) == 0) {
            std::istringstream words(line);
            std::string card;
            // The numbers of a GW card: tag, segment count, x y z of one end, x y z of the other,
            // radius.
            double f[9];
            words >> card;
            for (double& v : f) {
                words >> v;
            }
            // Adding 3 keeps the tags distinct as long as the deck uses 1 to 3. x is written as 0
            // at both ends, so the wires must lie in the plane x = 0; y is kept and z negated, so
            // an end at height 10 goes to -10.
            out << "GW " << f[0] + 3 << " " << f[1] << " 0 " << f[3] << " " << -f[4] << " 0 "
                << f[6] << " " << -f[7] << " " << f[8] << "\n";
        }
    }
    return out.str();
}

// Reads the impedance of the source on tag 1, segment 1, passing over the image's row, which has
// tag 4. The row is looked for from the table's heading on, so that a like-looking line earlier in
// the output is not taken.
Z FirstSource(const std::string& output) {
    const auto table = output.find("ANTENNA INPUT PARAMETERS");
    const auto row = output.find("\n    1     1 ", table);
    // If the heading or the row is missing, row is npos and substr throws, which the test
    // framework reports as a failure.
    std::istringstream words(output.substr(row));
    std::string tag;
    std::string segment;
    double f[6];
    words >> tag >> segment;
    for (double& v : f) {
        words >> v;
    }
    // The six numbers are volts, amps and ohms, each a real and an imaginary part; the last pair
    // is the impedance.
    return {f[4], f[5]};
}

TEST(Engine, PerfectGroundIsTheImage) {
    // A horizontal dipole over perfect ground is the dipole and its image fed in opposition.
    Dipole dipole = FreeSpace(kHalfWaveFeet, 1.6);
    dipole.ground.kind = GroundKind::Perfect;
    for (double heightFeet : {8.0, 25.0, 40.0}) {
        dipole.heightFeet = heightFeet;
        const FrequencySweep sweep{10.0, 0.0, 1};
        const std::vector<FeedPoint> over = Model(dipole, sweep);
        double unused = 0;
        // Both runs start from the same dipole and sweep, so the difference left is how the ground
        // is represented: by the engine's ground plane or by the mirrored wires.
        const std::vector<std::string> decks{WithImage(WriteDeck(dipole, sweep), unused)};
        std::vector<std::string> outputs;
        std::string reason;
        ASSERT_TRUE(RunEngine(decks, EngineSetup{}, outputs, reason)) << reason;
        const Z pair = FirstSource(outputs[0]);
        ASSERT_EQ(over.size(), 1u);
        // The size of the complex difference bounds resistance and reactance together: at 100 ohm
        // it may be 0.2 ohm.
        EXPECT_NEAR(std::abs(over[0].ohms - pair), 0.0, 0.002 * std::abs(pair)) << heightFeet;
    }
    // And the image matters: low over the ground, the resistance falls well below free
    // space's.
    dipole.heightFeet = 8.0;
    const std::vector<FeedPoint> low = Model(dipole, {10.0, 0.0, 1});
    const std::vector<FeedPoint> free = Model(FreeSpace(kHalfWaveFeet, 1.6), {10.0, 0.0, 1});
    ASSERT_EQ(low.size(), 1u);
    ASSERT_EQ(free.size(), 1u);
    EXPECT_LT(low[0].ohms.real(), 0.5 * free[0].ohms.real());
}

struct BandEdges {
    double from;
    double to;
};
// Region 2's HF allocations.
const BandEdges kBands[] = {{1.8, 2.0},     {3.5, 4.0},    {5.3305, 5.4065}, {7.0, 7.3},
                            {10.1, 10.15},  {14.0, 14.35}, {18.068, 18.168}, {21.0, 21.45},
                            {24.89, 24.99}, {28.0, 29.7}};

// Length and height are set here; the ground, the wire and the apex angle keep Dipole's defaults.
Dipole OverAverageGround(double feet) {
    Dipole dipole;
    dipole.lengthFeet = feet;
    dipole.heightFeet = 50.0;
    return dipole;
}

double WrapDistance(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 0.5);
    return std::min(d, 0.5 - d);
}

TEST(Engine, DoublingTheSegmentsMovesNoMaximumBeyondTwoThousandths) {
    for (double feet : {135.0, 102.0, 88.0}) {
        const Dipole dipole = OverAverageGround(feet);
        std::vector<FrequencySweep> sweeps;
        for (const BandEdges& band : kBands) {
            // A step as wide as the band with a count of 2 gives both edges: 14.0 and 14.0 + 0.35
            // = 14.35 MHz.
            sweeps.push_back({band.from, band.to - band.from, 2}); // each band's edges
        }
        std::vector<std::vector<FeedPoint>> base;
        std::vector<std::vector<FeedPoint>> doubled;
        std::string reason;
        ASSERT_TRUE(ModelFeedPoints(dipole, sweeps, EngineSetup{}, base, reason)) << reason;
        ASSERT_TRUE(ModelFeedPoints(dipole, sweeps, EngineSetup{}, doubled, reason, 2)) << reason;
        for (std::size_t b = 0; b < sweeps.size(); ++b) {
            for (std::size_t i = 0; i < base[b].size(); ++i) {
                for (double z0 : {300.0, 450.0}) {
                    // What is compared is where the current maximum falls, in wavelengths of line,
                    // and not the impedance itself, which may move more without shifting the
                    // maximum much.
                    const double p = LoopFraction(Reflection(base[b][i].ohms, z0));
                    const double q = LoopFraction(Reflection(doubled[b][i].ohms, z0));
                    EXPECT_LE(WrapDistance(p, q), 0.002)
                        << feet << " ft at " << base[b][i].mhz << " MHz on " << z0 << " ohm";
                }
            }
        }
    }
}

TEST(Engine, InterpolationKeepsItsBoundAgainstARunEightTimesDenser) {
    for (double feet : {135.0, 102.0, 88.0}) {
        const Dipole dipole = OverAverageGround(feet);
        std::vector<FrequencySweep> sparse;
        std::vector<FrequencySweep> dense;
        for (const BandEdges& band : kBands) {
            const FrequencySweep sweep = SweepFor(band.from, band.to, feet);
            sparse.push_back(sweep);
            // Eight steps for each sparse one, with both ends kept: 3 samples become (3 - 1) x 8 +
            // 1 = 17 points. Every eighth falls on a sample; those between test the interpolation.
            dense.push_back({sweep.fromMhz, sweep.stepMhz / 8.0, (sweep.count - 1) * 8 + 1});
        }
        std::vector<std::vector<FeedPoint>> samples;
        std::vector<std::vector<FeedPoint>> truth;
        std::string reason;
        ASSERT_TRUE(ModelFeedPoints(dipole, sparse, EngineSetup{}, samples, reason)) << reason;
        ASSERT_TRUE(ModelFeedPoints(dipole, dense, EngineSetup{}, truth, reason)) << reason;
        for (std::size_t b = 0; b < sparse.size(); ++b) {
            const ImpedanceCurve curve(samples[b]);
            // The largest error over the band and both line impedances, so a band that fails is
            // reported once.
            double worst = 0.0;
            for (const FeedPoint& point : truth[b]) {
                for (double z0 : {300.0, 450.0}) {
                    const double p = LoopFraction(Reflection(curve.At(point.mhz), z0));
                    const double q = LoopFraction(Reflection(point.ohms, z0));
                    worst = std::max(worst, WrapDistance(p, q));
                }
            }
            EXPECT_LE(worst, kInterpolationBound) << feet << " ft, band from " << kBands[b].from;
        }
    }
}

TEST(Engine, RunsEveryShapeOfAntenna) {
    // Each of the antenna's options makes a deck the engine runs to the end.
    struct Row {
        const char* name;
        double apex;
        const char* ground;
        const char* wire;
    };
    const Row rows[] = {
        {"flat top over average ground", 180.0, "average", "14"},
        {"inverted V over good ground", 120.0, "good", "12"},
        {"steep V over sea water", 90.0, "sea", "2mm"},
        {"over perfect ground", 180.0, "perfect", "10"},
        {"over typed ground", 150.0, "15,0.01", "0.1in"},
        {"in free space", 100.0, "free", "20"},
    };
    for (const Row& row : rows) {
        Dipole dipole = OverAverageGround(135.0);
        dipole.apexDegrees = row.apex;
        std::string reason;
        ASSERT_TRUE(ParseGround(row.ground, dipole.ground, reason)) << row.name;
        ASSERT_TRUE(ParseWire(row.wire, dipole.wire, reason)) << row.name;
        // The sweep for this band and length must have three points; the next assertion pins that.
        const std::vector<FeedPoint> z = Model(dipole, SweepFor(7.0, 7.3, 135.0));
        ASSERT_EQ(z.size(), 3u) << row.name;
        for (const FeedPoint& p : z) {
            // A passive antenna takes power from its source, so its resistance must be positive.
            EXPECT_GT(p.ohms.real(), 0.0) << row.name;
        }
    }
}

// Stand-ins for the engine, each failing one way.
class FakeEngines : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the folder's real name over the X's.
        char name[] = "/tmp/pelk-fake-engine-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
    }
    void TearDown() override {
        // The files go first, as rmdir removes a folder only when it is empty.
        for (const std::string& file : m_files) {
            ::unlink(file.c_str());
        }
        ::rmdir(m_folder.c_str());
    }
    // Writes a shell script with the execute bits set and notes its path for TearDown. The
    // descriptor is closed before returning, because Linux refuses to run a file still open for
    // writing.
    std::string Script(const std::string& name, const std::string& body) {
        const std::string path = m_folder + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
        EXPECT_GE(fd, 0);
        const std::string text = "#!/bin/sh\n" + body + "\n";
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
        m_files.push_back(path);
        return path;
    }
    std::string m_folder;
    std::vector<std::string> m_files;
};

TEST_F(FakeEngines, EveryFaultGivesOneReasonAndNoFigures) {
    // The output path is the second argument, "-oPATH".
    const std::string toOutput = "out=${2#-o}; ";
    struct Row {
        const char* name;
        std::string program;
        int timeout;
        const char* words;
    };
    // The stuck script uses exec so that sleep takes the shell's place and stopping that one
    // process ends it; its limit is 1 s to keep the test short. The slash after a plain file's
    // name makes a path that cannot be run although the file exists, unlike the two missing
    // programs.
    const Row rows[] = {
        {"missing", m_folder + "/no-such-engine", 30, "was not found (install the package nec2c"},
        {"missing from PATH", "pelk-no-such-engine-anywhere", 30, "was not found"},
        {"killed", Script("killed", "kill -9 $$"), 30, "ended by signal 9"},
        {"failing", Script("failing", "echo 'cannot read the deck' >&2; exit 3"), 30,
         "failed (exit status 3): cannot read the deck"},
        {"printing garbage",
         Script("garbage", toOutput + "printf 'Hello, world\\nFREQUENCY : x MHz\\n' > \"$out\""),
         30, "unexpected output from the engine"},
        {"printing nothing", Script("silent", "exit 0"), 30, "wrote no readable output"},
        {"stuck", Script("stuck", "exec sleep 30"), 1, "did not finish within 1 s"},
        {"not a program", Script("plain", "") + "/", 30, "could not be started"},
    };
    const Dipole dipole = OverAverageGround(135.0);
    const std::vector<FrequencySweep> sweeps{SweepFor(7.0, 7.3, 135.0),
                                             SweepFor(14.0, 14.35, 135.0)};
    for (const Row& row : rows) {
        // One made-up sweep, where a success would give two, so a changed vector shows in its
        // size.
        std::vector<std::vector<FeedPoint>> points{{{1.0, {2.0, 3.0}}}};
        std::string reason;
        EXPECT_FALSE(
            ModelFeedPoints(dipole, sweeps, EngineSetup{row.program, row.timeout}, points, reason))
            << row.name;
        EXPECT_NE(reason.find(row.words), std::string::npos) << row.name << ": " << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << row.name; // one line
        ASSERT_EQ(points.size(), 1u) << row.name;                    // untouched
    }
}

TEST(Engine, AnAntennaItCannotModelIsRefused) {
    // A deck with the wire in the ground: the engine's own refusal is the reason.
    Dipole dipole = OverAverageGround(135.0);
    dipole.heightFeet = -3.0;
    // The deck goes straight to RunEngine, without asking CannotModel, so the refusal comes from
    // the engine's own output.
    const std::vector<std::string> decks{WriteDeck(dipole, {7.0, 0.0, 1})};
    std::vector<std::string> outputs;
    std::string reason;
    EXPECT_FALSE(RunEngine(decks, EngineSetup{}, outputs, reason));
    EXPECT_NE(reason.find("GEOMETRY DATA ERROR"), std::string::npos) << reason;
    EXPECT_TRUE(outputs.empty());
    // Before any run, the reasons the model itself gives.
    dipole.heightFeet = 0.0;
    EXPECT_NE(CannotModel(dipole, 7.3), "");
}

TEST(Engine, LeavesNoTemporaryFilesBehind) {
    char name[] = "/tmp/pelk-engine-tmp-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const char* before = std::getenv("TMPDIR");
    // Copied before setenv, which may invalidate the string getenv returned; from then on the
    // pointer is compared with null and not read.
    const std::string saved = before == nullptr ? "" : before;
    ::setenv("TMPDIR", name, 1);
    const std::vector<FeedPoint> z = Model(FreeSpace(kHalfWaveFeet), {10.0, 0.0, 1});
    EXPECT_EQ(z.size(), 1u);
    std::vector<std::string> outputs;
    std::string reason;
    // A failed run must clean up after itself just as the good run above does.
    const std::vector<std::string> bad{"garbage\n"};
    EXPECT_FALSE(RunEngine(bad, EngineSetup{}, outputs, reason));
    // Unset and empty are different states, so each is restored as it was. The checks since setenv
    // are not fatal, which lets a failed one still reach this point.
    if (before == nullptr) {
        ::unsetenv("TMPDIR");
    } else {
        ::setenv("TMPDIR", saved.c_str(), 1);
    }
    // rmdir fails on a folder with anything in it, so the removal is itself the check.
    EXPECT_EQ(::rmdir(name), 0) << "the temporary folder is not empty";
}

} // namespace
} // namespace pelk::antenna
