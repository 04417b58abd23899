/*
 * Fits five fixed equivalent circuits (A to E) to the impedance points of a frequency sweep. Each
 * model is a table entry that puts up to four R, L or C elements in series or in one of two
 * parallel branches, and Evaluate gives the model's impedance together with its derivative by the
 * logarithm of each element value. FactsOf gathers the usable points by rising frequency with
 * their resonances, StartingValues reads first guesses from the lowest and highest points and the
 * resonances, and FitFacts runs Eigen's Levenberg-Marquardt on relative residuals in log space,
 * then rejects values no real part could have. FitBestCircuit fits every model on the same facts
 * and picks the lowest residual, preferring fewer elements among near ties.
 */
#include "analysis/CircuitFit.h"

#include "analysis/Resonance.h"
#include "measure/Vocabulary.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace kvx::analysis {

namespace {

enum class Kind { R, L, C };
// Where an element sits: Z = sum(Series) + (sum(BranchB) parallel sum(BranchC)).
enum class Place { Series, BranchB, BranchC };

// One element of a model: the name and unit it is reported under, its kind, and the place that
// Evaluate sums it into.
struct ElementPlan {
    ModelElement element;
    Kind kind;
    Place place;
};

// `count` is how many of the four slots are used; `names[e]` repeats `elements[e]`'s name and unit
// in the same order, for the results and for Plausible.
struct ModelPlan {
    CircuitModel model;
    char letter;
    std::array<ElementPlan, 4> elements;
    std::size_t count;
    std::array<ModelElement, 4> names;
};

// The units "ohm", "H" and "F" are the strings Plausible tells elements apart by.
constexpr ModelElement kRs{"Rs", "ohm"}, kL{"L", "H"}, kRp{"Rp", "ohm"}, kCp{"Cp", "F"},
    kLs{"Ls", "H"}, kR{"R", "ohm"}, kC{"C", "F"}, kCs{"Cs", "F"}, kC0{"C0", "F"};
// Fills the unused fourth slot; every loop stops at `count`, so it is never evaluated.
constexpr ElementPlan kNone{{}, Kind::R, Place::Series};

// PlanOf indexes this array by the enum's value, so entries must keep CircuitModel's order. A: Rs
// + (L ∥ Rp); B: (Rs + L) ∥ Cp; C: Ls + (R ∥ Cp); D: Rs + Ls + C; E: (Rs + Ls + Cs) ∥ C0.
constexpr std::array<ModelPlan, 5> kPlans = {{
    {CircuitModel::A,
     'A',
     {{{kRs, Kind::R, Place::Series},
       {kL, Kind::L, Place::BranchB},
       {kRp, Kind::R, Place::BranchC},
       kNone}},
     3,
     {kRs, kL, kRp, {}}},
    {CircuitModel::B,
     'B',
     {{{kRs, Kind::R, Place::BranchB},
       {kL, Kind::L, Place::BranchB},
       {kCp, Kind::C, Place::BranchC},
       kNone}},
     3,
     {kRs, kL, kCp, {}}},
    {CircuitModel::C,
     'C',
     {{{kLs, Kind::L, Place::Series},
       {kR, Kind::R, Place::BranchB},
       {kCp, Kind::C, Place::BranchC},
       kNone}},
     3,
     {kLs, kR, kCp, {}}},
    {CircuitModel::D,
     'D',
     {{{kRs, Kind::R, Place::Series},
       {kLs, Kind::L, Place::Series},
       {kC, Kind::C, Place::Series},
       kNone}},
     3,
     {kRs, kLs, kC, {}}},
    {CircuitModel::E,
     'E',
     {{{kRs, Kind::R, Place::BranchB},
       {kLs, Kind::L, Place::BranchB},
       {kCs, Kind::C, Place::BranchB},
       {kC0, Kind::C, Place::BranchC}}},
     4,
     {kRs, kLs, kCs, kC0}},
}};

const ModelPlan& PlanOf(CircuitModel model) { return kPlans[static_cast<std::size_t>(model)]; }

double Omega(double frequencyHz) { return 2.0 * std::numbers::pi * frequencyHz; }

// A capacitor needs w and its value above zero; FactsOf keeps only positive frequencies and the
// fit only positive values.
Complex ElementImpedance(Kind kind, double value, double w) {
    switch (kind) {
        case Kind::R:
            return {value, 0.0};
        case Kind::L:
            return {0.0, w * value};
        case Kind::C:
            return {0.0, -1.0 / (w * value)};
    }
    return {};
}

// The model's impedance and, when `derivatives` is given, dZ/d(ln value) of
// every element: an element's own impedance changes by +Z (R, L) or -Z (C)
// per unit of ln value, carried through the parallel pair by its factor.
Complex Evaluate(const ModelPlan& plan, const double* values, double w, Complex* derivatives) {
    // Each element's own impedance is kept for the derivative pass below.
    std::array<Complex, 4> own{};
    Complex series = 0.0, branchB = 0.0, branchC = 0.0;
    // Only set when a branch holds an element, so model D never divides by an empty branch sum.
    bool parallel = false;
    for (std::size_t e = 0; e < plan.count; ++e) {
        const ElementPlan& element = plan.elements[e];
        own[e] = ElementImpedance(element.kind, values[e], w);
        switch (element.place) {
            case Place::Series:
                series += own[e];
                break;
            case Place::BranchB:
                branchB += own[e];
                parallel = true;
                break;
            case Place::BranchC:
                branchC += own[e];
                parallel = true;
                break;
        }
    }
    const Complex sum = branchB + branchC;
    // For model A, branchB = jωL and branchC = Rp, giving Z = Rs + jωL·Rp / (jωL + Rp).
    const Complex z = parallel ? series + branchB * branchC / sum : series;
    if (derivatives != nullptr) {
        // d(B∥C)/dB = C² / (B + C)², and symmetrically for C; a series element passes its change
        // through unchanged.
        const Complex factorB = parallel ? branchC * branchC / (sum * sum) : 0.0;
        const Complex factorC = parallel ? branchB * branchB / (sum * sum) : 0.0;
        for (std::size_t e = 0; e < plan.count; ++e) {
            const ElementPlan& element = plan.elements[e];
            // d(R)/d ln R = R and d(jωL)/d ln L = jωL, but d(−j/(ωC))/d ln C = +j/(ωC), the
            // negative of the capacitor's own impedance.
            const Complex change = element.kind == Kind::C ? -own[e] : own[e];
            const Complex factor = element.place == Place::Series    ? Complex(1.0)
                                   : element.place == Place::BranchB ? factorB
                                                                     : factorC;
            derivatives[e] = factor * change;
        }
    }
    return z;
}

// The weight turns absolute errors into relative ones, so points at 1 Ω and at 1 MΩ count alike.
struct Measured {
    double w;
    Complex z;
    double weight;  // 1 / |Z|
};

// The relative complex residuals of the model, real parts then imaginary
// parts, as functions of the logarithms of the element values.
struct RelativeResiduals : Eigen::DenseFunctor<double> {
    // LM unknowns are the `count` log values; residuals are two per point.
    RelativeResiduals(const ModelPlan& plan, const std::vector<Measured>& points)
        : Eigen::DenseFunctor<double>(static_cast<int>(plan.count),
                                      2 * static_cast<int>(points.size())),
          plan_(plan),
          points_(points) {}

    // Rows 0..n−1 hold real parts and n..2n−1 imaginary parts; df must keep the same layout.
    int operator()(const InputType& logValues, ValueType& residuals) const {
        const std::array<double, 4> values = Values(logValues);
        const Eigen::Index n = static_cast<Eigen::Index>(points_.size());
        for (Eigen::Index i = 0; i < n; ++i) {
            const Measured& p = points_[static_cast<std::size_t>(i)];
            const Complex r = (Evaluate(plan_, values.data(), p.w, nullptr) - p.z) * p.weight;
            residuals[i] = r.real();
            residuals[n + i] = r.imag();
        }
        return 0;
    }

    // An analytic Jacobian, one column per element, in the row layout of operator().
    int df(const InputType& logValues, JacobianType& jacobian) const {
        const std::array<double, 4> values = Values(logValues);
        const Eigen::Index n = static_cast<Eigen::Index>(points_.size());
        std::array<Complex, 4> derivatives{};
        for (Eigen::Index i = 0; i < n; ++i) {
            const Measured& p = points_[static_cast<std::size_t>(i)];
            Evaluate(plan_, values.data(), p.w, derivatives.data());
            for (std::size_t e = 0; e < plan_.count; ++e) {
                const Complex d = derivatives[e] * p.weight;
                jacobian(i, static_cast<Eigen::Index>(e)) = d.real();
                jacobian(n + i, static_cast<Eigen::Index>(e)) = d.imag();
            }
        }
        return 0;
    }

    // Fitting logarithms keeps each element value positive whatever step LM takes.
    std::array<double, 4> Values(const InputType& logValues) const {
        std::array<double, 4> values{};
        for (std::size_t e = 0; e < plan_.count; ++e)
            values[e] = std::exp(logValues[static_cast<Eigen::Index>(e)]);
        return values;
    }

    // Both are references: the plan and the points must outlive the functor, as they do inside
    // FitFacts.
    const ModelPlan& plan_;
    const std::vector<Measured>& points_;
};

// What the starting values are read from: the curve by rising frequency and
// its resonances.
struct CurveFacts {
    std::vector<Measured> points;  // by rising frequency
    std::vector<Resonance> resonances;

    const Measured& low() const { return points.front(); }
    const Measured& high() const { return points.back(); }
    // The first resonance of that kind in list order, as angular frequency.
    std::optional<double> firstResonance(ResonanceKind kind) const {
        for (const Resonance& r : resonances)
            if (r.kind == kind) return Omega(r.frequencyHz);
        return std::nullopt;
    }
    // Distance is |ln(a/w)|, so nearness is judged on a logarithmic frequency scale; `points` must
    // not be empty.
    const Measured& nearest(double w) const {
        return *std::min_element(points.begin(), points.end(), [w](const auto& a, const auto& b) {
            return std::fabs(std::log(a.w / w)) < std::fabs(std::log(b.w / w));
        });
    }
    // The smallest positive real part of Z; with none, one thousandth of |Z| at the lowest
    // frequency.
    double smallestPositiveResistance() const {
        double best = 0.0;
        for (const Measured& p : points)
            if (p.z.real() > 0.0 && (best == 0.0 || p.z.real() < best)) best = p.z.real();
        return best > 0.0 ? best : std::abs(low().z) * 1e-3;
    }
};

// Rejects NaN, infinities, zero and negatives alike.
double PositiveOr(double value, double fallback) {
    return std::isfinite(value) && value > 0.0 ? value : fallback;
}

// Starting values from the curve's asymptotes and resonances. Where the
// sweep does not show an element, a small guess that LM moves from.
std::array<double, 4> StartingValues(CircuitModel model, const CurveFacts& c) {
    // Needs at least one point; FitFacts asks for at least `count` of them first.
    const Measured& lo = c.low();
    const Measured& hi = c.high();
    const Complex yLo = 1.0 / lo.z;
    const Complex yHi = 1.0 / hi.z;
    switch (model) {
        case CircuitModel::A: {
            // Far below, L shorts Rp, so Z ≈ Rs + jωL.
            const double rs = PositiveOr(lo.z.real(), std::abs(lo.z) * 1e-2);
            const double l = PositiveOr(lo.z.imag() / lo.w, std::abs(lo.z) / lo.w);
            // L parallel Rp alone conducts 1/Rp in phase.
            const double rp = PositiveOr(1.0 / (1.0 / (hi.z - rs)).real(), std::abs(hi.z) * 1e3);
            return {rs, l, rp, 0.0};
        }
        case CircuitModel::B: {
            const double rs = PositiveOr(lo.z.real(), std::abs(lo.z) * 1e-2);
            const double l = PositiveOr(lo.z.imag() / lo.w, std::abs(lo.z) / lo.w);
            // Default Cp puts the resonance at √1000 ≈ 31.6 times the highest measured ω.
            double cp = 1e-3 / (hi.w * hi.w * l);
            if (const std::optional<double> wp = c.firstResonance(ResonanceKind::Parallel)) {
                // ωp² = 1 / (L·Cp).
                cp = 1.0 / (*wp * *wp * l);
            } else {
                // Near the top, Y ≈ jωCp − j/(ωL), so Cp = (Im Y + 1/(ωL)) / ω.
                cp = PositiveOr((yHi.imag() + 1.0 / (hi.w * l)) / hi.w, cp);
            }
            return {rs, l, cp, 0.0};
        }
        case CircuitModel::C: {
            // Far below, Ls is negligible and Cp open, so Z ≈ R.
            const double r = PositiveOr(lo.z.real(), std::abs(lo.z));
            // At the top Cp dominates R ∥ Cp, so Im Y ≈ ωCp.
            const double cp = PositiveOr(yHi.imag() / hi.w, 1e-3 / (hi.w * r));
            const Complex parallel = 1.0 / Complex(1.0 / r, hi.w * cp);
            // Ls takes the reactance left after R ∥ Cp; a measured series resonance overrides it
            // through ωs² = 1 / (Ls·Cp).
            double ls =
                PositiveOr((hi.z.imag() - parallel.imag()) / hi.w, 1e-3 * std::abs(hi.z) / hi.w);
            if (const std::optional<double> ws = c.firstResonance(ResonanceKind::Series))
                ls = 1.0 / (*ws * *ws * cp);
            return {ls, r, cp, 0.0};
        }
        case CircuitModel::D: {
            // Far below, C dominates: Im Z = −1/(ωC).
            const double capacitance =
                PositiveOr(-1.0 / (lo.w * lo.z.imag()), 1.0 / (lo.w * std::abs(lo.z)));
            double ls = PositiveOr((hi.z.imag() + 1.0 / (hi.w * capacitance)) / hi.w,
                                   1e-3 * std::abs(hi.z) / hi.w);
            if (const std::optional<double> ws = c.firstResonance(ResonanceKind::Series))
                ls = 1.0 / (*ws * *ws * capacitance);
            // At series resonance the reactances cancel, leaving Rs as the smallest real part.
            return {c.smallestPositiveResistance(), ls, capacitance, 0.0};
        }
        case CircuitModel::E: {
            // Far below, Y ≈ jω(Cs + C0).
            const double total = PositiveOr(yLo.imag() / lo.w, 1.0 / (lo.w * std::abs(lo.z)));
            const std::optional<double> ws = c.firstResonance(ResonanceKind::Series);
            const std::optional<double> wp = c.firstResonance(ResonanceKind::Parallel);
            // fp^2 / fs^2 = 1 + Cs / C0, and Cs + C0 is the capacitance far below.
            double c0 = total / 2.0;
            // Example: fs = 1 MHz and fp = 1.01 MHz give C0 = total / 1.0201, so Cs ≈ 0.02 of the
            // total.
            if (ws && wp && *wp > *ws) c0 = total * (*ws * *ws) / (*wp * *wp);
            const double cs = total - c0;
            // Without a series resonance it is assumed a decade above the highest measured ω.
            const double w0 = ws ? *ws : 10.0 * hi.w;
            const double ls = 1.0 / (w0 * w0 * cs);
            const Measured& at = c.nearest(w0);
            // Removing C0's admittance leaves the Rs-Ls-Cs branch, whose real part near resonance
            // is Rs.
            const Complex branch = 1.0 / (1.0 / at.z - Complex(0.0, at.w * c0));
            const double rs = PositiveOr(branch.real(), c.smallestPositiveResistance());
            return {rs, ls, cs, c0};
        }
    }
    return {};
}

// Values beyond these belong to no real part: the fit ran off.
bool Plausible(const ModelElement& element, double value) {
    // Bounds by unit; any unit other than ohm or H is taken as farads.
    if (!std::isfinite(value)) return false;
    if (element.unit == "ohm") return value > 1e-9 && value < 1e15;
    if (element.unit == "H") return value > 1e-15 && value < 1e9;
    return value > 1e-21 && value < 1e3;  // F
}

std::string ValueText(double value) {
    char text[32];
    // Three significant digits, for the message about a value that ran off.
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// Checked in this order; the first reason that applies is returned, none means a fit may be tried.
std::optional<std::string> NoFitReason(const SweepAnalysis& analysis) {
    const std::string_view name = measure::FunctionName(analysis.function);
    if (analysis.function == measure::Function::None) return "the sweep holds no readings";
    if (analysis.function == measure::Function::Dcr)
        return "a DC resistance sweep has no equivalent circuit";
    if (analysis.variable != SweepVariable::Frequency)
        return "a level sweep has no equivalent circuit: it needs a frequency sweep";
    if (LeavesReactanceSignOpen(analysis.function) && analysis.sign == ReactanceSign::Open) {
        return "the function " + std::string(name) +
               " leaves the sign of the reactance open: choose capacitive or inductive";
    }
    return std::nullopt;
}

CurveFacts FactsOf(const SweepAnalysis& analysis) {
    CurveFacts facts;
    for (const AnalysedPoint& point : analysis.points) {
        // The negated comparisons also drop NaN frequencies and magnitudes.
        if (!point.impedance || !(point.measured.frequencyHz > 0.0)) continue;
        const double magnitude = std::abs(*point.impedance);
        if (!(magnitude > 0.0)) continue;
        facts.points.push_back(
            {Omega(point.measured.frequencyHz), *point.impedance, 1.0 / magnitude});
    }
    // Stable, so points at equal frequency keep their sweep order.
    std::stable_sort(facts.points.begin(), facts.points.end(),
                     [](const Measured& a, const Measured& b) { return a.w < b.w; });
    facts.resonances = FindResonances(analysis);
    return facts;
}

FitOutcome FitFacts(const CurveFacts& facts, CircuitModel model) {
    const ModelPlan& plan = PlanOf(model);
    const std::string label = std::string("model ") + plan.letter;
    // Counts points, not residuals, although each point gives two.
    if (facts.points.size() < plan.count) {
        return {std::nullopt, "too few points for " + label + ": it has " +
                                  std::to_string(plan.count) + " elements, the sweep " +
                                  std::to_string(facts.points.size()) + " points with a reading"};
    }
    const std::array<double, 4> start = StartingValues(model, facts);
    Eigen::VectorXd logValues(static_cast<Eigen::Index>(plan.count));
    for (std::size_t e = 0; e < plan.count; ++e)
        logValues[static_cast<Eigen::Index>(e)] = std::log(start[e]);

    RelativeResiduals residuals(plan, facts.points);
    Eigen::LevenbergMarquardt<RelativeResiduals> solver(residuals);
    solver.setMaxfev(400);
    solver.setFtol(1e-12);
    solver.setXtol(1e-12);
    const Eigen::LevenbergMarquardtSpace::Status status = solver.minimize(logValues);
    const std::string notConverged = "the fit of " + label + " did not converge";
    // Only these two statuses count as failure; any other end of LM is accepted and its values
    // checked below.
    if (status == Eigen::LevenbergMarquardtSpace::TooManyFunctionEvaluation ||
        status == Eigen::LevenbergMarquardtSpace::ImproperInputParameters) {
        return {std::nullopt, notConverged};
    }

    CircuitFit fit;
    fit.model = model;
    const std::array<double, 4> values = residuals.Values(logValues);
    for (std::size_t e = 0; e < plan.count; ++e) {
        const ModelElement& element = plan.names[e];
        if (!Plausible(element, values[e])) {
            return {std::nullopt, notConverged + ": " + std::string(element.name) + " ran off to " +
                                      ValueText(values[e]) + " " + std::string(element.unit)};
        }
        fit.elements.push_back({element.name, element.unit, values[e]});
    }
    Eigen::VectorXd finalResiduals(residuals.values());
    // Recomputes the residuals at the final values rather than relying on the solver's state.
    residuals(logValues, finalResiduals);
    // Divided by points, not by 2n rows: the rms of each point's complex relative error. A 1 %
    // error everywhere gives 0.01.
    fit.rmsRelativeResidual =
        std::sqrt(finalResiduals.squaredNorm() / static_cast<double>(facts.points.size()));
    // A residual that is not finite counts as no convergence.
    if (!std::isfinite(fit.rmsRelativeResidual)) return {std::nullopt, notConverged};
    return {fit, {}};
}

}  // namespace

char ModelLetter(CircuitModel model) { return PlanOf(model).letter; }

std::optional<CircuitModel> ModelFromLetter(std::string_view letter) {
    for (const ModelPlan& plan : kPlans)
        if (letter.size() == 1 && letter[0] == plan.letter) return plan.model;
    return std::nullopt;
}

// `values` is read as `count` element values in the plan's order, with no check of its length.
Complex ModelImpedance(CircuitModel model, std::span<const double> values, double frequencyHz) {
    return Evaluate(PlanOf(model), values.data(), Omega(frequencyHz), nullptr);
}

FitOutcome FitCircuit(const SweepAnalysis& analysis, CircuitModel model) {
    if (std::optional<std::string> reason = NoFitReason(analysis)) return {std::nullopt, *reason};
    return FitFacts(FactsOf(analysis), model);
}

bool ResidualsTie(double a, double b) {
    // Six-digit readings alone leave a residual of a few 1e-6.
    constexpr double kResolution = 1e-5;
    // A tie when within 10 % of the larger or 1e-5 apart: 0.020 and 0.021 tie, as do 2e-6 and
    // 9e-6.
    return std::fabs(a - b) <= 0.1 * std::max(a, b) || std::fabs(a - b) <= kResolution;
}

FitOutcome FitBestCircuit(const SweepAnalysis& analysis) {
    if (std::optional<std::string> reason = NoFitReason(analysis)) return {std::nullopt, *reason};
    // Built once and shared, so FindResonances runs once for all five models.
    const CurveFacts facts = FactsOf(analysis);
    std::vector<CircuitFit> fits;
    std::string errors;
    for (CircuitModel model : kAllCircuitModels) {
        FitOutcome outcome = FitFacts(facts, model);
        if (outcome.fit) {
            fits.push_back(*outcome.fit);
        } else {
            // Failures are kept, joined by "; ", only for the message when no model fits.
            errors += (errors.empty() ? "" : "; ") + outcome.error;
        }
    }
    if (fits.empty()) return {std::nullopt, "no model could be fitted: " + errors};
    const auto best = std::min_element(fits.begin(), fits.end(), [](const auto& a, const auto& b) {
        return a.rmsRelativeResidual < b.rmsRelativeResidual;
    });
    // Points into `fits`, which is not changed again, so the pointer stays valid until the return.
    const CircuitFit* chosen = &*best;
    for (const CircuitFit& fit : fits) {
        if (!ResidualsTie(fit.rmsRelativeResidual, best->rmsRelativeResidual)) continue;
        const std::size_t size = fit.elements.size();
        // Among fits tying the best, fewer elements wins; between equal sizes, the lower residual.
        // A three-element model at 0.021 beats E at 0.020.
        if (size < chosen->elements.size() ||
            (size == chosen->elements.size() &&
             fit.rmsRelativeResidual < chosen->rmsRelativeResidual)) {
            chosen = &fit;
        }
    }
    return {*chosen, {}};
}

}  // namespace kvx::analysis
