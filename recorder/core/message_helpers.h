// Message boxes for other parts, the file-error text, the time axis samples per screen and the
// time texts whose precision follows the sampling rate.
#pragma once

#include <string>

void ShowWarningById(unsigned int stringId);
void ShowInfoById(unsigned int stringId);
void ShowErrorById(unsigned int stringId);
void ShowErrorText(const std::string& text);
// Yes/No questions; the answer (IDYES or IDNO) is returned and left in *answer.
int AskYesNoById(int* answer, unsigned int stringId);
int AskYesNoText(int* answer, const std::string& text);

// Japanese text of a file-exception cause code ("ｴﾗｰが発生しました" for unknown causes).
std::string FileErrorCauseText(int cause);
// The text ReportFileException shows: file name, ":\n" and the cause text.
std::string FormatFileErrorMessage(const std::string& fileName, int cause);
// Shows the file error in an error box when the exception names a file (after giving the focus
// to the focus window's view), then deletes the exception in every case.
class CFileException;
class CWnd;
void ReportFileException(CFileException* exception, CWnd* focusWindow);

// Samples per screen of the live time axis; sets the graph display window through the link.
double GetTimeAxisSamples();

std::string FormatElapsedTime(int hours, int minutes, double seconds);
std::string FormatBracketTime(int hours, int minutes, int wholeSeconds, double milliseconds);
std::string FormatDeltaTime(double seconds);
