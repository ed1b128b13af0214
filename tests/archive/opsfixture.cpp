/*
 * Builds the surroundings of the archive operation tests and takes them down again. The
 * constructor installs a factory for status dialogs that write to the test's log, and engine entry
 * points that count each call before passing it to the real engine or failing it. These callbacks
 * capture the fixture, so the destructor removes them before the object is gone.
 */
#include "tests/archive/opsfixture.h"

#include "bridge/enginestate.h"
#include "host/drives.h"
#include "appcore/settings.h"
#include "appcore/tempdirs.h"

#include <filesystem>
#include <fstream>

namespace kelmar::testing {

RecordingStatusDialog::RecordingStatusDialog(StatusLog& log, WindowHandle parent, const std::string& caption,
                                             const std::string& text)
    : StatusDialogCore(parent, caption, text), m_log(log)
{
    ++m_log.created;
    ++m_log.alive;
}

RecordingStatusDialog::~RecordingStatusDialog()
{
    --m_log.alive;
}

void RecordingStatusDialog::ShowTexts()
{
    // A text is dropped only if it equals the last one recorded: A, A, B, A is kept as A, B, A.
    // The hook below runs even when nothing was added.
    if (m_log.operationTexts.empty() || m_log.operationTexts.back() != OperationText())
        m_log.operationTexts.push_back(OperationText());
    if (m_log.itemTexts.empty() || m_log.itemTexts.back() != ItemText()) m_log.itemTexts.push_back(ItemText());
    if (m_log.onText) m_log.onText(*this);
}

void RecordingStatusDialog::ShowGauge()
{
    m_log.gauges.push_back(Gauge());
}

ArchiveOpsTest::ArchiveOpsTest()
{
    CurrentSettings().General.TempFilePath = "c:\\tmp";
    drives.MakeDirs("c:\\tmp");
    ForgetTempPathWarning();
    ResetEngineState();
    InstallStatusDialogFactory([this](WindowHandle parent, const std::string& caption, const std::string& text) {
        return std::make_unique<RecordingStatusDialog>(status, parent, caption, text);
    });
    // Captured by value below, because the callbacks outlive this local variable.
    EngineEntryPoints real = RealEngineEntryPoints();
    InstallEngineEntryPoints({
        [this, real](vantzip::ZIPCMD& cmd) {
            ++m_engineCalls;
            return real.dzip(cmd);
        },
        [this, real](vantzip::UNZIPCMD& cmd) {
            ++m_engineCalls;
            // Only a test run can be made to fail, and only once a predicate is set. Such a call
            // is counted but does not reach the real engine.
            if (cmd.function == vantzip::kUnzipExtract && cmd.testOnly && m_failTests && m_failTests(cmd.items))
                return 39;  // bad CRC
            return real.dunzip(cmd);
        },
    });
}

ArchiveOpsTest::~ArchiveOpsTest()
{
    RestoreRealEngineEntryPoints();
    InstallStatusDialogFactory(nullptr);
    ResetEngineState();
}

std::string ArchiveOpsTest::Host(const std::string& dosPath) const
{
    return host::DosToHost(dosPath).value_or("");
}

bool ArchiveOpsTest::Exists(const std::string& dosPath) const
{
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as absent instead of throwing.
    return std::filesystem::exists(Host(dosPath), ec);
}

void ArchiveOpsTest::WriteFile(const std::string& dosPath, const std::string& contents) const
{
    ASSERT_TRUE(drives.WriteFile(dosPath, contents)) << dosPath;
}

void ArchiveOpsTest::WriteZip(const std::string& dosPath, const std::vector<StoredEntry>& entries) const
{
    const std::string hostPath = Host(dosPath);
    // Lets a test name a folder that does not exist yet.
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    ASSERT_TRUE(WriteStoredZip(hostPath, entries)) << dosPath;
}

void ArchiveOpsTest::FailTestsWhere(std::function<bool(const std::vector<std::string>&)> predicate)
{
    m_failTests = std::move(predicate);
}

}  // namespace kelmar::testing
