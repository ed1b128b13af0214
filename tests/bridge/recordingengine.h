#pragma once
// Stands in for DZIP and DUNZIP while installed: keeps a copy of every record the bridge sends
// and answers with scripted results. A responder may also fill the record's out fields.

#include "bridge/bridge.h"

#include <deque>
#include <functional>
#include <vector>

namespace kelmar::testing {

class RecordingEngine {
public:
    RecordingEngine()
    {
        InstallEngineEntryPoints(
            {[this](vantzip::ZIPCMD& cmd) { return Zip(cmd); }, [this](vantzip::UNZIPCMD& cmd) { return Unzip(cmd); }});
    }
    ~RecordingEngine() { RestoreRealEngineEntryPoints(); }
    RecordingEngine(const RecordingEngine&) = delete;
    RecordingEngine& operator=(const RecordingEngine&) = delete;

    // Results of the next calls, in order; once used up every call answers 0.
    void Answer(int result) { m_results.push_back(result); }
    void AnswerZip(std::function<int(vantzip::ZIPCMD&)> responder) { m_zipResponders.push_back(std::move(responder)); }
    void AnswerUnzip(std::function<int(vantzip::UNZIPCMD&)> responder)
    {
        m_unzipResponders.push_back(std::move(responder));
    }

    std::vector<vantzip::ZIPCMD> zipCalls;
    std::vector<vantzip::UNZIPCMD> unzipCalls;

private:
    int Zip(vantzip::ZIPCMD& cmd)
    {
        int result = Respond(m_zipResponders, cmd);
        zipCalls.push_back(cmd);
        return result;
    }
    int Unzip(vantzip::UNZIPCMD& cmd)
    {
        int result = Respond(m_unzipResponders, cmd);
        unzipCalls.push_back(cmd);
        return result;
    }
    template <class Cmd>
    int Respond(std::deque<std::function<int(Cmd&)>>& responders, Cmd& cmd)
    {
        if (!responders.empty()) {
            auto responder = std::move(responders.front());
            responders.pop_front();
            return responder(cmd);
        }
        if (!m_results.empty()) {
            const int result = m_results.front();
            m_results.pop_front();
            return result;
        }
        return 0;
    }

    std::deque<std::function<int(vantzip::ZIPCMD&)>> m_zipResponders;
    std::deque<std::function<int(vantzip::UNZIPCMD&)>> m_unzipResponders;
    std::deque<int> m_results;
};

}  // namespace kelmar::testing
