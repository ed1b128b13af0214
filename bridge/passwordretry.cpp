/*
 * Works through a queue of skipped entries: each round asks about the first one, extracts it or
 * the whole queue with the answer, and puts the names that failed back in front. The loop ends
 * when the queue is empty or the user cancels, and one result is then chosen from all the runs.
 */
#include "bridge/passwordretry.h"

#include "vantzip/resultcodes.h"

#include <algorithm>
#include <set>

namespace kelmar {

namespace {

bool IsPasswordResult(int result)
{
    return result == vantzip::kUnzipSkippedEncrypted || result == vantzip::kUnzipBadPassword;
}

// The first result that is neither success nor a password refusal is the one that counts.
void NoteOtherResult(int& other, int result)
{
    if (other == vantzip::kUnzipOk && result != vantzip::kUnzipOk && !IsPasswordResult(result)) other = result;
}

}  // namespace

PasswordRetryResult RetryEncryptedEntries(int firstResult, std::vector<std::string> skipped, const std::string& prefill,
                                          PasswordAsker& asker, const ExtractWithPassword& extract)
{
    PasswordRetryResult out;
    int other = vantzip::kUnzipOk;
    NoteOtherResult(other, firstResult);
    std::set<std::string> tried;
    std::string last = prefill;
    // With an empty prefill no password has been tried yet, so the first question must not say
    // that one failed.
    if (!prefill.empty()) tried.insert(skipped.begin(), skipped.end());
    std::vector<std::string> pending = std::move(skipped);
    bool cancelled = false;
    while (!pending.empty()) {
        const std::string& first = pending.front();
        auto answer = asker.Ask({first, last, tried.count(first) != 0});
        if (!answer) {
            cancelled = true;
            break;
        }
        const std::size_t batchSize = answer->useForAll ? pending.size() : 1;
        std::vector<std::string> batch(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(batchSize));
        std::vector<std::string> failed;
        NoteOtherResult(other, extract(batch, answer->password, failed));
        if (failed.size() < batch.size()) out.worked = answer->password;
        last = answer->password;
        tried.insert(failed.begin(), failed.end());
        // With a, b, c pending and an answer for a alone, a failure leaves a, b, c and asks about
        // a again; a success leaves b, c.
        failed.insert(failed.end(), pending.begin() + static_cast<std::ptrdiff_t>(batchSize), pending.end());
        pending = std::move(failed);
    }
    out.leftSkipped = pending.size();
    // Another error outranks a cancel. With neither, nothing is pending any more, so a password
    // result of the first run turns into success.
    if (other != vantzip::kUnzipOk)
        out.result = other;
    else if (cancelled)
        out.result = vantzip::kUnzipBadPassword;
    else
        out.result = IsPasswordResult(firstResult) ? vantzip::kUnzipOk : firstResult;
    return out;
}

}  // namespace kelmar
