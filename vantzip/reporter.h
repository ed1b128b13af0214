#pragma once
// The three procedures of a command record, called the way the program expects: a null
// procedure is never called, an answer of 1 from the progress or status procedure cancels, and
// a message answered -1 is shown by the engine itself through host's Prompter.

#include "vantzip.h"

#include <string>
#include <string_view>

namespace vantzip {

// Message kinds of the message procedure.
constexpr int16_t kMessageGeneral = 0;
constexpr int16_t kMessageOverwrite = 8;
constexpr int16_t kMessageResult = 11;
constexpr int16_t kMessageWarning = 12;

class Reporter {
public:
    Reporter(ItemProgressProc itemProc, void* itemData, StatusProc statusProc, void* statusData,
             MessageProc messageProc, void* messageData, bool quiet);
    static Reporter forCommand(const ZIPCMD& cmd);
    static Reporter forCommand(const UNZIPCMD& cmd);

    // Percent of the current item; true when the caller asked to cancel.
    bool itemProgress(int percent);
    // Item name and cumulative percentage of the call once that item is done; true = cancel.
    bool status(std::string_view text, int cumulativePercent);
    bool cancelled() const { return m_cancelled; }
    // Calls the item progress procedure again with the last percentage, so that the program can
    // handle its messages during a long wait; true = cancel.
    bool poll();

    // Kind 12 warning (not when quiet).
    void warning(const std::string& text);
    // Kind 11 result notice (not when quiet); returns the answer (1 when not asked).
    int resultNotice(int code, const std::string& text);
    // Kind 0 message (not when quiet); returns the answer (1 when not asked).
    int general(const std::string& text, int16_t detail = 0);
    // Kind 0 question with OK and Cancel, asked also in a quiet call (a disk to put in); true = OK.
    bool askOkCancel(const std::string& text);
    // Kind 8 question for an existing file: 6 yes, 7 no, 2 cancel, 1094 yes to all.
    int askOverwrite(const std::string& dosPath);

private:
    int send(int16_t kind, int16_t style, int16_t code, int16_t detail, const std::string& text);
    ItemProgressProc m_itemProc;
    void* m_itemData;
    StatusProc m_statusProc;
    void* m_statusData;
    MessageProc m_messageProc;
    void* m_messageData;
    bool m_quiet;
    bool m_cancelled = false;
    int m_lastPercent = -1;
};

}  // namespace vantzip
