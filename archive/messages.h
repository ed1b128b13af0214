#pragma once
// Message boxes of the archive layer, asked through host::Prompter with the caption "Kelmar"
// unless another is given.

#include <string>

namespace kelmar {

enum class BoxIcon { None, Stop, Exclamation, Question, Information };

// Button ids of the answers.
constexpr int kBoxOk = 1;
constexpr int kBoxCancel = 2;
constexpr int kBoxYes = 6;
constexpr int kBoxNo = 7;

void StopBox(const std::string& text);
void ExclamationBox(const std::string& text);
void InformationBox(const std::string& text);
// Yes/No question; returns kBoxYes or kBoxNo.
int YesNoBox(const std::string& text, BoxIcon icon, bool defaultNo = false);
// Yes/No/Cancel question; returns kBoxYes, kBoxNo or kBoxCancel.
int YesNoCancelBox(const std::string& text, BoxIcon icon);

}  // namespace kelmar
