#include "Loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace gogo {
namespace {

constexpr int kStepsPerDb = 100;
constexpr int kMaxDb = 120;
constexpr std::size_t kBuckets = kStepsPerDb * kMaxDb;
// The loudness of the reference pink noise in the histogram's units.
constexpr double kReferenceDb = 64.82;
// The share of blocks at or above the loudness that sets the gain.
constexpr double kLoudShare = 0.05;
constexpr int kBlocksPerSecond = 20;

constexpr int kYuleOrder = 10;
constexpr int kButterOrder = 2;

// The equal-loudness filter: a 10th-order Yule-Walker fit of the inverted
// equal-loudness curve and a 2nd-order Butterworth high-pass at 150 Hz, per
// rate. Numerators b[0..order], denominators a[1..order] (a[0] = 1).
struct Coefficients {
    int rate;
    std::array<double, kYuleOrder + 1> yuleB;
    std::array<double, kYuleOrder + 1> yuleA;
    std::array<double, kButterOrder + 1> butterB;
    std::array<double, kButterOrder + 1> butterA;
};

// clang-format off
constexpr Coefficients kFilters[] = {
    {48000,
     {0.03857599435200, -0.02160367184185, -0.00123395316851, -0.00009291677959, -0.01655260341619, 0.02161526843274,
      -0.02074045215285, 0.00594298065125, 0.00306428023191, 0.00012025322027, 0.00288463683916},
     {1, -3.84664617118067, 7.81501653005538, -11.34170355132042, 13.05504219327545, -12.28759895145294,
      9.48293806319790, -5.87257861775999, 2.75465861874613, -0.86984376593551, 0.13919314567432},
     {0.98621192462708, -1.97242384925416, 0.98621192462708}, {1, -1.97223372919527, 0.97261396931306}},
    {44100,
     {0.05418656406430, -0.02911007808948, -0.00848709379851, -0.00851165645469, -0.00834990904936, 0.02245293253339,
      -0.02596338512915, 0.01624864962975, -0.00240879051584, 0.00674613682247, -0.00187763777362},
     {1, -3.47845948550071, 6.36317777566148, -8.54751527471874, 9.47693607801280, -8.81498681370155,
      6.85401540936998, -4.39470996079559, 2.19611684890774, -0.75104302451432, 0.13149317958808},
     {0.98500175787242, -1.97000351574484, 0.98500175787242}, {1, -1.96977855582618, 0.97022847566350}},
    {32000,
     {0.15457299681924, -0.09331049056315, -0.06247880153653, 0.02163541888798, -0.05588393329856, 0.04781476674921,
      0.00222312597743, 0.03174092540049, -0.01390589421898, 0.00651420667831, -0.00881362733839},
     {1, -2.37898834973084, 2.84868151156327, -2.64577170229825, 2.23697657451713, -1.67148153367602,
      1.00595954808547, -0.45953458054983, 0.16378164858596, -0.05032077717131, 0.02347897407020},
     {0.97938932735214, -1.95877865470428, 0.97938932735214}, {1, -1.95835380975398, 0.95920349965459}},
    {24000,
     {0.30296907319327, -0.22613988682123, -0.08587323730772, 0.03282930172664, -0.00915702933434, -0.02364141202522,
      -0.00584456039913, 0.06276101321749, -0.00000828086748, 0.00205861885564, -0.02950134983287},
     {1, -1.61273165137247, 1.07977492259970, -0.25656257754070, -0.16276719120440, -0.22638893773906,
      0.39120800788284, -0.22138138954925, 0.04500235387352, 0.02005851806501, 0.00302439095741},
     {0.97531843204928, -1.95063686409857, 0.97531843204928}, {1, -1.95002759149878, 0.95124613669835}},
    {22050,
     {0.33642304856132, -0.25572241425570, -0.11828570177555, 0.11921148675203, -0.07834489609479, -0.00469977914380,
      -0.00589500224440, 0.05724228140351, 0.00832043980773, -0.01635381384540, -0.01760176568150},
     {1, -1.49858979367799, 0.87350271418188, 0.12205022308084, -0.80774944671438, 0.47854794562326,
      -0.12453458140019, -0.04067510197014, 0.08333755284107, -0.04237348025746, 0.02977207319925},
     {0.97316523498161, -1.94633046996323, 0.97316523498161}, {1, -1.94561023566527, 0.94705070426118}},
    {16000,
     {0.44915256608450, -0.14351757464547, -0.22784394429749, -0.01419140100551, 0.04078262797139, -0.12398163381748,
      0.04097565135648, 0.10478503600251, -0.01863887810927, -0.03193428438915, 0.00541907748707},
     {1, -0.62820619233671, 0.29661783706366, -0.37256372942400, 0.00213767857124, -0.42029820170918,
      0.22199650564824, 0.00613424350682, 0.06747620744683, 0.05784820375801, 0.03222754072173},
     {0.96454515552826, -1.92909031105652, 0.96454515552826}, {1, -1.92783286977036, 0.93034775234268}},
    {12000,
     {0.56619470757641, -0.75464456939302, 0.16242137742230, 0.16744243493672, -0.18901604199609, 0.30931782841830,
      -0.27562961986224, 0.00647310677246, 0.08647503780351, -0.03788984554840, -0.00588215443421},
     {1, -1.04800335126349, 0.29156311971249, -0.26806001042947, 0.00819999645858, 0.45054734505008,
      -0.33032403314006, 0.06739368333110, -0.04784254229033, 0.01639907836189, 0.01807364323573},
     {0.96009142950541, -1.92018285901082, 0.96009142950541}, {1, -1.91858953033784, 0.92177618768381}},
    {11025,
     {0.58100494960553, -0.53174909058578, -0.14289799034253, 0.17520704835522, 0.02377945217615, 0.15558449135573,
      -0.25344790059353, 0.01628462406333, 0.06920467763959, -0.03721611395801, -0.00749618797172},
     {1, -0.51035327095184, -0.31863563325245, -0.20256413484477, 0.14728154134330, 0.38952639978999,
      -0.23313271880868, -0.05246019024463, -0.02505961724053, 0.02442357316099, 0.01818801111503},
     {0.95856916599601, -1.91713833199203, 0.95856916599601}, {1, -1.91542108074780, 0.91885558323625}},
    {8000,
     {0.53648789255105, -0.42163034350696, -0.00275953611929, 0.04267842219415, -0.10214864179676, 0.14590772289388,
      -0.02459864859345, -0.11202315195388, -0.04060034127000, 0.04788665548180, -0.02217936801134},
     {1, -0.25049871956020, -0.43193942311114, -0.03424681017675, -0.04678328784242, 0.26408300200955,
      0.15113130533216, -0.17556493366449, -0.18823009262115, 0.05477720428674, 0.04704409688120},
     {0.94597685600279, -1.89195371200558, 0.94597685600279}, {1, -1.88903307939452, 0.89487434461664}},
};
// clang-format on

int rateIndexOf(int sampleRate)
{
    for (std::size_t i = 0; i < std::size(kFilters); ++i)
        if (kFilters[i].rate == sampleRate)
            return static_cast<int>(i);
    return -1;
}

// Eight filter streams at once (a channel of a stretch each), so that the
// recursive filters, which cannot run ahead in time, run side by side. In
// single precision: eight lanes to a vector, and LAME's gains come out alike.
constexpr int kLanes = 8;
using Lanes = float __attribute__((vector_size(kLanes * sizeof(float))));
// Samples filtered between two reads.
constexpr std::size_t kBatch = 2048;
// Keeps denormals out of the filters' tails, as the reference analysis does.
constexpr float kDenormalGuard = 1e-10f;

struct LaneCoefficients {
    explicit LaneCoefficients(const Coefficients &c)
    {
        for (std::size_t k = 0; k <= kYuleOrder; ++k) {
            yuleB[k] = Lanes{} + static_cast<float>(c.yuleB[k]);
            yuleA[k] = Lanes{} + static_cast<float>(c.yuleA[k]);
        }
        for (std::size_t k = 0; k <= kButterOrder; ++k) {
            butterB[k] = Lanes{} + static_cast<float>(c.butterB[k]);
            butterA[k] = Lanes{} + static_cast<float>(c.butterA[k]);
        }
    }

    std::array<Lanes, kYuleOrder + 1> yuleB;
    std::array<Lanes, kYuleOrder + 1> yuleA;
    std::array<Lanes, kButterOrder + 1> butterB;
    std::array<Lanes, kButterOrder + 1> butterA;
};

// Both stages in transposed direct form: their state is what they owe the
// samples to come.
struct FilterState {
    std::array<Lanes, kYuleOrder> yule{};
    std::array<Lanes, kButterOrder> butter{};
    Lanes guard{};
};

// A batch of every lane before and after the filters. Allocated with its
// alignment, which a std::vector of vector types does not keep.
struct Batch {
    Lanes in[kBatch];
    Lanes out[kBatch];
};

// Filters `count` samples of every lane from `in` into `out`.
[[gnu::always_inline]] inline void filterLanes(FilterState &state, const LaneCoefficients &c, const Lanes *in,
                                               Lanes *out, std::size_t count)
{
    std::array<Lanes, kYuleOrder> s = state.yule;
    std::array<Lanes, kButterOrder> u = state.butter;
    const Lanes guard = state.guard;
    for (std::size_t t = 0; t < count; ++t) {
        const Lanes x = in[t];
        const Lanes y = c.yuleB[0] * x + s[0] + guard;
#pragma GCC unroll 9
        for (std::size_t k = 0; k + 1 < kYuleOrder; ++k)
            s[k] = c.yuleB[k + 1] * x - c.yuleA[k + 1] * y + s[k + 1];
        s[kYuleOrder - 1] = c.yuleB[kYuleOrder] * x - c.yuleA[kYuleOrder] * y;
        const Lanes z = c.butterB[0] * y + u[0];
        u[0] = c.butterB[1] * y - c.butterA[1] * z + u[1];
        u[1] = c.butterB[2] * y - c.butterA[2] * z;
        out[t] = z;
    }
    state.yule = s;
    state.butter = u;
}

// The same filter for processors with AVX2 and FMA, and for any x86-64.
// Chosen by hand, not by an ifunc: a sanitizer's runtime is not up yet when
// the dynamic loader runs ifunc resolvers.
[[gnu::target("avx2,fma")]] void filterWide(FilterState &state, const LaneCoefficients &c, const Lanes *in, Lanes *out,
                                            std::size_t count)
{
    filterLanes(state, c, in, out, count);
}

void filterPlain(FilterState &state, const LaneCoefficients &c, const Lanes *in, Lanes *out, std::size_t count)
{
    filterLanes(state, c, in, out, count);
}

using Filter = void (*)(FilterState &, const LaneCoefficients &, const Lanes *, Lanes *, std::size_t);

Filter filterForThisProcessor()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? filterWide : filterPlain;
}

// One analysis over the lanes: every stretch of a part of the track is run
// in, filtered and cut into blocks in step with the others.
class LaneRun {
public:
    LaneRun(const Coefficients &coefficients, int channels, std::int64_t window, std::int64_t runIn)
        : coefficients_(coefficients)
        , channels_(static_cast<std::size_t>(channels))
        , stretches_(kLanes / channels_)
        , window_(window)
        , runIn_(runIn)
        , buffers_(std::make_unique<Batch>())
        , inBlock_(-runIn)
    {
        for (std::vector<float> &lane : lanes_)
            lane.resize(kBatch);
    }

    // Shares blocks [firstBlock, endBlock) out among the stretches; the last
    // also reads on to `readTo`.
    void layOut(std::uint64_t firstBlock, std::uint64_t endBlock, std::uint64_t readTo)
    {
        const std::uint64_t blocks = endBlock > firstBlock ? endBlock - firstBlock : 0;
        const auto share = [&](std::size_t s) { return firstBlock + blocks * s / stretches_; };
        for (std::size_t s = 0; s < stretches_; ++s) {
            blocks_[s] = share(s + 1) - share(s);
            // Before the track's start the samples are zeros.
            start_[s] = static_cast<std::int64_t>(share(s)) * window_ - runIn_;
            length_[s] = runIn_ + static_cast<std::int64_t>(blocks_[s]) * window_;
            if (s == stretches_ - 1)
                length_[s] = std::max(length_[s], static_cast<std::int64_t>(readTo) - start_[s]);
            steps_ = std::max(steps_, length_[s]);
        }
    }

    bool done() const { return at_ >= steps_; }

    // Filters the next batch; false when the feed stopped.
    bool step(const LoudnessAnalysis::Feed &feed)
    {
        std::size_t batch = static_cast<std::size_t>(std::min<std::int64_t>(kBatch, steps_ - at_));
        // A stream is silent and unfiltered until the track begins: a batch
        // ends where one begins, so that its guard starts with it.
        for (std::size_t s = 0; s < stretches_; ++s)
            if (start_[s] + at_ < 0)
                batch = std::min(batch, static_cast<std::size_t>(-(start_[s] + at_)));
        for (std::size_t s = 0; s < stretches_; ++s)
            if (!fill(feed, s, batch))
                return false;
        // Whole vectors from the lanes' samples: element stores would stall the filter's loads.
        for (std::size_t i = 0; i < batch; ++i)
            buffers_->in[i] = Lanes{lanes_[0][i], lanes_[1][i], lanes_[2][i], lanes_[3][i],
                                    lanes_[4][i], lanes_[5][i], lanes_[6][i], lanes_[7][i]};
        static const Filter filter = filterForThisProcessor();
        filter(state_, coefficients_, buffers_->in, buffers_->out, batch);
        countBlocks(batch);
        at_ += static_cast<std::int64_t>(batch);
        return true;
    }

    const LoudnessHistogram &histogram() const { return histogram_; }

private:
    bool fill(const LoudnessAnalysis::Feed &feed, std::size_t s, std::size_t batch)
    {
        const std::int64_t from = start_[s] + at_;
        const std::int64_t wanted = std::min<std::int64_t>(static_cast<std::int64_t>(batch), length_[s] - at_);
        const std::size_t given = from >= 0 && wanted > 0 ? static_cast<std::size_t>(wanted) : 0;
        float *left = lanes_[s * channels_].data();
        float *right = channels_ == 2 ? lanes_[s * 2 + 1].data() : nullptr;
        if (given > 0 && !feed(static_cast<std::uint64_t>(from), given, left, right))
            return false;
        for (std::size_t ch = 0; ch < channels_; ++ch) {
            std::vector<float> &lane = lanes_[s * channels_ + ch];
            std::fill(lane.begin() + static_cast<std::ptrdiff_t>(given),
                      lane.begin() + static_cast<std::ptrdiff_t>(batch), 0.0f);
            state_.guard[s * channels_ + ch] = from >= 0 ? kDenormalGuard : 0.0f;
        }
        return true;
    }

    void countBlocks(std::size_t batch)
    {
        const Lanes *out = buffers_->out;
        for (std::size_t i = 0; i < batch;) {
            if (inBlock_ < 0) {
                const auto skipped = std::min<std::int64_t>(-inBlock_, static_cast<std::int64_t>(batch - i));
                i += static_cast<std::size_t>(skipped);
                inBlock_ += skipped;
                continue;
            }
            const auto run = static_cast<std::size_t>(std::min<std::int64_t>(window_ - inBlock_, batch - i));
            for (const std::size_t end = i + run; i < end; ++i)
                sums_ += out[i] * out[i];
            inBlock_ += static_cast<std::int64_t>(run);
            if (inBlock_ == window_)
                endBlock();
        }
    }

    void endBlock()
    {
        for (std::size_t s = 0; s < stretches_; ++s) {
            if (block_ >= blocks_[s])
                continue;
            double sum = 0;
            for (std::size_t ch = 0; ch < channels_; ++ch)
                sum += static_cast<double>(sums_[s * channels_ + ch]);
            histogram_.add(sum / static_cast<double>(window_) / static_cast<double>(channels_));
        }
        sums_ = Lanes{};
        inBlock_ = 0;
        ++block_;
    }

    const LaneCoefficients coefficients_;
    const std::size_t channels_;
    const std::size_t stretches_;  // parts of the track side by side
    const std::int64_t window_;
    const std::int64_t runIn_;

    std::array<std::uint64_t, kLanes> blocks_{};  // of each stretch
    std::array<std::int64_t, kLanes> start_{};    // track sample of the stretch's first step
    std::array<std::int64_t, kLanes> length_{};   // steps the stretch reads
    std::int64_t steps_ = 0;
    std::int64_t at_ = 0;  // steps taken

    FilterState state_;
    std::array<std::vector<float>, kLanes> lanes_;
    std::unique_ptr<Batch> buffers_;
    Lanes sums_{};
    std::int64_t inBlock_;  // samples into the current block; negative in the run-in
    std::uint64_t block_ = 0;
    LoudnessHistogram histogram_;
};

}  // namespace

LoudnessHistogram::LoudnessHistogram() : counts_(kBuckets)
{}

void LoudnessHistogram::add(double meanSquare)
{
    const double level = kStepsPerDb * 10 * std::log10(meanSquare + 1e-37);
    const auto bucket = level <= 0 ? 0 : std::min(static_cast<std::size_t>(level), kBuckets - 1);
    ++counts_[bucket];
    ++blocks_;
}

void LoudnessHistogram::add(const LoudnessHistogram &other)
{
    for (std::size_t i = 0; i < kBuckets; ++i)
        counts_[i] += other.counts_[i];
    blocks_ += other.blocks_;
}

std::optional<double> LoudnessHistogram::gainDb() const
{
    if (blocks_ == 0)
        return std::nullopt;
    const auto loud = static_cast<std::uint64_t>(std::ceil(static_cast<double>(blocks_) * kLoudShare));
    std::uint64_t sum = 0;
    std::size_t i = kBuckets;
    while (i-- > 0) {
        sum += counts_[i];
        if (sum >= loud)
            break;
    }
    // In single precision, as LAME works it out: a gain on the edge between
    // two tenths of a dB (3.45) rounds as LAME's does.
    return static_cast<double>(static_cast<float>(kReferenceDb)
                               - static_cast<float>(i) / static_cast<float>(kStepsPerDb));
}

bool LoudnessAnalysis::supports(int sampleRate)
{
    return rateIndexOf(sampleRate) >= 0;
}

LoudnessAnalysis::LoudnessAnalysis(int sampleRate, int channels)
    : rateIndex_(rateIndexOf(sampleRate))
    , channels_(channels)
    , blockSamples_(static_cast<std::size_t>((sampleRate + kBlocksPerSecond - 1) / kBlocksPerSecond))
    // The filters' slowest pole falls to 1e-20 within about 100 ms at every rate.
    , runIn_(static_cast<std::size_t>(sampleRate / 5))
{
    if (rateIndex_ < 0 || channels < 1 || channels > 2)
        throw std::invalid_argument("no loudness analysis for this format");
}

std::optional<LoudnessHistogram> LoudnessAnalysis::measure(const Feed &feed, std::uint64_t firstBlock,
                                                           std::uint64_t endBlock, std::uint64_t readTo) const
{
    LaneRun run(kFilters[rateIndex_], channels_, static_cast<std::int64_t>(blockSamples_),
                static_cast<std::int64_t>(runIn_));
    run.layOut(firstBlock, endBlock, readTo);
    while (!run.done())
        if (!run.step(feed))
            return std::nullopt;
    return run.histogram();
}

}  // namespace gogo
