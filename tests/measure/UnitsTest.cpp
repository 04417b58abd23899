/*
 * Checks unit resolution for the panel. ResolveUnit takes a unit family, a display text made of a
 * number and a one-character prefix, and a main or monitor slot. It returns the bitmap that shows
 * the unit, the number text, and the stored text that joins number, prefix and unit. Prefixes that
 * have no bitmap are folded into the nearest one that has, and the number is rescaled to keep the
 * slot's digit count. Further tests map measurement functions and monitor numbers to unit
 * families, and require the list of picture names to match exactly the pictures ResolveUnit can
 * produce.
 */
#include "measure/Units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "measure/NumberText.h"

namespace kvx::measure {
namespace {

using UF = UnitFamily;

// Each row gives the expected picture, number text and stored text for one display text. Folding
// trace: " 1.50000 G" for resistance has no G picture, so it becomes Mohm and the number is
// multiplied by 1000 to " 1500.00". Six digits are kept in the main slot, hence five in the
// monitor slot for " 1500.0".
TEST(ResolveUnit, PicturesRescalingAndUnitTexts) {
    const struct {
        UnitFamily family;
        UnitSlot slot;
        const char* display;
        const char* picture;
        const char* number;
        const char* stored;
    } cases[] = {
        // Prefixes with pictures of their own keep their number.
        {UF::Resistance, UnitSlot::Main, " 4.70000 K", "FuncUnitohm_K.bmp", " 4.70000",
         " 4.70000 Kohm"},
        {UF::Capacitance, UnitSlot::Monitor, " 1.2346 n", "MonUnitC_nF.bmp", " 1.2346",
         " 1.2346 nF"},
        {UF::Capacitance, UnitSlot::Main, " 2.20000  ", "FuncUnitF.bmp", " 2.20000", " 2.20000  F"},
        {UF::Inductance, UnitSlot::Main, "-3.30000 m", "FuncUnitL_mH.bmp", "-3.30000",
         "-3.30000 mH"},
        {UF::Current, UnitSlot::Monitor, " 1.0000  ", "MonUnitIac_A.bmp", " 1.0000", " 1.0000  A"},
        {UF::Conductance, UnitSlot::Monitor, " 2.0000 u", "MonUnitBG_uS.bmp", " 2.0000",
         " 2.0000 uS"},
        {UF::Voltage, UnitSlot::Monitor, " 1.0000  ", "MonUnitVac_V.bmp", " 1.0000", " 1.0000  V"},
        {UF::AngleRadians, UnitSlot::Main, " 1.23456  ", "FuncUnit8r_r.bmp", " 1.23456",
         " 1.23456   r"},
        {UF::AngleDegrees, UnitSlot::Monitor, "-45.000  ", "MonUnit8d_0.bmp", "-45.000",
         "-45.000  d"},
        {UF::Dimensionless, UnitSlot::Main, " 0.01234  ", "", " 0.01234", " 0.01234   "},
        {UF::None, UnitSlot::Monitor, " 1.0000  ", "", " 1.0000", " 1.0000  "},
        // Prefixes without a picture are folded into the nearest one.
        {UF::Capacitance, UnitSlot::Main, " 0.82000 f", "FuncUnitC_pF.bmp", " 0.00082",
         " 0.00082 pF"},
        {UF::Resistance, UnitSlot::Main, " 1.50000 G", "FuncUnitohm_M.bmp", " 1500.00",
         " 1500.00 Mohm"},
        {UF::Resistance, UnitSlot::Monitor, " 1.5000 G", "MonUnitohm_M.bmp", " 1500.0",
         " 1500.0 Mohm"},
        {UF::Resistance, UnitSlot::Main, " 150.000 m", "FuncUnitohm_ohm.bmp", " 0.15000",
         " 0.15000  ohm"},
        {UF::Resistance, UnitSlot::Main, " 5.00000 u", "FuncUnitohm_ohm.bmp", " 0.00001",
         " 0.00001  ohm"},
        {UF::Inductance, UnitSlot::Main, " 1.50000 K", "FuncUnitL_H.bmp", " 1500.00",
         " 1500.00  H"},
        {UF::Inductance, UnitSlot::Monitor, " 10.000 n", "MonUnitL_uH.bmp", " 0.0100",
         " 0.0100 uH"},
        {UF::Current, UnitSlot::Monitor, " 150.00 u", "MonUnitIac_mA.bmp", " 0.1500", " 0.1500 mA"},
        {UF::Conductance, UnitSlot::Monitor, " 3.0000 p", "MonUnitBG_nS.bmp", " 0.0030",
         " 0.0030 nS"},
        {UF::Voltage, UnitSlot::Monitor, " 500.00 m", "MonUnitVac_V.bmp", " 0.5000", " 0.5000  V"},
        {UF::Relative, UnitSlot::Monitor, " 1.2000 K", "MonUnitREL.bmp", " 1200.0", " 1200.0  %"},
        {UF::AngleDegrees, UnitSlot::Main, "-2.50000 m", "FuncUnit8d_0.bmp", "-0.00250",
         "-0.00250   d"},
        {UF::Dimensionless, UnitSlot::Main, " 10.0000 u", "", " 0.00001", " 0.00001   "},
        {UF::Dimensionless, UnitSlot::Monitor, " 50.000 n", "", " 0.0000", " 0.0000   "},
        {UF::Voltage, UnitSlot::Monitor, " 2.0000 M", "MonUnitVac_V.bmp", " 2.00000E+006",
         " 2.00000E+006  V"},
        // Hyphens keep their place; only the prefix moves.
        {UF::Capacitance, UnitSlot::Main, "--------  ", "FuncUnitF.bmp", "--------", "--------  F"},
        {UF::Capacitance, UnitSlot::Main, "-------- f", "FuncUnitC_pF.bmp", "--------",
         "-------- pF"},
    };
    // SCOPED_TRACE labels every failure in the loop with the display text and the family's integer
    // value.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.display << "\" family " << static_cast<int>(c.family));
        // Small values lose digits when folded: " 5.00000 u" ohm is 0.000005 ohm and rounds to "
        // 0.00001". A monitor " 50.000 n" dimensionless rounds to " 0.0000".
        const UnitDisplay unit = ResolveUnit(c.family, c.display, c.slot);
        EXPECT_EQ(unit.picture, c.picture);
        EXPECT_EQ(unit.numberText, c.number);
        EXPECT_EQ(unit.StoredText(), c.stored);
        // StoredText must equal the display text followed by the unit text, so the two parts have
        // to fit exactly with no extra separator.
        EXPECT_EQ(unit.displayText + std::string(unit.unitText), c.stored);
    }
}

// ScaleReading turns a raw answer field into the display text ResolveUnit expects, using the main
// or monitor digit count.
TEST(ResolveUnit, ReadingsFromScaleReadingGetTheirPictures) {
    const std::string primary = *ScaleReading("+4.70000e+03", kMainDigits);
    EXPECT_EQ(ResolveUnit(PrimaryUnitFamily(Function::RX), primary, UnitSlot::Main).picture,
              "FuncUnitohm_K.bmp");
    // With one fewer digit, "+1.00000e+00" gives " 1.0000" on the monitor; the voltage monitor
    // family comes from kMonitorVac.
    const std::string monitor = *ScaleReading("+1.00000e+00", kMonitorDigits);
    const UnitDisplay vac =
        ResolveUnit(MonitorUnitFamily(kMonitorVac, Function::CsRs), monitor, UnitSlot::Monitor);
    EXPECT_EQ(vac.picture, "MonUnitVac_V.bmp");
    EXPECT_EQ(vac.StoredText(), " 1.0000  V");
}

// Primary and secondary families per function, and monitor families per monitor number and
// function.
TEST(UnitFamilies, PrimarySecondaryAndMonitor) {
    using F = Function;
    const struct {
        Function function;
        UnitFamily primary;
        UnitFamily secondary;
    } functions[] = {
        {F::None, UF::None, UF::None},
        {F::CsRs, UF::Capacitance, UF::Resistance},
        {F::CsD, UF::Capacitance, UF::Dimensionless},
        {F::LsRs, UF::Inductance, UF::Resistance},
        {F::LsQ, UF::Inductance, UF::Dimensionless},
        {F::RX, UF::Resistance, UF::Resistance},
        {F::Dcr, UF::Resistance, UF::None},
        {F::ZThetaR, UF::Resistance, UF::AngleRadians},
        {F::ZThetaD, UF::Resistance, UF::AngleDegrees},
        {F::ZD, UF::Resistance, UF::Dimensionless},
    };
    for (const auto& f : functions) {
        SCOPED_TRACE(FunctionNumberOf(f.function));
        EXPECT_EQ(PrimaryUnitFamily(f.function), f.primary);
        EXPECT_EQ(SecondaryUnitFamily(f.function), f.secondary);
    }

    // Monitor families depend on the function only for ABS, which takes the primary's family, or
    // None for Function::None. Under DCR even the voltage monitor has no family. Monitor 15 lies
    // past the known numbers and gives None.
    const struct {
        int monitor;
        Function function;
        UnitFamily family;
    } monitors[] = {
        {kMonitorOff, F::CsRs, UF::None},      {1, F::CsRs, UF::Resistance},
        {3, F::CsRs, UF::Dimensionless},       {kMonitorVac, F::CsRs, UF::Voltage},
        {kMonitorIac, F::CsRs, UF::Current},   {kMonitorAbs, F::CpRp, UF::Capacitance},
        {kMonitorAbs, F::LpQ, UF::Inductance}, {kMonitorAbs, F::ZQ, UF::Resistance},
        {kMonitorAbs, F::None, UF::None},      {kMonitorRel, F::CsRs, UF::Relative},
        {8, F::CsRs, UF::AngleRadians},        {9, F::CsRs, UF::AngleDegrees},
        {11, F::CsRs, UF::Resistance},         {13, F::CsRs, UF::Conductance},
        {kMonitorVac, F::Dcr, UF::None},       {15, F::CsRs, UF::None},
    };
    for (const auto& m : monitors) {
        SCOPED_TRACE(testing::Message()
                     << "monitor " << m.monitor << " function " << FunctionNumberOf(m.function));
        EXPECT_EQ(MonitorUnitFamily(m.monitor, m.function), m.family);
    }
}

// Resolves every family with every prefix in both slots and collects the non-empty pictures. The
// listed names must equal that set.
TEST(UnitPictures, TheListHoldsExactlyThePicturesResolveUnitUses) {
    std::set<std::string_view> used;
    for (UnitFamily family :
         {UF::None, UF::Capacitance, UF::Inductance, UF::Resistance, UF::Current, UF::Conductance,
          UF::Voltage, UF::Relative, UF::AngleRadians, UF::AngleDegrees, UF::Dimensionless}) {
        for (const EngineeringPrefix& prefix : EngineeringPrefixes()) {
            for (UnitSlot slot : {UnitSlot::Main, UnitSlot::Monitor}) {
                // Every prefix's text is appended to one fixed number, so each prefix, folded or
                // not, reaches ResolveUnit once per family and slot.
                const std::string display = " 1.00000" + std::string(prefix.text);
                const UnitDisplay unit = ResolveUnit(family, display, slot);
                // Dimensionless and None return an empty picture, and those are left out of the
                // set.
                if (!unit.picture.empty()) used.insert(unit.picture);
            }
        }
    }
    const std::vector<std::string_view> listed = AllUnitPictureNames();
    EXPECT_EQ(std::set<std::string_view>(listed.begin(), listed.end()), used);
    // Comparing set sizes catches a name listed twice, which the set comparison alone would hide.
    EXPECT_EQ(listed.size(), used.size()) << "a name is listed twice";
    EXPECT_TRUE(std::all_of(listed.begin(), listed.end(),
                            [](std::string_view name) { return name.ends_with(".bmp"); }));
}

// UnitNames lists the units offered for a function family in rising order, each with its
// power-of-ten exponent. The None family has no units.
TEST(UnitNames, FamiliesForNominalsAndLimits) {
    auto describe = [](FunctionFamily family) {
        std::string text;
        for (const UnitName& unit : UnitNames(family)) {
            text += std::string(unit.name) + "=" + std::to_string(unit.exponent) + " ";
        }
        return text;
    };
    EXPECT_EQ(describe(FunctionFamily::Capacitance), "pF=-12 nF=-9 uF=-6 mF=-3 ");
    EXPECT_EQ(describe(FunctionFamily::Inductance), "uH=-6 mH=-3 H=0 KH=3 ");
    EXPECT_EQ(describe(FunctionFamily::Resistance), "ohm=0 Kohm=3 Mohm=6 ");
    EXPECT_EQ(describe(FunctionFamily::None), "");
}

}  // namespace
}  // namespace kvx::measure
