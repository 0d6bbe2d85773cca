// Profile sections of the analysis engine and the R-point detector: one reader and one
// writer per section, moving values between the profile and the engines reached through
// the published pointers. The recorder's settings store runs them, in this order, between
// its graph-scale and event-comment sections.
#pragma once

void ReadFilterSection();
void WriteFilterSection();
void ReadFreqGraphSection();
void WriteFreqGraphSection();
void ReadFreqAnalysisParaSection();
void WriteFreqAnalysisParaSection();
void ReadTransFuncGraphSection();
void WriteTransFuncGraphSection();
void ReadGaborWaveletSection();
void WriteGaborWaveletSection();
void ReadMaxValue100PerNorSection();
void WriteMaxValue100PerNorSection();
void ReadWaveEditParaSection();
void WriteWaveEditParaSection();
void ReadECGRDetectJudgeParaSection();
void WriteECGRDetectJudgeParaSection();
void ReadFindCheckECGRRParaSection();
void WriteFindCheckECGRRParaSection();

// Hands the nine sections to the settings store (at start-up, before it reads).
void RegisterAnalysisSettingsStore();
// The nine readers, or the nine writers, in their order.
void ReadAnalysisSettingsSections();
void WriteAnalysisSettingsSections();
