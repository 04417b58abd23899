/*
 * Turns a sweep analysis into CSV text. It writes one header row, whose first column names the
 * swept variable, then one CR LF terminated row per point. Each row holds the swept value, the
 * function name, the raw primary and secondary readings and fourteen derived quantities. All
 * numbers come from ExactNumberText, and a missing reading becomes an empty field.
 */
#include "analysis/AnalysisCsv.h"

#include "analysis/NumberFormat.h"
#include "measure/Vocabulary.h"

namespace kvx::analysis {

namespace {

// A field quoted when it holds a comma, a quote or a line break, its quotes doubled.
std::string CsvField(std::string_view text) {
    // Text without a comma, a quote, CR or LF is returned as is. For example, a"b becomes "a""b"
    // once quoted.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The first header column names the swept variable and its unit. An unlisted enum value yields an
// empty heading.
std::string_view FirstHeading(SweepVariable variable) {
    switch (variable) {
        case SweepVariable::Frequency:
            return "frequency_Hz";
        case SweepVariable::VoltageLevel:
            return "level_V";
        case SweepVariable::CurrentLevel:
            return "level_mA";
    }
    return {};
}

// A point without that reading gets an empty field, not a number.
std::string Optional(const std::optional<double>& value) {
    return value ? ExactNumberText(*value) : std::string();
}

}  // namespace

std::string AnalysisCsv(const SweepAnalysis& analysis) {
    std::string csv;
    csv += FirstHeading(analysis.variable);
    csv +=
        ",function,primary,secondary,Z_ohm,theta_deg,Rs_ohm,Xs_ohm,Cs_F,Ls_H,Rp_ohm,Cp_F,"
        "Lp_H,G_S,B_S,Y_S,D,Q\r\n";
    // The function name is the same for every row, so it is quoted once, outside the loop.
    const std::string function = CsvField(measure::FunctionName(analysis.function));
    for (const AnalysedPoint& point : analysis.points) {
        const DerivedQuantities& q = point.quantities;
        // A frequency sweep writes the frequency, and a level sweep writes the level in the unit
        // its heading names.
        const double swept = analysis.variable == SweepVariable::Frequency
                                 ? point.measured.frequencyHz
                                 : point.measured.level;
        csv += ExactNumberText(swept) + ',' + function + ',' + Optional(point.measured.primary) +
               ',' + Optional(point.measured.secondary);
        // The order of these values must match the header columns from Z_ohm to Q.
        for (double value :
             {q.impedanceOhm, q.thetaDeg, q.rsOhm, q.xsOhm, q.csFarad, q.lsHenry, q.rpOhm,
              q.cpFarad, q.lpHenry, q.gSiemens, q.bSiemens, q.admittanceSiemens, q.d, q.q}) {
            csv += ',' + ExactNumberText(value);
        }
        csv += "\r\n";
    }
    return csv;
}

}  // namespace kvx::analysis
