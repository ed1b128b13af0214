#pragma once
// How code asks the user: message boxes through an installed Prompter.
//
// The shell installs the Qt implementation at start-up; tests install the scripted one of
// kelmar_host_testing. With none installed a question is answered by its default button.
// Other questions (file dialogs, overwrite question, ...) are typed interfaces of the layers that
// ask them.

#include <string>

namespace host {

// Button ids as the program's callers test them.
enum ButtonId : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdAbort = 3,
    kIdRetry = 4,
    kIdIgnore = 5,
    kIdYes = 6,
    kIdNo = 7,
    kIdYesToAll = 1094,
};

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Stop, Exclamation, Question, Information };

struct MessageBoxRequest {
    std::string text;
    std::string caption = "Kelmar";
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    // Button id of the default button; 0: the first button of the set.
    int defaultButton = 0;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows the box and returns the id of the button pressed.
    virtual int MessageBox(const MessageBoxRequest& request) = 0;
};

// Installs a prompter (not owned; null uninstalls) and returns the one installed before.
Prompter* SetPrompter(Prompter* prompter);
Prompter* GetPrompter();

// Asks through the installed prompter; without one, returns the default button.
int MessageBox(const MessageBoxRequest& request);
int MessageBox(std::string text, std::string caption = "Kelmar", Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
               int defaultButton = 0);

// The program's message boxes, caption "Kelmar", one call per kind of box.
void StopBox(const std::string& text);
void ExclamationBox(const std::string& text);
void InformationBox(const std::string& text);
// Returns kIdYes or kIdNo; defaultNo makes No the default button.
int YesNoBox(const std::string& text, Icon icon = Icon::Question, bool defaultNo = false);
// Returns kIdYes, kIdNo or kIdCancel.
int YesNoCancelBox(const std::string& text, Icon icon = Icon::Question);

// The button set of a message-box style word (its low four bits, as the engine passes them).
Buttons ButtonsOfStyle(int style);

// The id of the request's default button (its own, or the first of its set).
int DefaultButtonOf(const MessageBoxRequest& request);

// Installs a prompter for a scope and puts back the previous one.
class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter* prompter) : m_previous(SetPrompter(prompter)) {}
    ~ScopedPrompter() { SetPrompter(m_previous); }
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;

private:
    Prompter* m_previous;
};

}  // namespace host
