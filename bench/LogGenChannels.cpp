/*
 * Describes what the generated logs contain: two tables place the logger channels in bit fields of
 * numbered columns, a third lists the channels of the text formats with their own value functions.
 * For the logger tables, SourceOf maps a channel name to a function of the engine State, and
 * Ordinal takes out the number that tells numbered channels apart. The generator looks up both
 * once per channel, then calls the function for every line and packs the result. A name therefore
 * has to be spelled alike in table and lookup.
 */
#include "bench/LogGenChannels.h"

#include <algorithm>
#include <cmath>

namespace loggen {
namespace {

// After the name and a flag come the column, lowest bit, width in bits, sign width (0 for
// unsigned), whether hundredths are stored, and the packing rule. Spark_Advance_Log at -5.25 is
// stored as -525, that is 65011, in bits 31 to 16 of column 4. The order of the entries is the
// order of item names and samples, and MAP has to precede MAP-PSI, which is worked out from it.
// MIL and Calculated_Gear both name bit 0 of column 22; MIL is Unsettled and writes nothing, so
// the gear keeps its bits.
const Channel kCurrent[] = {
    {"Spark_Advance_Log", true, 4, 16, 16, 16, true, Special::Plain},
    {"Final_AFR1", true, 4, 0, 16, 0, true, Special::Plain},
    {"Final_AFR2", true, 5, 16, 16, 0, true, Special::Plain},
    {"MAP", true, 5, 0, 16, 0, false, Special::Plain},
    {"MAP-PSI", true, 5, 0, 16, 0, false, Special::MapPsi},
    {"Differential_WheelSpeed", false, 6, 16, 16, 0, true, Special::Plain},
    {"Differential_WheelSpeed_Allowed", false, 6, 0, 16, 0, false, Special::Plain},
    {"Primary_FuelPressure", false, 7, 24, 8, 0, false, Special::Plain},
    {"Secondary_FuelPressure", false, 7, 16, 8, 0, false, Special::Plain},
    {"TPS", true, 7, 8, 8, 0, false, Special::Plain},
    {"Primary_Injector_Duty", true, 7, 0, 8, 0, false, Special::Plain},
    {"Exhaust_Backpressure", false, 8, 24, 8, 0, false, Special::Plain},
    {"VSS", true, 8, 16, 8, 0, false, Special::Plain},
    {"DrivenWheelSpeed", false, 8, 8, 8, 0, false, Special::Plain},
    {"NonDrivenWheelSpeed", false, 8, 0, 8, 0, false, Special::Plain},
    {"TCS_Spark_RTD", false, 9, 24, 8, 0, false, Special::Plain},
    {"WasteGate_Duty", false, 9, 16, 8, 0, false, Special::Plain},
    {"WasteGate_SetPoint", false, 9, 0, 16, 0, false, Special::Plain},
    {"TimeSinceRun", false, 10, 16, 16, 0, false, Special::Plain},
    {"TPS2", false, 10, 8, 8, 0, false, Special::Plain},
    {"APP1", false, 10, 0, 8, 0, false, Special::Plain},
    {"APP2", false, 11, 24, 8, 0, false, Special::Plain},
    {"OnIdle", false, 11, 20, 4, 0, false, Special::Plain},
    {"Transmission_Pressure", false, 11, 4, 16, 0, false, Special::Plain},
    {"Stage1_Engaged", false, 11, 3, 1, 0, false, Special::Plain},
    {"Stage2_Engaged", false, 11, 2, 1, 0, false, Special::Plain},
    {"Stage3_Engaged", false, 11, 1, 1, 0, false, Special::Plain},
    {"Stage4_Engaged", false, 11, 0, 1, 0, false, Special::Plain},
    {"TractionControlActive", false, 12, 9, 1, 0, false, Special::Plain},
    {"Drivers_Information_Light", false, 12, 8, 1, 0, false, Special::Plain},
    {"Current_RPM_Limit", false, 12, 0, 16, 0, false, Special::RpmLimit},
    {"TwoStep_ADC", false, 13, 8, 16, 0, false, Special::Plain},
    {"Secondary_Injector_Duty", true, 13, 0, 8, 0, false, Special::Plain},
    {"Nitrous_Pressure1", false, 14, 16, 16, 0, false, Special::Plain},
    {"Nitrous_Pressure2", false, 14, 0, 16, 0, false, Special::Plain},
    {"Nitrous_Pressure3", false, 15, 16, 16, 0, false, Special::Plain},
    {"Nitrous_Pressure4", false, 15, 0, 16, 0, false, Special::Plain},
    {"TurboSpeed1", false, 16, 0, 32, 0, false, Special::Whole},
    {"TurboSpeed2", false, 17, 0, 32, 0, false, Special::Whole},
    {"Knock_CYL1_RTD", false, 18, 24, 8, 8, false, Special::Plain},
    {"Knock_CYL2_RTD", false, 18, 16, 8, 8, false, Special::Plain},
    {"Knock_CYL3_RTD", false, 18, 8, 8, 8, false, Special::Plain},
    {"Knock_CYL4_RTD", false, 18, 0, 8, 8, false, Special::Plain},
    {"Knock_CYL5_RTD", false, 19, 24, 8, 8, false, Special::Plain},
    {"Knock_CYL6_RTD", false, 19, 16, 8, 8, false, Special::Plain},
    {"Knock_CYL7_RTD", false, 19, 8, 8, 8, false, Special::Plain},
    {"Knock_CYL8_RTD", false, 19, 0, 8, 8, false, Special::Plain},
    {"RPM", true, 20, 16, 16, 0, false, Special::Plain},
    {"Launch_Timer", false, 20, 0, 16, 0, false, Special::Plain},
    {"Delta_TPS", false, 21, 16, 16, 16, true, Special::Plain},
    {"O2Fuel_MultA", false, 21, 8, 8, 0, true, Special::Plain},
    {"O2Fuel_MultB", false, 21, 0, 8, 0, true, Special::Plain},
    {"EthanolContent", false, 22, 19, 8, 0, false, Special::Plain},
    {"EncoderFaultCount", false, 22, 12, 8, 0, false, Special::Plain},
    {"MIL", false, 22, 0, 1, 0, false, Special::Unsettled},
    {"DesiredGear", false, 22, 7, 3, 0, false, Special::Plain},
    {"ManualMode", false, 22, 6, 1, 0, false, Special::Plain},
    {"ShifterPosition", false, 22, 3, 3, 0, false, Special::Plain},
    {"Calculated_Gear", false, 22, 0, 3, 0, false, Special::Plain},
    {"OilTemp", true, 23, 16, 16, 16, false, Special::Plain},
    {"TransTemp", false, 23, 0, 16, 16, false, Special::Plain},
    {"RevLimiterActive", false, 24, 31, 1, 0, false, Special::Plain},
    {"SlipPercent", false, 24, 24, 7, 0, false, Special::Plain},
    {"WasteGatePressure", false, 24, 16, 8, 0, false, Special::Plain},
    {"ExhaustBackPressure2", false, 24, 8, 8, 0, false, Special::Plain},
    {"Radiator_Pressure", false, 24, 0, 8, 0, false, Special::Plain},
    {"Oil_Pressure", false, 25, 24, 8, 0, false, Special::Plain},
    {"ETCDutyCycle", false, 25, 16, 8, 0, false, Special::Plain},
    {"ETCIterm", false, 25, 8, 8, 0, false, Special::Plain},
    {"WasteGateDecreaseDutyCycle", false, 25, 0, 8, 0, false, Special::Plain},
    {"DriveShaftRPMAllowed", false, 26, 16, 16, 0, false, Special::Plain},
    {"PrimaryCompensatedInjectorFlow", false, 26, 0, 16, 0, false, Special::Plain},
    {"SecondaryCompensatedInjectorFlow", false, 27, 16, 16, 0, false, Special::Plain},
    {"DriveShaft_RPM", false, 27, 0, 16, 0, false, Special::Plain},
    {"EGT2", false, 28, 16, 16, 0, false, Special::Plain},
    {"EGT", false, 28, 0, 16, 0, false, Special::Plain},
    {"Pressure_Ratio", false, 29, 16, 16, 0, true, Special::Plain},
    {"MassAirFlow", true, 29, 0, 16, 0, false, Special::Plain},
    {"InjectorPW1", true, 30, 16, 16, 0, false, Special::Plain},
    {"InjectorPW2", false, 30, 0, 16, 0, false, Special::Plain},
    {"InjectorPW3", false, 31, 16, 16, 0, false, Special::Plain},
    {"InjectorPW4", false, 31, 0, 16, 0, false, Special::Plain},
    {"InjectorPW5", false, 32, 16, 16, 0, false, Special::Plain},
    {"InjectorPW6", false, 32, 0, 16, 0, false, Special::Plain},
    {"InjectorPW7", false, 33, 16, 16, 0, false, Special::Plain},
    {"InjectorPW8", false, 33, 0, 16, 0, false, Special::Plain},
    {"InjectorPW9", false, 34, 16, 16, 0, false, Special::Plain},
    {"InjectorPW10", false, 34, 0, 16, 0, false, Special::Plain},
    {"InjectorPW11", false, 35, 16, 16, 0, false, Special::Plain},
    {"InjectorPW12", false, 35, 0, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl1", false, 36, 16, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl2", false, 36, 0, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl3", false, 37, 16, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl4", false, 37, 0, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl5", false, 38, 16, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl6", false, 38, 0, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl7", false, 39, 16, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl8", false, 39, 0, 16, 0, false, Special::Plain},
    {"BatteryVolts", true, 40, 0, 16, 0, true, Special::Plain},
    {"High_Low_Switch", false, 41, 31, 1, 0, false, Special::Plain},
    {"EncoderState", false, 41, 26, 5, 0, false, Special::Plain},
    {"TractionControlEnabled", false, 41, 25, 1, 0, false, Special::Plain},
    {"IBoostPosition", false, 41, 20, 5, 0, false, Special::Plain},
    {"Stage1_Armed", false, 41, 19, 1, 0, false, Special::Plain},
    {"Stage2_Armed", false, 41, 18, 1, 0, false, Special::Plain},
    {"Stage3_Armed", false, 41, 17, 1, 0, false, Special::Plain},
    {"Stage4_Armed", false, 41, 16, 1, 0, false, Special::Plain},
    {"Coolant_Temp", true, 41, 8, 8, 0, false, Special::Plain},
    {"Inlet_Air_Temp", true, 41, 0, 8, 0, false, Special::Plain},
    {"TCC", false, 42, 24, 1, 0, false, Special::Plain},
    {"Engine_HP_Potential", false, 42, 8, 16, 0, false, Special::Plain},
    {"Fuel_Economy", false, 42, 0, 8, 0, false, Special::Plain},
    {"BrakePressure", false, 43, 16, 16, 0, false, Special::Plain},
    {"Target_AFR", true, 43, 0, 16, 0, true, Special::Plain},
    {"VVT2_Setpoint", false, 44, 16, 16, 0, false, Special::Plain},
    {"VVT1_Setpoint", false, 44, 0, 16, 0, false, Special::Plain},
    {"Cam2PhaseRelative", false, 45, 16, 16, 0, false, Special::Plain},
    {"Cam1PhaseRelative", false, 45, 0, 16, 0, false, Special::Plain},
};

// The same fields for the older layout, whose columns end at 41. Many channels sit elsewhere than
// in the current table: RPM is in the upper half of column 12 and Current_RPM_Limit whole in the
// lower half, so the limit needs no splitting here. Inlet_Air_Temp and ETCDutyCycle are Joined:
// their values run on into the next column, and the low bit and width given for them are not used
// in packing. Column 20 must stay free of channels, because LoggerLine fills it with a changing
// number that the OR would mix into theirs.
const Channel kOld[] = {
    {"RPM", true, 12, 16, 16, 0, false, Special::Plain},
    {"Target_AFR", true, 6, 16, 16, 0, true, Special::Plain},
    {"Final_AFR1", true, 6, 0, 16, 0, true, Special::Plain},
    {"Final_AFR2", true, 7, 16, 16, 0, true, Special::Plain},
    {"MAP", true, 7, 0, 16, 0, false, Special::Plain},
    {"MAP-PSI", true, 7, 0, 16, 0, false, Special::MapPsi},
    {"Spark_Advance_Log", true, 4, 16, 16, 16, true, Special::Plain},
    {"Primary_FuelPressure", false, 4, 8, 8, 0, false, Special::Plain},
    {"Secondary_FuelPressure", false, 4, 0, 8, 0, false, Special::Plain},
    {"Pressure_Ratio", false, 5, 16, 16, 0, true, Special::Plain},
    {"TPS", true, 5, 8, 8, 0, false, Special::Plain},
    {"Primary_Injector_Duty", true, 5, 0, 8, 0, false, Special::Plain},
    {"Exhaust_Backpressure", false, 8, 24, 8, 0, false, Special::Plain},
    {"VSS", true, 8, 16, 8, 0, false, Special::Plain},
    {"DrivenWheelSpeed", false, 8, 8, 8, 0, false, Special::Plain},
    {"NonDrivenWheelSpeed", false, 8, 0, 8, 0, false, Special::Plain},
    {"TCS_Spark_RTD", false, 9, 24, 8, 8, false, Special::Plain},
    {"WasteGate_Duty", false, 9, 16, 8, 0, false, Special::Plain},
    {"WasteGate_SetPoint", false, 9, 0, 16, 0, false, Special::Plain},
    {"Radiator_Pressure", false, 10, 18, 8, 0, false, Special::Plain},
    {"Oil_Pressure", false, 10, 10, 8, 0, false, Special::Plain},
    {"Coolant_Temp", true, 10, 2, 8, 0, false, Special::Plain},
    {"Inlet_Air_Temp", true, 10, 0, 8, 0, false, Special::Joined},
    {"Drivers_Information_Light", false, 11, 25, 1, 0, false, Special::Plain},
    {"High_Low_Switch", false, 11, 24, 1, 0, false, Special::Plain},
    {"Transmission_Pressure", false, 11, 8, 16, 0, false, Special::Plain},
    {"Stage1_Engaged", false, 11, 7, 1, 0, false, Special::Plain},
    {"Stage2_Engaged", false, 11, 6, 1, 0, false, Special::Plain},
    {"Stage3_Engaged", false, 11, 5, 1, 0, false, Special::Plain},
    {"Stage4_Engaged", false, 11, 4, 1, 0, false, Special::Plain},
    {"Stage1_Armed", false, 11, 3, 1, 0, false, Special::Plain},
    {"Stage2_Armed", false, 11, 2, 1, 0, false, Special::Plain},
    {"Stage3_Armed", false, 11, 1, 1, 0, false, Special::Plain},
    {"Stage4_Armed", false, 11, 0, 1, 0, false, Special::Plain},
    {"Current_RPM_Limit", false, 12, 0, 16, 0, false, Special::Plain},
    {"TwoStep_ADC", false, 13, 16, 16, 0, false, Special::Plain},
    {"Launch_Time", false, 13, 0, 16, 0, true, Special::Plain},
    {"Nitrous_Pressure1", false, 14, 16, 16, 0, false, Special::Plain},
    {"Nitrous_Pressure2", false, 14, 0, 16, 0, false, Special::Plain},
    {"Nitrous_Pressure3", false, 15, 16, 16, 0, false, Special::Plain},
    {"Nitrous_Pressure4", false, 15, 0, 16, 0, false, Special::Plain},
    {"TurboSpeed1", false, 16, 0, 32, 0, false, Special::Whole},
    {"TurboSpeed2", false, 17, 0, 32, 0, false, Special::Whole},
    {"Knock_CYL1_RTD", false, 18, 24, 8, 8, false, Special::Plain},
    {"Knock_CYL2_RTD", false, 18, 16, 8, 8, false, Special::Plain},
    {"Knock_CYL3_RTD", false, 18, 8, 8, 8, false, Special::Plain},
    {"Knock_CYL4_RTD", false, 18, 0, 8, 8, false, Special::Plain},
    {"Knock_CYL5_RTD", false, 19, 24, 8, 8, false, Special::Plain},
    {"Knock_CYL6_RTD", false, 19, 16, 8, 8, false, Special::Plain},
    {"Knock_CYL7_RTD", false, 19, 8, 8, 8, false, Special::Plain},
    {"Knock_CYL8_RTD", false, 19, 0, 8, 8, false, Special::Plain},
    {"Delta_TPS", false, 21, 16, 16, 16, true, Special::Plain},
    {"O2Fuel_MultA", false, 21, 8, 8, 0, true, Special::Plain},
    {"O2Fuel_MultB", false, 21, 0, 8, 0, true, Special::Plain},
    {"MIL", false, 22, 31, 1, 0, false, Special::Plain},
    {"DesiredGear", false, 22, 28, 3, 0, false, Special::Plain},
    {"ManualMode", false, 22, 27, 1, 0, false, Special::Plain},
    {"ShifterPosition", false, 22, 24, 3, 0, false, Special::Plain},
    {"TCC", false, 22, 23, 1, 0, false, Special::Plain},
    {"SlipPercent", false, 22, 16, 7, 0, false, Special::Plain},
    {"EGT1", false, 22, 0, 16, 0, false, Special::Plain},
    {"OilTemp", true, 23, 16, 16, 16, false, Special::Plain},
    {"TransTemp", false, 23, 0, 16, 16, false, Special::Plain},
    {"EncoderFaultCount", false, 24, 24, 8, 0, false, Special::Plain},
    {"WasteGatePressure", false, 24, 16, 8, 0, false, Special::Plain},
    {"ExhaustBackPressure2", false, 24, 8, 8, 0, false, Special::Plain},
    {"TPS2", false, 24, 0, 8, 0, false, Special::Plain},
    {"APP1", false, 25, 24, 8, 0, false, Special::Plain},
    {"APP2", false, 25, 16, 8, 0, false, Special::Plain},
    {"EthanolContent", false, 25, 8, 8, 0, false, Special::Plain},
    {"WasteGateDecreaseDutyCycle", false, 25, 0, 8, 0, false, Special::Plain},
    {"DriveShaftRPMAllowed", false, 26, 16, 16, 0, false, Special::Plain},
    {"PrimaryCompensatedInjectorFlow", false, 26, 0, 16, 0, false, Special::Plain},
    {"SecondaryCompensatedInjectorFlow", false, 27, 16, 16, 0, false, Special::Plain},
    {"TimeSinceRun", false, 27, 0, 16, 0, false, Special::Plain},
    {"EGT2", false, 28, 16, 16, 0, false, Special::Plain},
    {"BatteryVolts", true, 28, 0, 16, 0, true, Special::Plain},
    {"BrakePressure", false, 29, 16, 16, 0, false, Special::Plain},
    {"MassAirFlow", true, 29, 0, 16, 0, false, Special::Plain},
    {"InjectorPW1", true, 30, 16, 16, 0, false, Special::Plain},
    {"InjectorPW2", false, 30, 0, 16, 0, false, Special::Plain},
    {"InjectorPW3", false, 31, 16, 16, 0, false, Special::Plain},
    {"InjectorPW4", false, 31, 0, 16, 0, false, Special::Plain},
    {"InjectorPW5", false, 32, 16, 16, 0, false, Special::Plain},
    {"InjectorPW6", false, 32, 0, 16, 0, false, Special::Plain},
    {"InjectorPW7", false, 33, 16, 16, 0, false, Special::Plain},
    {"InjectorPW8", false, 33, 0, 16, 0, false, Special::Plain},
    {"InjectorPW9", false, 34, 16, 16, 0, false, Special::Plain},
    {"InjectorPW10", false, 34, 0, 16, 0, false, Special::Plain},
    {"InjectorPW11", false, 35, 16, 16, 0, false, Special::Plain},
    {"InjectorPW12", false, 35, 0, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl1", false, 36, 16, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl2", false, 36, 0, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl3", false, 37, 16, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl4", false, 37, 0, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl5", false, 38, 16, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl6", false, 38, 0, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl7", false, 39, 16, 16, 0, false, Special::Plain},
    {"KnockEnergyCyl8", false, 39, 0, 16, 0, false, Special::Plain},
    {"OnIdle", false, 40, 13, 4, 0, false, Special::Plain},
    {"EncoderState", false, 40, 8, 5, 0, false, Special::Plain},
    {"TractionControlActive", false, 40, 7, 1, 0, false, Special::Plain},
    {"TractionControlEnabled", false, 40, 6, 1, 0, false, Special::Plain},
    {"RevLimiterActive", false, 40, 5, 1, 0, false, Special::Plain},
    {"ETCDutyCycle", false, 40, 0, 8, 0, false, Special::Joined},
    {"ETCIterm", false, 41, 21, 8, 0, false, Special::Plain},
    {"IBoostPosition", false, 41, 16, 5, 0, false, Special::Plain},
    {"DriveShaft_RPM", false, 41, 0, 16, 16, false, Special::Plain},
};

// An entry gives the header in a user log, the header in a dealer log, the number of decimals and
// the value function. The part of the first header after its last dot becomes the item name.
// Decimals apply to text and expected value alike: an engine speed of 3250.26 with 1 decimal
// becomes 3250.3. Entries with 0 decimals print a whole number, which suits the gear and the 0 or
// 1 of the status channels. Several formulas, such as oil pressure, repeat those in SourceOf and
// should be changed together with them.
const TextChannel kText[] = {
    {"ECU.RPM", "Engine Speed (rpm)", 1, [](const State& s) { return s.rpm; }},
    {"ECU.MAP", "Manifold Pressure (kPa)", 3, [](const State& s) { return s.mapKPa; }},
    {"ECU.TPS", "Throttle Position (%)", 3, [](const State& s) { return s.th; }},
    {"ECU.Load", "Engine Load (%)", 3, [](const State& s) { return s.load; }},
    {"Sensors.Coolant_Temp", "Coolant Temp (C)", 3, [](const State& s) { return s.coolant; }},
    {"Sensors.Inlet_Air_Temp", "Intake Air Temp (C)", 3, [](const State& s) { return s.iat; }},
    {"Sensors.Oil_Temp", "Oil Temp (C)", 3, [](const State& s) { return s.oilT; }},
    {"Sensors.Oil_Pressure", "Oil Pressure (psi)", 3, [](const State& s) { return 15 + s.rpm / 100; }},
    {"Fuel.Fuel_Pressure", "Fuel Pressure (psi)", 3, [](const State& s) { return 58 + jitter(s, 6); }},
    {"Fuel.AFR", "Air/Fuel Ratio", 3, [](const State& s) { return s.afr; }},
    {"Fuel.Target_AFR", "Target Air/Fuel Ratio", 3, [](const State& s) { return s.targetAfr; }},
    {"Fuel.Injector_Duty", "Injector Duty (%)", 3, [](const State& s) { return s.injDuty; }},
    {"Ignition.Spark_Advance", "Spark Advance (deg)", 3, [](const State& s) { return s.spark; }},
    {"Ignition.Knock_Retard", "Knock Retard (deg)", 1, [](const State& s) { return std::max(0.0, s.knock[0]); }},
    {"Vehicle.VSS", "Vehicle Speed (km/h)", 3, [](const State& s) { return s.speed; }},
    {"Vehicle.Gear", "Gear", 0, [](const State& s) { return s.gear; }},
    {"Power.BatteryVolts", "Battery (V)", 3, [](const State& s) { return s.battery; }},
    {"Boost.Boost", "Boost (psi)", 3, [](const State& s) { return s.boost; }},
    {"Status.Closed_Loop", "Closed Loop", 0, [](const State& s) { return s.th < 70 ? 1.0 : 0.0; }},
    {"Status.Fan_On", "Fan", 0, [](const State& s) { return s.coolant > 89 ? 1.0 : 0.0; }},
};

}  // namespace

// The spans refer to arrays that last as long as the program, so the generator may keep pointers
// to single entries.
std::span<const Channel> CurrentChannels() { return kCurrent; }
std::span<const Channel> OldChannels() { return kOld; }
std::span<const TextChannel> TextChannels() { return kText; }

// Takes the last group of digits in the name: "InjectorPW12" gives 12, "Knock_CYL3_RTD" gives 3
// although text follows, and "VSS" gives 0. In "O2Fuel_MultA" the 2 is found as well, but that
// source ignores it.
int Ordinal(std::string_view name) {
  size_t e = name.size();
  while (e > 0 && !(name[e - 1] >= '0' && name[e - 1] <= '9')) --e;
  // e is now one past the last digit, or 0 without one; b moves back to the first digit of that
  // group.
  size_t b = e;
  while (b > 0 && name[b - 1] >= '0' && name[b - 1] <= '9') --b;
  int v = 0;
  for (size_t i = b; i < e; ++i) v = v * 10 + (name[i] - '0');
  return v;
}

// The returned functions capture nothing; what differs between numbered channels arrives as the
// second argument, the value of Ordinal. Exact names and prefixes are mixed and the first match
// wins, so a new prefix test must not stand before an exact name that begins the same way. Results
// are plain values in the unit of the channel: hundredths, rounding and the limits of the bit
// field are applied in LoggerLine.
Source SourceOf(std::string_view n) {
  auto is = [&](std::string_view a) { return n == a; };
  auto starts = [&](std::string_view a) { return n.substr(0, a.size()) == a; };
  if (is("RPM")) return [](const State& s, int) { return s.rpm; };
  if (is("Target_AFR")) return [](const State& s, int) { return s.targetAfr; };
  if (is("Final_AFR1")) return [](const State& s, int) { return s.afr; };
  // Stored in hundredths, so a jitter of 1 shifts it by 5 counts against Final_AFR1.
  if (is("Final_AFR2")) return [](const State& s, int) { return s.afr + 0.05 * jitter(s, 5); };
  if (is("MAP")) return [](const State& s, int) { return s.mapKPa; };
  if (is("Spark_Advance_Log")) return [](const State& s, int) { return s.spark; };
  if (is("TPS") || is("TPS2") || is("APP1") || is("APP2")) return [](const State& s, int) { return s.th; };
  if (is("Primary_Injector_Duty")) return [](const State& s, int) { return s.injDuty; };
  // Zero up to a duty of 60, then twice the excess: 75 gives 30.
  if (is("Secondary_Injector_Duty")) return [](const State& s, int) { return std::max(0.0, s.injDuty - 60) * 2; };
  if (is("VSS") || is("DrivenWheelSpeed")) return [](const State& s, int) { return s.speed; };
  // Slower than the driven wheels by the slip, which is a percentage: at speed 100 and slip 10
  // this gives 90.
  if (is("NonDrivenWheelSpeed")) return [](const State& s, int) { return s.speed * (1 - s.slip / 100); };
  if (is("Coolant_Temp")) return [](const State& s, int) { return s.coolant; };
  if (is("Inlet_Air_Temp")) return [](const State& s, int) { return s.iat; };
  if (is("OilTemp")) return [](const State& s, int) { return s.oilT; };
  if (is("TransTemp")) return [](const State& s, int) { return s.transT; };
  if (is("BatteryVolts")) return [](const State& s, int) { return s.battery; };
  if (is("MassAirFlow")) return [](const State& s, int) { return s.maf; };
  // The ordinal spreads the injectors by 3 counts each: with load 50, number 3 gives 1200 + 5000 +
  // 9 = 6209.
  if (starts("InjectorPW")) return [](const State& s, int k) { return 1200 + s.load * 100 + 3 * k; };
  // Channels count from 1 and the array from 0. Adding 7 modulo 8 turns 1 into 0 and 8 into 7, and
  // unlike k - 1 it stays non-negative for an ordinal of 0.
  if (starts("Knock_CYL")) return [](const State& s, int k) { return s.knock[(k + 7) % 8]; };
  // Rises with load and with the knock of the same cylinder: load 50 and knock 2 give 150 + 300 +
  // 40 = 490. Negative knock lowers it, and the max stops it at 0.
  if (starts("KnockEnergyCyl"))
    return [](const State& s, int k) { return std::max(0.0, 150 + 6 * s.load + 20 * s.knock[(k + 7) % 8]); };
  // Below a speed of 3 the lower limit applies. TwoStep_ADC switches on the same test, so both
  // change on the same line.
  if (is("Current_RPM_Limit")) return [](const State& s, int) { return s.speed < 3 ? 4500.0 : 7000.0; };
  if (is("TwoStep_ADC")) return [](const State& s, int) { return s.speed < 3 ? 900.0 : 40.0; };
  // Restarts every 60 units of t and counts thousandths, so it stays within 60000 and fits its 16
  // bits.
  if (is("Launch_Timer")) return [](const State& s, int) { return std::min(65535.0, std::fmod(s.t, 60) * 1000); };
  // The old layout's form of Launch_Timer: the same cycle without the factor 1000. Its table entry
  // stores hundredths, so 12.34 is written as 1234.
  if (is("Launch_Time")) return [](const State& s, int) { return std::fmod(s.t, 60); };
  // These fields are 3 bits wide wherever the tables list them, so a gear above 7 would be written
  // as 7.
  if (is("Calculated_Gear") || is("DesiredGear") || is("ShifterPosition"))
    return [](const State& s, int) { return s.gear; };
  // Floored so that LoggerLine's rounding does not count a unit too early: 59.7 gives 59, not 60.
  // From 65535 on it stands still.
  if (is("TimeSinceRun")) return [](const State& s, int) { return std::min(65535.0, std::floor(s.t)); };
  if (is("OnIdle")) return [](const State& s, int) { return s.th < 1 ? 1.0 : 0.0; };
  // Stage 1 engages above 87 and stage 4 above 96 (84 + 3 * k).
  if (starts("Stage") && n.find("_Engaged") != std::string_view::npos)
    return [](const State& s, int k) { return s.th > 84 + 3 * k ? 1.0 : 0.0; };
  // The thresholds of 65 to 80 (60 + 5 * k) lie below those for engaging, so a stage that is
  // engaged is armed too.
  if (starts("Stage") && n.find("_Armed") != std::string_view::npos)
    return [](const State& s, int k) { return s.th > 60 + 5 * k ? 1.0 : 0.0; };
  // 7150 lies above the 7000 of Current_RPM_Limit, so the flag turns on 150 rpm past the logged
  // limit.
  if (is("RevLimiterActive")) return [](const State& s, int) { return s.rpm >= 7150 ? 1.0 : 0.0; };
  // TCS_Spark_RTD tests the same slip of 8; keep the two alike, or spark would be retarded with
  // the control shown as inactive.
  if (is("TractionControlActive")) return [](const State& s, int) { return s.slip > 8 ? 1.0 : 0.0; };
  if (is("TractionControlEnabled") || is("High_Low_Switch")) return [](const State&, int) { return 1.0; };
  if (is("SlipPercent")) return [](const State& s, int) { return s.slip; };
  if (is("Drivers_Information_Light")) return [](const State& s, int) { return s.battery < 13.5 ? 1.0 : 0.0; };
  // Steps of 4 in a 5-bit field, which ends at 31: gear 7 gives 28, the last one to fit.
  if (is("EncoderState")) return [](const State& s, int) { return s.gear * 4; };
  // Below 128 and an even ethanol content: the current layout reads bit 19 in both.
  if (is("EncoderFaultCount")) return [](const State& s, int) { return std::min(3.0, std::floor(s.t / 3600)); };
  // EthanolContent starts at bit 19 in the current layout, and 10 leaves that bit clear. An 11
  // would set it, and EncoderFaultCount would then read 128 too high.
  if (is("EthanolContent")) return [](const State&, int) { return 10.0; };
  // Reaches the full 100 at a boost of 20; a boost below zero gives 0.
  if (is("WasteGate_Duty")) return [](const State& s, int) { return clampd(s.boost * 5, 0, 100); };
  if (is("WasteGate_SetPoint")) return [](const State&, int) { return 1500.0; };
  // Negative boost is logged as 0, because the field is unsigned.
  if (is("WasteGatePressure")) return [](const State& s, int) { return s.boost; };
  if (is("WasteGateDecreaseDutyCycle")) return [](const State& s, int) { return clampd(s.boost * 2, 0, 100); };
  // Relative to 101.3, so a MAP of 202.6 gives 2 and is stored as 200.
  if (is("Pressure_Ratio")) return [](const State& s, int) { return s.mapKPa / 101.3; };
  // Both fields hold 8 bits, so a MAP above about 318 is cut off at 255.
  if (is("Exhaust_Backpressure") || is("ExhaustBackPressure2"))
    return [](const State& s, int) { return s.mapKPa * 0.8; };
  // Same formula as Fuel.Fuel_Pressure in the text table, down to the jitter number, so the
  // formats agree apart from rounding.
  if (is("Primary_FuelPressure")) return [](const State& s, int) { return 58 + jitter(s, 6); };
  if (is("Secondary_FuelPressure")) return [](const State& s, int) { return 43 + jitter(s, 7); };
  if (is("Oil_Pressure")) return [](const State& s, int) { return 15 + s.rpm / 100; };
  if (is("Radiator_Pressure")) return [](const State& s, int) { return 12 + s.coolant / 20; };
  if (is("Transmission_Pressure")) return [](const State& s, int) { return 80 + s.th; };
  if (is("TCS_Spark_RTD")) return [](const State& s, int) { return s.slip > 8 ? 6.0 : 0.0; };
  // Covers MultA and MultB. A wave of 0.5 gives exactly 1, stored as 100; a wave of 1 gives 103.
  if (starts("O2Fuel_Mult")) return [](const State& s, int) { return 1 + 0.06 * (s.wave[2] - 0.5); };
  if (is("Delta_TPS")) return [](const State& s, int) { return s.dth; };
  // A fifth of the slip; it exceeds the 5 of Differential_WheelSpeed_Allowed once slip is above
  // 25. The exact match keeps the two names apart.
  if (is("Differential_WheelSpeed")) return [](const State& s, int) { return s.slip * 0.2; };
  if (is("Differential_WheelSpeed_Allowed")) return [](const State&, int) { return 5.0; };
  // Pressures 1 to 4 take waves 1 to 4, so they vary separately; the modulo keeps a larger ordinal
  // within 0 to 7.
  if (starts("Nitrous_Pressure")) return [](const State& s, int k) { return 950 + 20 * s.wave[k % 8]; };
  // A boost of 15 gives 87500, more than 16 bits can hold but within the Whole column of this
  // channel.
  if (is("TurboSpeed1")) return [](const State& s, int) { return std::round(20000 + s.boost * 4500); };
  if (is("TurboSpeed2")) return [](const State& s, int) { return std::round(19800 + s.boost * 4480); };
  // The current layout calls this channel EGT, the old one EGT1.
  if (is("EGT") || is("EGT1")) return [](const State& s, int) { return s.egt; };
  if (is("EGT2")) return [](const State& s, int) { return s.egt - 15; };
  if (is("DriveShaft_RPM")) return [](const State& s, int) { return s.speed * 30; };
  if (is("DriveShaftRPMAllowed")) return [](const State&, int) { return 9000.0; };
  if (is("PrimaryCompensatedInjectorFlow")) return [](const State& s, int) { return 550 + 10 * s.wave[3]; };
  // The same 60 as in Secondary_Injector_Duty, so flow and duty start together; at exactly 60 both
  // are 0.
  if (is("SecondaryCompensatedInjectorFlow"))
    return [](const State& s, int) { return s.injDuty > 60 ? 550 + 10 * s.wave[4] : 0.0; };
  if (is("ETCDutyCycle")) return [](const State& s, int) { return s.th * 2; };
  // Centred on 128, the middle of its 8 bits: waves of 0 and 1 give 108 and 148.
  if (is("ETCIterm")) return [](const State& s, int) { return 128 + 40 * (s.wave[5] - 0.5); };
  if (is("IBoostPosition")) return [](const State& s, int) { return s.gear * 3; };
  if (is("Engine_HP_Potential")) return [](const State&, int) { return 450.0; };
  // Reaches 0 at load 120; beyond that the negative result is clamped to 0 in its unsigned field.
  if (is("Fuel_Economy")) return [](const State& s, int) { return 30 - s.load / 4; };
  // Uses the same th < 1 as OnIdle, so brake pressure appears only on lines where OnIdle is 1.
  if (is("BrakePressure")) return [](const State& s, int) { return s.th < 1 && s.speed > 10 ? 300.0 : 0.0; };
  if (starts("VVT")) return [](const State& s, int) { return 20 + s.load * 0.3; };
  // Follows the VVT setpoint with jitter on top: at load 50 both start from 35. The base formula
  // must match the one for VVT, or the phase would drift from its setpoint.
  if (starts("Cam")) return [](const State& s, int) { return 20 + s.load * 0.3 + jitter(s, 1); };
  if (is("TCC")) return [](const State& s, int) { return s.speed > 60 ? 1.0 : 0.0; };
  // A name without a test above ends here and is logged as 0 without an error; ManualMode is one
  // of them. For MAP-PSI the result is ignored, since LoggerLine converts the MAP sample; for MIL
  // in the old table it is the 0 that gets written.
  return [](const State&, int) { return 0.0; };  // MIL, MAP-PSI: no bits of their own
}

}  // namespace loggen
