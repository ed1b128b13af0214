/*
 * Passes progress, status and messages to the callbacks of a command and brings back the answers.
 * A callback returning 1 from itemProgress, poll or status sets m_cancelled, after which those
 * three return true without calling out again. Messages all go through send, which falls back to a
 * host message box when the message procedure is absent or declines.
 */
#include "reporter.h"

#include "host/prompter.h"

namespace vantzip {

namespace {

// Message box styles passed to the message procedure (Windows MB_ values).
constexpr int16_t kStyleOk = 0x0000;
constexpr int16_t kStyleOkCancel = 0x0001;
constexpr int16_t kStyleYesNoCancel = 0x0003;
constexpr int16_t kStyleIconStop = 0x0010;

}  // namespace

Reporter::Reporter(ItemProgressProc itemProc, void* itemData, StatusProc statusProc, void* statusData,
                   MessageProc messageProc, void* messageData, bool quiet)
    : m_itemProc(itemProc),
      m_itemData(itemData),
      m_statusProc(statusProc),
      m_statusData(statusData),
      m_messageProc(messageProc),
      m_messageData(messageData),
      m_quiet(quiet)
{
}

Reporter Reporter::forCommand(const ZIPCMD& c)
{
    return Reporter(c.itemProgressProc, c.itemProgressUserData, c.statusProc, c.statusUserData, c.messageProc,
                    c.messageUserData, c.quiet != 0);
}

Reporter Reporter::forCommand(const UNZIPCMD& c)
{
    return Reporter(c.itemProgressProc, c.itemProgressUserData, c.statusProc, c.statusUserData, c.messageProc,
                    c.messageUserData, c.quiet != 0);
}

bool Reporter::itemProgress(int percent)
{
    if (m_cancelled) return true;
    // A repeated percentage is not passed on, so a caller may report as often as it likes.
    if (!m_itemProc || percent == m_lastPercent) return false;
    m_lastPercent = percent;
    if (m_itemProc(0, percent, m_itemData) == 1) m_cancelled = true;
    return m_cancelled;
}

// Repeats the last percentage, or 0 if there is none, so that the program can cancel while no
// progress is being made.
bool Reporter::poll()
{
    if (m_cancelled) return true;
    if (!m_itemProc) return false;
    if (m_itemProc(0, m_lastPercent < 0 ? 0 : m_lastPercent, m_itemData) == 1) m_cancelled = true;
    return m_cancelled;
}

bool Reporter::status(std::string_view text, int cumulativePercent)
{
    if (m_cancelled) return true;
    // Forgets the last percentage so that the next itemProgress call gets through even if it
    // repeats the old value, such as 0 after 0.
    m_lastPercent = -1;
    if (!m_statusProc) return false;
    // The view need not end in a NUL, so it is copied into a string that lives until the call
    // returns.
    if (m_statusProc(std::string(text).c_str(), cumulativePercent, m_statusData) == 1) m_cancelled = true;
    return m_cancelled;
}

int Reporter::send(int16_t kind, int16_t style, int16_t code, int16_t detail, const std::string& text)
{
    char caption[kCaptionSize] = {};
    // Stays -1 without a procedure, which then takes the same path as a procedure answering -1.
    int answer = -1;
    if (m_messageProc) answer = m_messageProc(kind, style, code, detail, text.c_str(), caption, m_messageData);
    if (answer != -1) return answer;
    // The program asked the engine to show the message itself.
    caption[kCaptionSize - 1] = '\0';
    host::MessageBoxRequest request;
    request.text = text;
    request.caption = caption[0] ? caption : "VantZip";
    request.buttons = host::ButtonsOfStyle(style);
    // The kind decides first; the stop flag in the style counts only for kinds other than
    // overwrite and warning.
    request.icon = kind == kMessageOverwrite  ? host::Icon::Question
                   : kind == kMessageWarning  ? host::Icon::Exclamation
                   : (style & kStyleIconStop) ? host::Icon::Stop
                                              : host::Icon::Information;
    return host::MessageBox(request);
}

void Reporter::warning(const std::string& text)
{
    if (!m_quiet) send(kMessageWarning, kStyleOk, 0, 0, text);
}

int Reporter::resultNotice(int code, const std::string& text)
{
    // When quiet, the message procedure is not called either, and the caller gets 1 as the answer.
    if (m_quiet) return 1;
    return send(kMessageResult, kStyleOk | kStyleIconStop, int16_t(code), 0, text);
}

int Reporter::general(const std::string& text, int16_t detail)
{
    if (m_quiet) return 1;
    return send(kMessageGeneral, kStyleOk, 0, detail, text);
}

// Questions are asked even when quiet, as no answer could be assumed for them.
bool Reporter::askOkCancel(const std::string& text)
{
    return send(kMessageGeneral, kStyleOkCancel, 0, 0, text) == host::kIdOk;
}

int Reporter::askOverwrite(const std::string& dosPath)
{
    int answer = send(kMessageOverwrite, kStyleYesNoCancel, 0, 0, dosPath + " exists. Overwrite?");
    // An answer of 1 is turned into kIdYes, so callers need to test for one form of consent only;
    // other answers pass unchanged.
    return answer == 1 ? host::kIdYes : answer;
}

}  // namespace vantzip
