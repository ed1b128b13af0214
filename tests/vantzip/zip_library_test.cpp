/*
 * Archives are built in memory, either by ZipWriter or field by field with raw headers, and then
 * read back. The directory must be read first, because readEntry needs the ZipEntry records that
 * readCentralDirectory collects. MemoryOutput gathers the archive bytes, MemoryInput serves them,
 * and decode joins the delivered chunks into one string. The fixture writes entry contents to a
 * temporary host directory, where the sources point. The tests for names call the decoding
 * functions directly and need no archive.
 */
#include "vantzip/zip/centraldir.h"
#include "vantzip/zip/codec.h"
#include "vantzip/zip/crc32.h"
#include "vantzip/zip/entryreader.h"
#include "vantzip/zip/format.h"
#include "vantzip/zip/zipwriter.h"

#include "enginetesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace vantzip::zip {
namespace {

class MemoryInput : public ArchiveInput {
public:
    explicit MemoryInput(std::string bytes) : m_bytes(std::move(bytes)) {}
    uint64_t size() const override { return m_bytes.size(); }
    bool readAt(uint64_t offset, void* buffer, std::size_t n) override
    {
        // The offset test must come first, since otherwise the subtraction could wrap. Comparing n
        // with the bytes left also avoids adding offset and n, which could overflow. With 10
        // bytes, offset 8 and n 3 fail because 3 is more than 2, while offset 10 and n 0 pass.
        if (offset > m_bytes.size() || n > m_bytes.size() - offset) return false;
        std::memcpy(buffer, m_bytes.data() + offset, n);
        return true;
    }

private:
    std::string m_bytes;
};

class MemoryOutput : public ArchiveOutput {
public:
    bool write(const void* data, std::size_t n) override
    {
        bytes.append(static_cast<const char*>(data), n);
        return true;
    }
    // Counts bytes put into the buffer before the writer started, so a prefix shifts the offsets.
    uint64_t offset() const override { return bytes.size(); }
    bool finish() override { return true; }
    int lastError() const override { return 0; }
    std::string bytes;
};

// data keeps what was delivered before a failure, so it means little until error has been checked.
struct Decoded {
    ZipError error = ZipError::None;
    std::string data;
};

// Without a password argument the options carry nullopt, which is not the same as an empty
// password. The callback appends chunk by chunk and always returns true, so it never stops the
// reader itself.
Decoded decode(ArchiveInput& input, const ZipEntry& entry, std::optional<std::string> password = std::nullopt)
{
    Decoded d;
    ReadOptions options;
    options.password = std::move(password);
    d.error = readEntry(input, entry, options, [&](const uint8_t* p, std::size_t n) {
        d.data.append(reinterpret_cast<const char*>(p), n);
        return true;
    });
    return d;
}

// Only describes the entry: the contents stay in the file at hostPath, and the caller must pass a
// size that agrees with that file.
EntrySource memorySource(const std::string& name, const std::string& hostPath, uint64_t size)
{
    EntrySource s;
    s.storedName = name;
    s.hostPath = hostPath;
    s.size = size;
    s.mtime = 1700000000;  // 2023-11-14
    // Octal: 0100000 marks a regular file and 0640 is rw-r-----.
    s.unixMode = 0100640;
    s.dosAttributes = kDosAttrArchive;
    return s;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own directory and
// fresh m_text and m_noise, and may overwrite them freely.
class ZipLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vantzip-lib-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string file(const std::string& name, const std::string& contents)
    {
        std::string path = m_dir + "/" + name;
        EXPECT_TRUE(testing::writeHostFile(path, contents));
        return path;
    }

    // An archive of: a text file (deflated), random bytes (stored: deflate cannot shrink them),
    // an encrypted file, a directory, and a streamed file with a data descriptor.
    std::string sampleArchive(const std::string& comment, const std::string& prefix = {})
    {
        // Tests address the entries by index, so the order of the calls below matters: 0 text, 1
        // noise, 2 secret, 3 directory, 4 streamed.
        MemoryOutput out;
        // Set before the writer is built, so that out.offset() already counts the prefix and the
        // recorded offsets include it.
        out.bytes = prefix;
        ZipWriter w(out);
        CompressOptions deflate;
        deflate.level = 6;
        EXPECT_EQ(w.addPrepared(prepareEntry(memorySource("docs/text.txt", file("t", m_text), m_text.size()), deflate)),
                  ZipError::None);
        EXPECT_EQ(w.addPrepared(prepareEntry(memorySource("noise.bin", file("n", m_noise), m_noise.size()), deflate)),
                  ZipError::None);
        // Copied from deflate, so the encrypted entries are compressed at level 6 as well.
        CompressOptions secret = deflate;
        secret.password = "pässword";
        EXPECT_EQ(w.addPrepared(prepareEntry(memorySource("secret.txt", file("s", m_text), m_text.size()), secret)),
                  ZipError::None);
        // A directory has no host file and size 0. Its name ends in a slash, and the type bits in
        // 040755 say directory where the files have 0100000.
        EntrySource dir = memorySource("docs/", "", 0);
        dir.isDirectory = true;
        dir.unixMode = 040755;
        EXPECT_EQ(w.addPrepared(prepareEntry(dir, deflate)), ZipError::None);
        // Shares the options of secret.txt, so this entry is encrypted too and needs the same
        // password when read.
        EXPECT_EQ(w.addStreamed(memorySource("grüße/streamed.txt", file("g", m_text), m_text.size()), secret),
                  ZipError::None);
        // Has to succeed before out.bytes is taken, because an archive without its directory and
        // end record cannot be read.
        EXPECT_EQ(w.finish(comment), ZipError::None);
        return out.bytes;
    }

    std::string m_dir;
    // Numbered lines are repetitive enough for deflate to shrink them, which the expected method
    // of the text entries depends on.
    std::string m_text = [] {
        std::string s;
        for (int i = 0; i < 2000; ++i) s += "line " + std::to_string(i) + " of some text\n";
        return s;
    }();
    std::string m_noise = testing::randomBytes(5000, 7);
};

TEST_F(ZipLibraryTest, WrittenEntriesReadBackWithTheirNamesTimesModesAndBytes)
{
    MemoryInput in(sampleArchive("a comment"));
    CentralDirectory cd;
    // ASSERT and not EXPECT: the code below indexes cd.entries and must not run on a failed or
    // short directory.
    ASSERT_EQ(readCentralDirectory(in, cd).error, ZipError::None);
    ASSERT_EQ(cd.entries.size(), 5u);
    EXPECT_EQ(cd.comment, "a comment");
    EXPECT_EQ(cd.prefixLength, 0u);
    EXPECT_EQ(cd.trailingGarbage, 0u);

    struct Expected {
        const char* name;
        uint16_t method;
        bool encrypted;
        const std::string* data;
    };
    // Needs a name because the table stores pointers, which must stay valid through the loop.
    const std::string empty;
    const Expected expected[] = {
        {"docs/text.txt", kMethodDeflated, false, &m_text},     {"noise.bin", kMethodStored, false, &m_noise},
        {"secret.txt", kMethodDeflated, true, &m_text},         {"docs/", kMethodStored, false, &empty},
        {"grüße/streamed.txt", kMethodDeflated, true, &m_text},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const ZipEntry& e = cd.entries[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.name, expected[i].name);
        EXPECT_EQ(e.method, expected[i].method);
        EXPECT_EQ(e.isEncrypted(), expected[i].encrypted);
        EXPECT_EQ(e.mtime(), 1700000000);
        // Both branches are spelled as an optional so that the entries without encryption get no
        // password at all.
        Decoded d = decode(in, e, expected[i].encrypted ? std::optional<std::string>("pässword") : std::nullopt);
        EXPECT_EQ(d.error, ZipError::None);
        EXPECT_EQ(d.data, *expected[i].data);
    }
    EXPECT_TRUE(cd.entries[3].isDirectory());
    EXPECT_EQ(cd.entries[0].unixMode(), 0100640u);
    // The flag follows the name: "grüße" has letters beyond ASCII and sets it, while
    // "docs/text.txt" is plain ASCII and leaves it clear.
    EXPECT_EQ(cd.entries[4].flags & kFlagUtf8, kFlagUtf8);
    EXPECT_EQ(cd.entries[0].flags & kFlagUtf8, 0);
    EXPECT_EQ(cd.entries[4].flags & kFlagDataDescriptor, kFlagDataDescriptor);
}

TEST_F(ZipLibraryTest, WrongOrMissingPasswordIsReportedAndNothingIsDecoded)
{
    MemoryInput in(sampleArchive(""));
    CentralDirectory cd;
    ASSERT_EQ(readCentralDirectory(in, cd).error, ZipError::None);
    // The two encrypted entries, one added prepared and one streamed.
    for (std::size_t i : {2u, 4u}) {
        Decoded none = decode(in, cd.entries[i]);
        EXPECT_EQ(none.error, ZipError::BadPassword);
        Decoded wrong = decode(in, cd.entries[i], "password");
        // The check byte catches 255 of 256 wrong passwords; the rest fail on the data.
        EXPECT_NE(wrong.error, ZipError::None);
        // A password that slips past the check byte may still deliver some garbage before the
        // error, so the data is only required to differ from the text.
        EXPECT_NE(wrong.data, m_text);
    }
}

TEST_F(ZipLibraryTest, EndRecordIsFoundBehindACommentHoldingItsSignature)
{
    // Signature and 18 zero bytes make 22 bytes, the size of a full end record describing an empty
    // archive. A search from the end of the file meets this one before the real one. Its comment
    // length is 0 although 9 more bytes follow, so accepting it would yield no entries instead of
    // five.
    std::string comment = "fake end record: PK\x05\x06";
    comment += std::string(18, '\0');
    comment += " and more";
    MemoryInput in(sampleArchive(comment));
    CentralDirectory cd;
    ASSERT_EQ(readCentralDirectory(in, cd).error, ZipError::None);
    EXPECT_EQ(cd.comment, comment);
    EXPECT_EQ(cd.entries.size(), 5u);
}

TEST_F(ZipLibraryTest, ArchivesBehindAPrefixReadWithAndWithoutAdjustedOffsets)
{
    const std::string stub = "#!/bin/sh\necho self-extracting stub\nexit 0\n" + std::string(1000, 'S');
    // Adjusted: offsets count the stub (as after zip -A, or when the writer wrote the stub first).
    MemoryInput adjusted(sampleArchive("", stub));
    // Unadjusted: a plain archive glued behind the stub.
    MemoryInput glued(stub + sampleArchive(""));
    // The casts give both pointers the base type, as a braced list in a range-for needs a single
    // element type.
    for (ArchiveInput* in : {static_cast<ArchiveInput*>(&adjusted), static_cast<ArchiveInput*>(&glued)}) {
        CentralDirectory cd;
        ASSERT_EQ(readCentralDirectory(*in, cd).error, ZipError::None);
        EXPECT_EQ(cd.prefixLength, stub.size());
        ASSERT_EQ(cd.entries.size(), 5u);
        EXPECT_EQ(decode(*in, cd.entries[0]).data, m_text);
        EXPECT_EQ(decode(*in, cd.entries[1]).data, m_noise);
    }
    // In the glued archive the recorded offsets count from the start of the plain archive, so the
    // length of the stub has to be added to each to reach the real position.
    CentralDirectory cd;
    readCentralDirectory(glued, cd);
    EXPECT_EQ(cd.offsetAdjustment, stub.size());
}

TEST_F(ZipLibraryTest, TrailingBytesAreReportedAsGarbage)
{
    // The archive comment is empty, so the 13 added bytes lie directly behind the end record and
    // no comment length covers them.
    MemoryInput in(sampleArchive("") + "trailing junk");
    CentralDirectory cd;
    ASSERT_EQ(readCentralDirectory(in, cd).error, ZipError::None);
    EXPECT_EQ(cd.trailingGarbage, 13u);
}

TEST_F(ZipLibraryTest, EveryTruncationIsRefused)
{
    // The 7-byte comment matters: the last seven cuts leave a complete end record whose comment
    // length runs past the end, and these must be refused like the earlier cuts.
    std::string whole = sampleArchive("comment");
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        MemoryInput in(whole.substr(0, cut));
        CentralDirectory cd;
        EXPECT_NE(readCentralDirectory(in, cd).error, ZipError::None) << "cut at " << cut;
    }
}

TEST_F(ZipLibraryTest, NoSingleDamagedByteYieldsWrongData)
{
    // Both members must be replaced before sampleArchive reads them. Short contents keep the test
    // quick, since up to five entries are decoded for each byte of the archive.
    m_text = "a short text that deflate still shrinks: text text text text text text text text\n";
    m_noise = testing::randomBytes(300, 11);
    std::string whole = sampleArchive("");
    const std::string* wanted[] = {&m_text, &m_noise, &m_text, nullptr, &m_text};
    for (std::size_t pos = 0; pos < whole.size(); ++pos) {
        std::string damaged = whole;
        // XOR with a nonzero value changes the byte whatever it was, so no round tests an intact
        // archive.
        damaged[pos] = char(damaged[pos] ^ 0x5A);
        MemoryInput in(damaged);
        CentralDirectory cd;
        // Refusing the archive is a good outcome, and with another entry count the indexes no
        // longer line up with wanted.
        if (readCentralDirectory(in, cd).error != ZipError::None || cd.entries.size() != 5) continue;
        for (std::size_t i = 0; i < 5; ++i) {
            const ZipEntry& e = cd.entries[i];
            Decoded d = decode(in, e, std::optional<std::string>("pässword"));
            if (d.error != ZipError::None) continue;
            // Only success with different data fails the test. Damage to a name or a time may pass
            // unnoticed here.
            EXPECT_TRUE(d.data == (wanted[i] ? *wanted[i] : std::string())) << "byte " << pos << " entry " << i;
        }
    }
}

// By the system that wrote them: DOS, OS/2 and Windows writers store OEM names, the others the
// bytes their file system held, kept as they are.
TEST(ZipNames, NamesThatAreNotUtf8AreCodePage437FromDosAndWindowsAndBytesFromOthers)
{
    // Byte 0xE9 is the Greek capital theta in code page 437, hence U+0398 for these writers.
    for (uint8_t dosLike : {0, 6, 10, 11, 14})
        EXPECT_EQ(decodeEntryName("caf\xe9", 0, dosLike), "caf\u0398") << int(dosLike);
    for (uint8_t other : {3, 7, 19}) EXPECT_EQ(decodeEntryName("caf\xe9", 0, other), "caf\xe9") << int(other);
    // Bytes that form valid UTF-8 are taken as such even from a DOS writer and without the flag.
    EXPECT_EQ(decodeEntryName("caf\xc3\xa9", 0, 0), "caf\u00e9");
    // The explicit length keeps the NUL inside the string. It becomes an underscore while the byte
    // behind it stays raw.
    EXPECT_EQ(decodeEntryName(std::string("a\0\xe9", 3), 0, 3), "a_\xe9");
}

// A name said to decode to itself is kept as a view of the raw bytes, so no system that may
// have written it changes it; everything beyond plain ASCII is decoded.
TEST(ZipNames, OnlyNamesNoSystemChangesDecodeToThemselves)
{
    const std::string names[] = {"dir/file.txt",         "",     "a b\\c", "caf\xe9", "caf\xc3\xa9",
                                 std::string("a\0b", 3), "\x7f~"};
    for (const std::string& raw : names) {
        bool unchangedEverywhere = true;
        // Seven systems with and without the UTF-8 flag make 14 decodings, and a single difference
        // clears the result.
        for (uint8_t host : {0, 3, 6, 10, 11, 14, 19})
            for (uint16_t flags : {uint16_t(0), kFlagUtf8})
                unchangedEverywhere &= decodeEntryName(raw, flags, host) == raw;
        // The cast is needed where char is signed: there 0xE9 would be negative and pass as less
        // than 0x80. An empty name counts as ASCII, since all_of is true for an empty range.
        bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return c != 0 && (unsigned char)c < 0x80; });
        EXPECT_EQ(decodesToItself(raw), ascii) << raw;
        // Holds in one direction only: "caf\xc3\xa9" comes through unchanged, yet decodesToItself
        // is expected to say false for it.
        EXPECT_TRUE(!decodesToItself(raw) || unchangedEverywhere) << raw;
    }
}

TEST(ZipNames, NamesThatAreNotUtf8AreReadAsCodePage437)
{
    // The literal is split because a hex escape takes all hex digits that follow, and the "be" of
    // "ber" would be read as part of it.
    EXPECT_EQ(decodeEntryName("\x81"
                              "ber.txt",
                              0),
              "über.txt");
    EXPECT_EQ(decodeEntryName("\x84\x94\x81", 0), "äöü");
    EXPECT_EQ(decodeEntryName("gr\xc3\xbc\xc3\x9f"
                              "e",
                              kFlagUtf8),
              "grüße");
    EXPECT_EQ(decodeEntryName("gr\xc3\xbc\xc3\x9f"
                              "e",
                              0),
              "grüße");
    EXPECT_EQ(decodeEntryName(std::string("a\0b", 3), 0), "a_b");
}

TEST(ZipNames, OnlyNamesThatAreUtf8GetTheUtf8Flag)
{
    EXPECT_TRUE(needsUtf8Flag("caf\xc3\xa9"));
    EXPECT_FALSE(needsUtf8Flag("caf\xe9"));  // a Latin-1 host name: readers would take it for code page 437
    EXPECT_FALSE(needsUtf8Flag("plain/ascii.txt"));
}

// Raw archive bytes for the hostile cases the writer would never produce.
struct RawEntry {
    std::string name;
    // Written behind the local header as it stands, so a deflated entry must be given bytes that
    // are already compressed.
    std::string data;
    uint16_t method = kMethodStored;
    uint32_t crc = 0;
    // Copied into both headers without a check against data, and cut to 32 bits there.
    uint64_t declaredUncompressed = 0;
};

// Returns 30 fixed bytes, then the name and the data, so the size of the result is also the offset
// where the directory starts. For "a.txt" with "hello" that is 30 + 5 + 5 = 40.
std::string localHeader(const RawEntry& e)
{
    std::string h;
    FieldWriter(h)
        .u32(kLocalFileHeaderSignature)
        .u16(20)
        .u16(0)
        .u16(e.method)
        .u16(0)
        .u16(0x21)
        .u32(e.crc)
        .u32(uint32_t(e.data.size()))
        .u32(uint32_t(e.declaredUncompressed))
        .u16(uint16_t(e.name.size()))
        .u16(0)
        .bytes(e.name)
        .bytes(e.data);
    return h;
}

// The compressed size is a parameter of its own, so that a record can claim a size that differs
// from the data in the local part. A record takes 46 bytes plus the name.
std::string centralRecord(const RawEntry& e, uint32_t offset, uint64_t compressedSize)
{
    std::string h;
    FieldWriter(h)
        .u32(kCentralFileHeaderSignature)
        .u16(20)
        .u16(20)
        .u16(0)
        .u16(e.method)
        .u16(0)
        .u16(0x21)
        .u32(e.crc)
        .u32(uint32_t(compressedSize))
        .u32(uint32_t(e.declaredUncompressed))
        .u16(uint16_t(e.name.size()))
        .u16(0)
        .u16(0)
        .u16(0)
        .u16(0)
        .u32(0)
        .u32(offset)
        .bytes(e.name);
    return h;
}

// The record is 22 bytes long and ends with a comment length of 0 at bytes 20 and 21. The count
// goes in twice, for this disk and for the whole archive.
std::string endRecord(uint16_t count, uint32_t cdSize, uint32_t cdOffset)
{
    std::string h;
    FieldWriter(h).u32(kEndOfCentralDirSignature).u16(0).u16(0).u16(count).u16(count).u32(cdSize).u32(cdOffset).u16(0);
    return h;
}

TEST(ZipHostile, EntriesSharingOneLocalHeaderAreRefused)
{
    RawEntry e{"a.txt", "hello", kMethodStored, crc32Update(0, "hello", 5), 5};
    std::string local = localHeader(e);
    // Both records point to offset 0 and each is plausible alone. The directory therefore reads
    // without error, and the overlap shows only when an entry is read, for the first record as
    // much as for the second.
    std::string cd = centralRecord(e, 0, 5) + centralRecord({"b.txt", "hello", kMethodStored, e.crc, 5}, 0, 5);
    MemoryInput in(local + cd + endRecord(2, uint32_t(cd.size()), uint32_t(local.size())));
    CentralDirectory dir;
    ASSERT_EQ(readCentralDirectory(in, dir).error, ZipError::None);
    ASSERT_EQ(dir.entries.size(), 2u);
    EXPECT_EQ(decode(in, dir.entries[0]).error, ZipError::Overlap);
    EXPECT_EQ(decode(in, dir.entries[1]).error, ZipError::Overlap);
}

TEST(ZipHostile, DataRunningIntoTheCentralDirectoryIsRefused)
{
    RawEntry e{"a.txt", "hello", kMethodStored, crc32Update(0, "hello", 5), 5};
    std::string local = localHeader(e);
    std::string cd = centralRecord(e, 0, 40);  // claims more data than there is before the directory
    // The data starts at 35 and the directory at 40, so a claim of 40 bytes would end at 75,
    // inside the directory and beyond.
    MemoryInput in(local + cd + endRecord(1, uint32_t(cd.size()), uint32_t(local.size())));
    CentralDirectory dir;
    ASSERT_EQ(readCentralDirectory(in, dir).error, ZipError::None);
    EXPECT_EQ(decode(in, dir.entries[0]).error, ZipError::Overlap);
}

TEST(ZipHostile, AnEntryInflatingPastItsDeclaredSizeStopsAtThatSize)
{
    std::string zeros(1 << 20, '\0');
    std::string packed;
    ASSERT_TRUE(deflateBuffer(reinterpret_cast<const uint8_t*>(zeros.data()), zeros.size(), 9, packed));
    // The CRC is that of the first 1000 zeros, so output merely cut off at 1000 bytes would look
    // correct in size and checksum. Only noticing that the stream goes on gives SizeMismatch.
    RawEntry e{"bomb", packed, kMethodDeflated, crc32Update(0, zeros.data(), 1000), 1000};
    std::string local = localHeader(e);
    std::string cd = centralRecord(e, 0, packed.size());
    MemoryInput in(local + cd + endRecord(1, uint32_t(cd.size()), uint32_t(local.size())));
    CentralDirectory dir;
    ASSERT_EQ(readCentralDirectory(in, dir).error, ZipError::None);
    std::size_t received = 0;
    // Counts the bytes instead of keeping them, which shows whether any were handed out past the
    // declared size.
    ZipError err = readEntry(in, dir.entries[0], {}, [&](const uint8_t*, std::size_t n) {
        received += n;
        return true;
    });
    EXPECT_EQ(err, ZipError::SizeMismatch);
    EXPECT_LE(received, 1000u);
}

TEST(ZipHostile, ABadCrcIsReported)
{
    // The checksum belongs to "hellO" while the data is "hello". The size is right, so the
    // checksum alone can give the error away.
    RawEntry e{"a.txt", "hello", kMethodStored, crc32Update(0, "hellO", 5), 5};
    std::string local = localHeader(e);
    std::string cd = centralRecord(e, 0, 5);
    MemoryInput in(local + cd + endRecord(1, uint32_t(cd.size()), uint32_t(local.size())));
    CentralDirectory dir;
    ASSERT_EQ(readCentralDirectory(in, dir).error, ZipError::None);
    EXPECT_EQ(decode(in, dir.entries[0]).error, ZipError::BadCrc);
}

TEST(ZipHostile, EndRecordsThatDoNotFitTheFileAreRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The base is a 22-byte record for an empty archive. With byte 20 set to 10 it would need 32
    // bytes, and that is its only flaw.
    std::string withComment = endRecord(0, 0, 0);
    withComment[20] = 10;  // a comment length running past the end of the file
    // In the first case the end record sits at offset 0, so a directory of 46 bytes would have to
    // begin before the file. The third claims three entries in a directory of zero bytes.
    const Case cases[] = {
        {"directory before the start", endRecord(1, 46, 0)},
        {"comment past the end", withComment},
        {"entry count without a directory", endRecord(3, 0, 0)},
        {"not a zip at all", std::string(100, 'x')},
    };
    for (const auto& c : cases) {
        MemoryInput in(c.bytes);
        CentralDirectory dir;
        EXPECT_NE(readCentralDirectory(in, dir).error, ZipError::None) << c.what;
    }
}

}  // namespace
}  // namespace vantzip::zip
