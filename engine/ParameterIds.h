/*
 * Gives each of the 16 host parameters its ID as a compile-time constant, so that a misspelt name
 * fails to compile instead of failing a lookup at run time. createParameterLayout registers every
 * one of them, and saved values are found again by these strings, so a changed string loses the
 * value in earlier saves.
 */
#pragma once

// The parameter IDs: the contract between the engine, the editor and saved projects.
namespace ParameterIds
{
inline constexpr const char* lowCutFrequency = "lowCutFrequency";
inline constexpr const char* lowCutSlope = "lowCutSlope";
inline constexpr const char* bellFrequency = "bellFrequency";
inline constexpr const char* bellGain = "bellGain";
inline constexpr const char* bellQ = "bellQ";
inline constexpr const char* highShelfFrequency = "highShelfFrequency";
inline constexpr const char* highShelfGain = "highShelfGain";
inline constexpr const char* compressorThreshold = "compressorThreshold";
inline constexpr const char* compressorOutputGain = "compressorOutputGain";
inline constexpr const char* isolateDeEssed = "isolateDeEssed";
inline constexpr const char* deEsserLeftCrossover = "deEsserLeftCrossover";
inline constexpr const char* deEsserRightCrossover = "deEsserRightCrossover";
inline constexpr const char* deEsserReduction = "deEsserReduction";
// The chosen index is the row of DspPipeline's orderTable, 0 to 5.
inline constexpr const char* dspOrderSelector = "dspOrderSelector";
inline constexpr const char* analogEnabled = "analogEnabled";
inline constexpr const char* outputLevel = "outputLevel";
} // namespace ParameterIds
