/*
 * Converts entry names from a chosen code page to UTF-8 through iconv, with Converter owning the
 * descriptor. A single name can be converted alone, or a whole directory in one pass that shares
 * one descriptor. The pass skips names whose encoding is already settled, and a name that fails to
 * convert keeps its old text.
 */
#include "codepage.h"

#include "format.h"

#include <iconv.h>

#include <cerrno>

namespace vantzip::zip {

namespace {

class Converter {
public:
    explicit Converter(const std::string& codePage) : m_cd(::iconv_open("UTF-8", codePage.c_str())) {}
    ~Converter()
    {
        if (ok()) ::iconv_close(m_cd);
    }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_cd != iconv_t(-1); }

    std::optional<std::string> convert(std::string_view raw)
    {
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string out(raw.size() * 4 + 4, '\0');
        char* in = const_cast<char*>(raw.data());
        std::size_t inLeft = raw.size();
        char* to = out.data();
        std::size_t outLeft = out.size();
        if (::iconv(m_cd, &in, &inLeft, &to, &outLeft) == std::size_t(-1)) return std::nullopt;
        // iconv lowers outLeft as it writes, so a 10-byte name that becomes 12 bytes leaves 32 of
        // the 44 and is cut to 12.
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t m_cd;
};

bool isAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

std::optional<std::string> decodeInCodePage(const std::string& raw, const std::string& codePage)
{
    Converter c(codePage);
    return c.ok() ? c.convert(raw) : std::nullopt;
}

bool decodeNamesInCodePage(CentralDirectory& cd, const std::string& codePage)
{
    Converter c(codePage);
    if (!c.ok()) return false;
    for (ZipEntry& e : cd.entries) {
        if ((e.flags & kFlagUtf8) || isAscii(e.rawName)) continue;
        // A name taken from the Unicode path field differs from what the raw bytes decode to.
        std::string fromRaw = decodeEntryName(e.rawName, e.flags, uint8_t(e.versionMadeBy >> 8));
        // The second test spares raw bytes that already are valid non-ASCII UTF-8. Bytes kept as
        // written but not valid UTF-8 go on to the conversion.
        if (e.name != fromRaw || (fromRaw == e.rawName && needsUtf8Flag(fromRaw))) continue;
        // The new name is kept by the directory, as its other decoded names are.
        if (auto name = c.convert(e.rawName)) e.name = cd.decodedNames.emplace_back(decodeEntryName(*name, kFlagUtf8));
    }
    return true;
}

}  // namespace vantzip::zip
